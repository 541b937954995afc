/*
 * Tests the desktop host around the game in three layers. The first calls the parsers for options,
 * languages and input scripts directly, with good and bad text. The second runs an InputTap
 * against the test's Director and compares what was recorded with what the listeners got. The
 * third starts the built executable headless through the shell, each time with a data folder under
 * a temporary root, and reads the state it dumps at exit; there a later run may depend on the save
 * an earlier one left in the same folder.
 */
#include "BuildConfig.h"
#include "HostOptions.h"
#include "InputScript.h"
#include "InputTap.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/io/FileUtils.h"
#include "platform/DeviceTimeChecker.h"
#include "puzzle/Game.h"
#include "state/DataManager.h"
#include "ui/support/SceneTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using host::InputEvent;
using Kind = InputEvent::Kind;

// Gives the flags together, so that one swallowing another's value would show. The seed is the
// largest that fits 32 bits; one more is among the refused cases below.
TEST(AppHostOptions, EveryFlagIsRead) {
    std::string error;
    const auto options = host::parseOptions(
        {"--headless", "--frames", "5", "--size", "1080x2160", "--seed", "4294967295", "--data-dir", "/tmp/d",
         "--screenshot", "s.png", "--dump-state", "d.json", "--record", "r.txt", "--language", "ko"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->frames, 5u);
    EXPECT_EQ(options->size, std::make_pair(1080, 2160));
    EXPECT_EQ(options->seed, 4294967295u);
    EXPECT_EQ(options->dataDir, "/tmp/d");
    EXPECT_EQ(options->screenshot, "s.png");
    EXPECT_EQ(options->dumpState, "d.json");
    EXPECT_EQ(options->record, "r.txt");
    // Languages are kept as the game's own numbers, so the code ko is read as 8.
    EXPECT_EQ(options->language, 8);
    EXPECT_FALSE(options->help);

    // No arguments at all is valid input. What was not given stays empty rather than taking a
    // default, so the host can tell the two apart.
    const auto none = host::parseOptions({}, error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->size || none->frames || none->seed || none->headless || none->language);
    EXPECT_TRUE(host::parseOptions({"--help"}, error)->help);
}

// The flag reader the simulator shares: a value is the next argument, whatever it looks like.
TEST(AppHostOptions, AFlagTakesTheNextArgumentAndALastOneNamesItself) {
    std::string error;
    const auto options = host::parseOptions({"--data-dir", "--headless"}, error);
    ASSERT_TRUE(options) << error;
    // The word --headless is used up as the folder's name here, which is why the headless flag
    // stays off.
    EXPECT_EQ(options->dataDir, "--headless");
    EXPECT_FALSE(options->headless);
    // A flag at the very end has no next argument, and the message must say which flag that was.
    EXPECT_FALSE(host::parseOptions({"--headless", "--frames"}, error));
    EXPECT_EQ(error, "--frames needs a value");
}

// Each parameter is one whole argument list that the parser has to turn down.
class AppHostBadOptions : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(AppHostBadOptions, AreRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(host::parseOptions(GetParam(), error));
    // A refusal without a text would leave the user with no hint, so the reason is checked as well
    // as the result.
    EXPECT_FALSE(error.empty());
}

// The sizes cover a hex form, a missing height, a too large width and a negative one. 4294967296
// is one past the 32-bit seed range, 1e3 is not a plain whole number, and recording and replaying
// exclude each other.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppHostBadOptions,
    ::testing::Values(
        std::vector<std::string>{"--size", "0x100"}, std::vector<std::string>{"--size", "600"},
        std::vector<std::string>{"--size", "600x"}, std::vector<std::string>{"--size", "20000x100"},
        std::vector<std::string>{"--size", "-6x10"}, std::vector<std::string>{"--frames", "-1"},
        std::vector<std::string>{"--frames"}, std::vector<std::string>{"--seed", "4294967296"},
        std::vector<std::string>{"--seed", "1e3"}, std::vector<std::string>{"--data-dir", ""},
        std::vector<std::string>{"--fullscreen"}, std::vector<std::string>{"--record", "a", "--replay", "b"},
        std::vector<std::string>{"--language", "zh-cn"}, std::vector<std::string>{"--language"}));

TEST(AppHostLanguage, CodesAndLocalesNameTheGamesLanguages) {
    EXPECT_EQ(host::parseLanguage("en"), 0);
    EXPECT_EQ(host::parseLanguage("zh-tw"), 1);
    EXPECT_EQ(host::parseLanguage("ja"), 9);
    EXPECT_EQ(host::parseLanguage("ko"), 8);
    // Codes must be in lower case, unlike the territory of a locale, which is accepted as zh_tw
    // below.
    EXPECT_EQ(host::parseLanguage("EN"), std::nullopt);

    // The part after the dot or the @ does not matter. Chinese needs a territory of TW or HK:
    // zh_CN and a bare zh give no language, just like de_DE, C and the empty name.
    const std::vector<std::pair<std::string, std::optional<int>>> locales{
        {"en_US.UTF-8", 0}, {"en_GB", 0},        {"en", 0},          {"zh_TW.UTF-8", 1},
        {"zh_HK.Big5", 1},  {"zh_tw", 1},        {"ja_JP.UTF-8", 9}, {"ja_JP.eucJP@kana", 9},
        {"ko_KR.UTF-8", 8}, {"zh_CN.UTF-8", {}}, {"zh", {}},         {"de_DE.UTF-8", {}},
        {"C", {}},          {"POSIX", {}},       {"C.UTF-8", {}},    {"", {}}};
    for (const auto& [locale, language] : locales) {
        EXPECT_EQ(host::languageOfLocale(locale), language) << locale;
    }
}

TEST(AppHostLanguage, TheFirstSetOfLcAllLcMessagesAndLangCounts) {
    using Env = std::map<std::string, std::string>;
    // The lookup is passed in as a function, so the test uses a map and does not depend on the
    // environment it runs in. Returning null stands for an unset variable, as getenv does.
    const auto localeOf = [](const Env& env) {
        return host::messagesLocale([&env](const char* name) -> const char* {
            const auto found = env.find(name);
            return found == env.end() ? nullptr : found->second.c_str();
        });
    };
    EXPECT_EQ(localeOf({{"LC_ALL", "ko_KR"}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "en_US"}}), "ko_KR");
    // An LC_ALL that is set but empty counts as unset, so the next variable is used.
    EXPECT_EQ(localeOf({{"LC_ALL", ""}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "en_US"}}), "ja_JP");
    EXPECT_EQ(localeOf({{"LANG", "zh_TW.UTF-8"}}), "zh_TW.UTF-8");
    // A set LC_ALL of C wins: such a desktop asks for no language, so the start value stays.
    EXPECT_EQ(localeOf({{"LC_ALL", "C"}, {"LANG", "ja_JP"}}), "C");
    // With none of the three set the answer is an empty name, not a failure.
    EXPECT_EQ(localeOf({}), "");
}

TEST(AppHostInputScript, WrittenEventsReadBackExactly) {
    // The frames never go down, because the reader refuses an event earlier than the one before
    // it. Several events may share a frame, and their order must be kept.
    std::vector<InputEvent> events{
        {0, Kind::TouchBegan, 0, engine::Vec2(123.456789f, 1e-7f), 0},
        {0, Kind::TouchMoved, 0, engine::Vec2(-0.5f, 1223.99988f), 0},
        {7, Kind::TouchEnded, 3, engine::Vec2(599.0f, 0.0f), 0},
        {7, Kind::TouchCancelled, 1, engine::Vec2(1.0f / 3.0f, 2.0f / 3.0f), 0},
        {7, Kind::TouchMoved, 2, engine::Vec2(1.4e-45f, -1e-40f), 0}, // subnormal: strtof says ERANGE
        {9, Kind::KeyPressed, 0, engine::Vec2(), static_cast<int>(engine::KeyCode::Back)},
        {9, Kind::KeyReleased, 0, engine::Vec2(), static_cast<int>(engine::KeyCode::Enter)},
        {12, Kind::Background, 0, engine::Vec2(), 0},
        {40, Kind::Foreground, 0, engine::Vec2(), 0},
        {40, Kind::TimeAnswer, 0, engine::Vec2(), 0, 1},
        {41, Kind::TimeAnswer, 0, engine::Vec2(), 0, 2},
        {41, Kind::TimeAnswer, 0, engine::Vec2(), 0, 0},
    };
    // The comment and the blank line after the header have to be skipped without becoming events.
    std::string text = host::formatHeader(99u, 1080, 2160, 9, 1798858033LL) + "# a comment\n\n";
    for (const auto& e : events) {
        text += host::formatEvent(e) + "\n";
    }
    // The end may fall on the same frame as the last event, here 41.
    text += host::formatEnd(41) + "\n";

    std::string error;
    const auto script = host::parseInputScript(text, error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->seed, 99u);
    EXPECT_EQ(script->size, std::make_pair(1080, 2160));
    EXPECT_EQ(script->endFrame, 41u);
    EXPECT_EQ(script->version, host::kInputScriptVersion);
    EXPECT_EQ(script->language, 9);
    EXPECT_EQ(script->clock, 1798858033LL);
    // This stops the test on a difference in length, so the loop below cannot index past the
    // shorter list.
    ASSERT_EQ(script->events.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& a = events[i];
        const auto& b = script->events[i];
        // The coordinates are compared exactly, with no tolerance: a replay must put a touch on
        // the very same float. The answer is compared too, since it is the only thing that tells
        // the three time answers apart.
        EXPECT_EQ(std::tie(a.frame, a.kind, a.touchId, a.location.x, a.location.y, a.key, a.answer),
                  std::tie(b.frame, b.kind, b.touchId, b.location.x, b.location.y, b.key, b.answer))
            << "event " << i << ": " << host::formatEvent(a);
    }
}

// Each parameter pairs a script with the start of the error it must cause.
class AppHostBadScripts : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(AppHostBadScripts, NameTheLine) {
    std::string error;
    EXPECT_FALSE(host::parseInputScript(GetParam().first, error));
    // rfind() with position 0 looks only at the beginning, so the error must start with the line
    // number and may go on with any detail.
    EXPECT_EQ(error.rfind(GetParam().second, 0), 0u) << error;
}

// Among the cases are an empty file, an unknown version 3, a touch lacking a coordinate, a frame
// going back from 5 to 3, and an event after the end. The value 1e39 is a proper number but beyond
// the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppHostBadScripts,
    ::testing::Values(std::make_pair("", "line 1"), std::make_pair("5 began 0 1 2\n", "line 1"),
                      std::make_pair("velquor-input 3\n", "line 1"),
                      std::make_pair("velquor-input 1\n5 began 0 1\n", "line 2"),
                      std::make_pair("velquor-input 1\n5 began 0 1 2\n3 ended 0 1 2\n", "line 3"),
                      std::make_pair("velquor-input 1\n1 key-down f1\n", "line 2"),
                      std::make_pair("velquor-input 1\n1 jump\n", "line 2"),
                      std::make_pair("velquor-input 1\n1 began 0 nan 2\n", "line 2"),
                      std::make_pair("velquor-input 1\n1 began 0 1 1e39\n", "line 2"),
                      std::make_pair("velquor-input 1\nseed -1\n", "line 2"),
                      std::make_pair("velquor-input 1\n4 end\n5 began 0 1 2\n", "line 3"),
                      // What version 2 added is refused in a file of version 1, and checked in one of 2.
                      std::make_pair("velquor-input 1\nlanguage ja\n", "line 2"),
                      std::make_pair("velquor-input 1\nclock 5\n", "line 2"),
                      std::make_pair("velquor-input 1\n5 time-answer ok\n", "line 2"),
                      std::make_pair("velquor-input 2\nlanguage de\n", "line 2"),
                      std::make_pair("velquor-input 2\nclock -5\n", "line 2"),
                      std::make_pair("velquor-input 2\nclock 99999999999999\n", "line 2"),
                      std::make_pair("velquor-input 2\n5 time-answer late\n", "line 2"),
                      std::make_pair("velquor-input 2\n5 time-answer\n", "line 2")));

// A recording of version 1 (no language, clock or time answers) still reads as it did.
TEST(AppHostInputScript, VersionOneStillReads) {
    std::string error;
    const auto script = host::parseInputScript("velquor-input 1\nseed 4\n3 began 0 1 2\n9 end\n", error);
    ASSERT_TRUE(script) << error;
    // The version reported is the one in the file, not the newest one the reader knows.
    EXPECT_EQ(script->version, 1);
    EXPECT_EQ(script->seed, 4u);
    EXPECT_FALSE(script->language);
    EXPECT_FALSE(script->clock);
    // The end line sets the last frame and is not counted as an event, so only the touch remains.
    EXPECT_EQ(script->events.size(), 1u);
}

// Puts listeners where the game's would be and writes down in seen what reaches them, so a test
// can compare it with what was sent.
class AppHostInputTap : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        runScene(engine::Scene::create());
        auto* touch = engine::EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            // The x value is cut to a whole number, so a touch at 10.25 is noted as "began 10". It
            // also tells a scripted touch from a live one by its place.
            seen.push_back("began " + std::to_string(static_cast<int>(t->getLocation().x)));
            // Returning true claims the touch; without that the listener would not be told of its
            // end.
            return true;
        };
        touch->onTouchEnded = [this](engine::Touch*, engine::Event*) { seen.push_back("ended"); };
        // A fixed priority below 0 is served before listeners tied to scene nodes, so nothing in
        // the scene can take the input first.
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(touch, -1);
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](engine::KeyCode, engine::Event*) { seen.push_back("key"); };
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);
    }

    std::vector<std::string> seen;
};

TEST_F(AppHostInputTap, RecordsWhatTheGameGetsAndPassesItOn) {
    std::vector<std::string> recorded;
    host::InputTap tap;
    tap.record([&](Kind kind, int id, engine::Vec2 at, int key) {
        // The tap reports no frame number, so the test fills in 0 and uses the script's own format
        // to make the comparison readable.
        recorded.push_back(host::formatEvent(InputEvent{0, kind, id, at, key}));
    });
    director()->injectTouchBegan(0, engine::Vec2(10.25f, 20));
    director()->injectTouchMoved(0, engine::Vec2(11, 20));
    director()->injectTouchEnded(0, engine::Vec2(12, 20));
    director()->injectKeyReleased(engine::KeyCode::Back);
    EXPECT_EQ(recorded, (std::vector<std::string>{"0 began 0 10.25 20", "0 moved 0 11 20", "0 ended 0 12 20",
                                                  "0 key-up back"}));
    // The move is missing here only because the fixture listens for no moves; the recording above
    // has it.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 10", "ended", "key"}));
}

TEST_F(AppHostInputTap, WhileReplayingOnlyScriptedInputReachesTheGame) {
    host::InputTap tap;
    // From here on input from the director is held back, while what goes through inject() still
    // passes.
    tap.blockLiveInput(true);
    director()->injectTouchBegan(0, engine::Vec2(5, 5));
    director()->injectKeyReleased(engine::KeyCode::Back);
    tap.inject(InputEvent{0, Kind::TouchBegan, 0, engine::Vec2(30, 5), 0});
    // A live end of the same touch must not end the scripted one.
    director()->injectTouchEnded(0, engine::Vec2(5, 5));
    tap.inject(InputEvent{0, Kind::TouchEnded, 0, engine::Vec2(30, 5), 0});
    tap.inject(InputEvent{0, Kind::KeyReleased, 0, engine::Vec2(), static_cast<int>(engine::KeyCode::Back)});
    // The live touch at 5 and the first live key leave no trace: one touch at 30, one end and one
    // key arrive, all from the script.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 30", "ended", "key"}));
}

// In a replay the time service is not asked: the answer comes from the script at its frame,
// reaches the pending check, and a recording listening sees it as it would a real one.
TEST_F(AppHostInputTap, ATimeAnswerOfTheScriptReachesThePendingCheck) {
    auto* checker = DeviceTimeChecker::getInstance();
    // Makes the checker wait for an answer handed to it, so the test does not depend on a network.
    checker->setAnswersFromOutside(true);
    std::vector<DeviceTimeCheckerResult> heard, recorded;
    checker->setAnswerListener([&](DeviceTimeCheckerResult r) { recorded.push_back(r); });
    // The check must be pending before the answer is injected, since the injected answer is meant
    // for the check that waits.
    checker->check([&](DeviceTimeCheckerResult r) { heard.push_back(r); });
    advance(1.0f); // no service answers meanwhile
    EXPECT_TRUE(heard.empty());
    host::InputTap tap;
    tap.blockLiveInput(true);
    InputEvent answer{7, Kind::TimeAnswer, 0, engine::Vec2(), 0, static_cast<int>(DeviceTimeCheckerResult::OK)};
    // Live input is blocked at this point, yet the answer gets through, because it comes from the
    // script.
    tap.inject(answer);
    checker->setAnswersFromOutside(false);
    // The checker is shared by the whole process and the listener refers to local vectors, so it
    // has to be taken off before this test returns.
    checker->setAnswerListener(nullptr);
    EXPECT_EQ(heard, std::vector<DeviceTimeCheckerResult>{DeviceTimeCheckerResult::OK});
    EXPECT_EQ(recorded, heard);
    EXPECT_EQ(host::formatEvent(answer), "7 time-answer ok");
}

// The real executable, headless: a seeded game with one scripted drag, dumped at exit.
class AppHostRun : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        exe = std::string(build_config::kBinaryDir) + "/host/velquor";
        // Without the built program the tests are skipped, not failed. runs_ is then still null,
        // which the reset in TearDown() allows.
        if (!std::filesystem::exists(exe)) {
            GTEST_SKIP() << "the velquor executable is not built";
        }
        runs_ = std::make_unique<testsupport::TempFolder>("host-test");
        root = runs_->path();
    }

    void TearDown() override {
        runs_.reset();
        SceneTest::TearDown();
    }

    // A first start plays the tutorial; these runs begin on the board, as after it.
    void finishTutorialIn(const std::string& dir) {
        std::filesystem::create_directories(dir);
        auto& files = engine::FileUtils::getInstance();
        // The writable path belongs to the whole process, so it is remembered here and put back
        // after the save has been written.
        const std::string before = files.getWritablePath();
        files.setWritablePath(dir);
        // Dropping the instance makes the next getInstance() start with the new folder instead of
        // keeping the state of the old one.
        DataManager::destroyInstance();
        // One past the last tutorial state means that the tutorial is over.
        DataManager::getInstance()->setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
        DataManager::getInstance()->save();
        // Dropped again, so the finished state does not live on in the test's own process once the
        // path is restored.
        DataManager::destroyInstance();
        files.setWritablePath(before);
        // The fixture's pointer still referred to an instance that is gone, so it is taken anew.
        dm = DataManager::getInstance();
    }

    // The dump the run wrote, or "" when it failed.
    // A data folder whose name starts with "fresh" starts with no save, as a first start does.
    std::string run(const std::string& dataDir, const std::string& args, const std::string& prefix = "") {
        // Three cases: a fresh folder is made empty, a new folder of another name gets a save with
        // the tutorial done, and a path that already exists is left as it is. The last one lets a
        // second run continue the first one's game.
        if (dataDir.rfind("fresh", 0) == 0) {
            std::filesystem::create_directories(root + "/" + dataDir);
        } else if (!std::filesystem::exists(root + "/" + dataDir)) {
            finishTutorialIn(root + "/" + dataDir);
        }
        // Each run writes a dump of its own, so an old one cannot be read by mistake after a
        // failure.
        const std::string dump = root + "/dump-" + std::to_string(runs++) + ".json";
        // The prefix comes before the program's name, which lets a caller change its environment
        // through env. Error output goes to log.txt, which each run overwrites.
        const std::string command = prefix + "'" + exe + "' --headless --size 600x1024 --data-dir '" + root +
                                    "/" + dataDir + "' --dump-state '" + dump + "' " + args + " 2>'" + root +
                                    "/log.txt'";
        if (std::system(command.c_str()) != 0) {
            return "";
        }
        std::ifstream in(dump);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Collects the cards by pattern instead of parsing the whole dump. An empty dump gives an
    // empty board.
    static std::vector<CardStruct> boardOf(const std::string& dump) {
        std::vector<CardStruct> board;
        const std::regex card(R"re(\{"gridNo": (\d+), "type": (\d+), "lv": (\d+)\})re");
        for (auto it = std::sregex_iterator(dump.begin(), dump.end(), card); it != std::sregex_iterator();
             ++it) {
            // The struct takes type, level and cell, while the dump names the cell first, hence
            // the order 2, 3, 1: gridNo 4, type 1, lv 2 becomes {1, 2, 4}.
            board.push_back(
                {static_cast<CardType>(std::stoi((*it)[2])), std::stoi((*it)[3]), std::stoi((*it)[1])});
        }
        // Sorting by cell makes two boards comparable whatever order the dumps list their cards
        // in.
        std::sort(board.begin(), board.end(),
                  [](const auto& a, const auto& b) { return a.gridNo < b.gridNo; });
        return board;
    }

    // Returns the first whole number stored under the key. A missing key and the empty dump of a
    // failed run both give -1, which no caller here expects as a value.
    static int fieldOf(const std::string& dump, const std::string& key) {
        std::smatch found;
        if (!std::regex_search(dump, found, std::regex("\"" + key + "\": (-?\\d+)"))) {
            return -1;
        }
        return std::stoi(found[1]);
    }

    // A run with the locale variables set as given and all others of them unset.
    std::string runWithLocale(const std::string& dataDir, const std::string& locale,
                              const std::string& args) {
        // LC_ALL and LC_MESSAGES would win over LANG, so they are removed; otherwise the settings
        // of the machine running the test would decide.
        return run(dataDir, args, "env -u LC_ALL -u LC_MESSAGES LANG=" + locale + " ");
    }

    std::string writeScript(const std::string& text) {
        const std::string path = root + "/script-" + std::to_string(runs) + ".txt";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a run reads it.
        std::ofstream(path) << text;
        return path;
    }

    std::string exe;
    // Owns the temporary folder that root points into; resetting it in TearDown() ends the life of
    // all files of the test.
    std::unique_ptr<testsupport::TempFolder> runs_;
    std::string root;
    // Numbers the dumps and the scripts. Only run() advances it, so a script carries the number of
    // the run that follows.
    int runs = 0;
};

TEST_F(AppHostRun, SeededReplayReproducesTheGameAndClosingSavesIt) {
    // The deal of seed 3, at rest (splash, loading, the deal's pop-ins).
    const std::string dealt = run("deal", "--seed 3 --frames 100");
    const auto board = boardOf(dealt);
    // The board has 25 cells, and all must be filled before a move is searched. The dump is
    // printed on failure, which also shows an empty one.
    ASSERT_EQ(board.size(), 25u) << dealt;
    EXPECT_EQ(fieldOf(dealt, "_moveNum"), 0);

    // A legal move on that board, found by the rules, at the cells' places on a 600 x 1224 design.
    auto rules = DataManager::createWithoutStore();
    for (const auto& c : board) {
        // Copies the dealt board into a separate rule object, so asking for legal moves does not
        // touch the saved game.
        rules->addCardStruct(c.gridNo, c.type, c.lv);
    }
    int from = -1, to = -1;
    // Stops at the first legal pair: the break leaves the inner loop, and from no longer being
    // negative ends the outer one.
    for (int g = 0; g < 25 && from < 0; ++g) {
        for (int n : rules->getMoveGrids(g)) {
            if (rules->isMovingGrid(g, n)) {
                from = g;
                to = n;
                break;
            }
        }
    }
    ASSERT_GE(from, 0) << "seed 3 deals a board without a move";
    // The design size must be set before the game is built, since the card positions asked for
    // below are laid out on it.
    director()->setDesignResolutionSize(600, 1224);
    Game* game = Game::scene();
    ASSERT_NE(game, nullptr);
    const engine::Vec2 a = game->getCardPosition(from), b = game->getCardPosition(to);
    const auto at = [](engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    // The drag starts at frame 110, after the 100 frames in which the deal came to rest. It goes
    // from the first cell through the halfway point to the second, and frame 200 leaves time for
    // the move to finish.
    const std::string script =
        writeScript("velquor-input 1\nseed 3\n110 began 0 " + at(a) + "\n111 moved 0 " + at((a + b) * 0.5f) +
                    "\n112 moved 0 " + at(b) + "\n113 ended 0 " + at(b) + "\n200 end\n");

    // Two different folders give both runs the same starting save; using one folder twice would
    // start the second run from the first one's result.
    const std::string first = run("one", "--replay '" + script + "'");
    const std::string second = run("two", "--replay '" + script + "'");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(fieldOf(first, "_moveNum"), 1) << first;
    EXPECT_EQ(fieldOf(first, "frames"), 200);
    // The entire dumps are compared as text, so any difference in the state they hold fails the
    // test, not just one on the board.
    EXPECT_EQ(first, second);
    // Guards against a replay that agrees with itself only because the drag did nothing.
    EXPECT_NE(boardOf(first), board);

    // Reopening resumes the board that closing saved.
    const std::string resumed = run("one", "--frames 60");
    EXPECT_EQ(boardOf(resumed), boardOf(first));
    // The move count must come back with the board, which shows that the game was resumed and not
    // dealt anew.
    EXPECT_EQ(fieldOf(resumed, "_moveNum"), 1);
}

TEST_F(AppHostRun, RecordingWithoutSeedWritesTheSeedItDrewAndTheEnd) {
    const std::string script = root + "/rec.txt";
    ASSERT_FALSE(run("rec", "--frames 30 --record '" + script + "'").empty());
    std::ifstream in(script);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto read = host::parseInputScript(text.str(), error);
    ASSERT_TRUE(read) << error << "\n" << text.str();
    // No seed was passed, so the one in the file was drawn by the program; without it the
    // recording could not be replayed.
    EXPECT_TRUE(read->seed);
    // Size and end come from the command line: run() passes 600x1024, and the 30 frames become end
    // frame 30.
    EXPECT_EQ(read->size, std::make_pair(600, 1024));
    EXPECT_EQ(read->endFrame, 30u);
    EXPECT_TRUE(read->events.empty());
}

// A session played in another language replays in it, whatever the desktop's locale; its
// recording keeps the wall clock it started at.
TEST_F(AppHostRun, ARecordingKeepsItsLanguageAndClockAndTheReplayPlaysInThatLanguage) {
    const std::string script = root + "/lang.txt";
    // The locale says English and the flag Japanese, so the 9 read back below can only come from
    // the flag.
    ASSERT_FALSE(runWithLocale("fresh-rec", "en_US.UTF-8", "--frames 20 --language ja --record '" + script + "'")
                     .empty());
    std::ifstream in(script);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto read = host::parseInputScript(text.str(), error);
    ASSERT_TRUE(read) << error << "\n" << text.str();
    EXPECT_EQ(read->language, 9) << text.str();
    ASSERT_TRUE(read->clock) << text.str();
    // The clock is in seconds since the epoch. Ten minutes of slack allow for a slow run, while a
    // wrong unit or a fixed value would still be caught.
    EXPECT_NEAR(static_cast<double>(*read->clock), static_cast<double>(std::time(nullptr)), 600.0);

    // The folder is fresh and the locale Korean, so neither a save nor the desktop can supply the
    // 9; it has to come from the recording.
    EXPECT_EQ(fieldOf(runWithLocale("fresh-play", "ko_KR.UTF-8", "--replay '" + script + "'"), "_languageType"), 9);
    // --language still wins over the recording's.
    EXPECT_EQ(fieldOf(runWithLocale("fresh-flag", "ko_KR.UTF-8", "--replay '" + script + "' --language en"),
                      "_languageType"),
              0);
}

TEST_F(AppHostRun, DataFolderThatIsAFileIsRefusedAtStart) {
    // The path exists already, so run() neither makes a folder nor writes a save there, and the
    // program meets the file itself.
    std::ofstream(root + "/taken") << "not a folder";
    // An empty result stands for an exit status other than zero, meaning that the program gave up
    // instead of playing on without saves.
    EXPECT_TRUE(run("taken", "--frames 30").empty());
    std::ifstream log(root + "/log.txt");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("as the data folder"), std::string::npos) << text.str();
}

TEST_F(AppHostRun, FirstStartFollowsTheSystemLocaleAndTheFlagOverridesIt) {
    // Each check uses a folder of its own, because a save left by one start would decide the
    // language of the next.
    EXPECT_EQ(fieldOf(runWithLocale("fresh-ja", "ja_JP.UTF-8", "--frames 3"), "_languageType"), 9);
    EXPECT_EQ(fieldOf(runWithLocale("fresh-hk", "zh_HK.UTF-8", "--frames 3"), "_languageType"), 1);
    EXPECT_EQ(fieldOf(runWithLocale("fresh-en", "en_US.UTF-8", "--frames 3"), "_languageType"), 0);
    // A locale the game has no table for keeps the start value.
    EXPECT_EQ(fieldOf(runWithLocale("fresh-de", "de_DE.UTF-8", "--frames 3"), "_languageType"), 1);
    EXPECT_EQ(
        fieldOf(runWithLocale("fresh-flag", "ja_JP.UTF-8", "--frames 3 --language ko"), "_languageType"), 8);

    // A save keeps the language it holds; only the flag changes it, and the next save keeps that.
    EXPECT_EQ(fieldOf(runWithLocale("saved", "ja_JP.UTF-8", "--frames 3"), "_languageType"), 1);
    // The same folder is used three times on purpose. The flag changes the saved 1 to 0, and the
    // last run, without a flag and under a Korean locale, must still find 0.
    EXPECT_EQ(fieldOf(runWithLocale("saved", "ja_JP.UTF-8", "--frames 3 --language en"), "_languageType"), 0);
    EXPECT_EQ(fieldOf(runWithLocale("saved", "ko_KR.UTF-8", "--frames 3"), "_languageType"), 0);
}

} // namespace
