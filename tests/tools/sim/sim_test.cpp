// Runs velquor-sim as a designer would, and plays its recordings back in the real host.
#include "BuildConfig.h"
#include "engine/io/FileUtils.h"
#include "state/DataManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

long long field(const std::string& line, const std::string& key) {
    std::smatch found;
    if (!std::regex_search(line, found, std::regex("\"" + key + "\":(-?\\d+)"))) {
        return -1;
    }
    return std::stoll(found[1]);
}

std::string word(const std::string& line, const std::string& key) {
    std::smatch found;
    if (!std::regex_search(line, found, std::regex("\"" + key + "\":\"([^\"]*)\""))) {
        return "";
    }
    return found[1];
}

// An environment setting for a child run: whatever the caller already asked for, then ours, which wins.
std::string withAsanOptions(const std::string& ours) {
    const char* given = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS='" + (given != nullptr && *given != '\0' ? std::string(given) + ":" : std::string()) + ours + "'";
}

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim = fs::path(build_config::kBinaryDir) / "tools" / "sim" / "velquor-sim";
        host = fs::path(build_config::kBinaryDir) / "host" / "velquor";
        if (!fs::exists(sim)) {
            GTEST_SKIP() << "velquor-sim is not built";
        }
        char pattern[] = "/tmp/velquor-sim-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }

    void TearDown() override {
        std::error_code ignored;
        if (!root.empty()) {
            fs::remove_all(root, ignored);
        }
    }

    Outcome run(const fs::path& exe, const std::string& args, const std::string& env = "") {
        const fs::path out = root / ("out-" + std::to_string(runs) + ".txt");
        const fs::path err = root / ("err-" + std::to_string(runs) + ".txt");
        ++runs;
        const std::string command = env + " SDL_AUDIODRIVER=dummy '" + exe.string() + "' " + args + " >'" + out.string() +
                                    "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        Outcome r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readAll(out);
        r.err = readAll(err);
        return r;
    }

    Outcome simulate(const std::string& args, const std::string& env = "") { return run(sim, args, env); }

    fs::path sim;
    fs::path host;
    fs::path root;
    int runs = 0;
};

TEST_F(SimTest, ASeededRunGivesTheSameLinesTwiceAndOnAnyNumberOfJobs) {
    const std::string args = "--games 6 --seed 40 --bot random --max-moves 120";
    const Outcome first = simulate(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto lines = linesOf(first.out);
    ASSERT_EQ(lines.size(), 6u) << first.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(field(lines[i], "seed"), 40 + static_cast<long long>(i)) << lines[i];
    }
    // Different seeds play different games.
    EXPECT_NE(field(lines[0], "score"), field(lines[1], "score")) << first.out;

    EXPECT_EQ(simulate(args).out, first.out);
    const Outcome split = simulate(args + " --jobs 4");
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, first.out);
}

// Each bot with each skill policy over a few whole games: every drag it makes is one
// the game accepts, every game comes to a proper end, and the bots' model of each turn
// (merge, slide chain, spawn from the game's own stream) gives the board the game shows.
TEST_F(SimTest, BotsNeverMakeAMoveTheGameRefuses) {
    for (const char* bot : {"random", "greedy", "lookahead"}) {
        for (const char* skills : {"asap", "save"}) {
            SCOPED_TRACE(std::string(bot) + ", skills " + skills);
            const Outcome r = simulate(std::string("--games 2 --seed 5 --max-moves 250 --continue video --check-forecast --bot ") +
                                   bot + " --skills " + skills);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            std::smatch model;
            ASSERT_TRUE(std::regex_search(r.err, model, std::regex(R"(model of a turn: (\d+) checked, (\d+) wrong)")))
                << r.err;
            EXPECT_GE(std::stoll(model[1]), 200);
            EXPECT_EQ(std::stoll(model[2]), 0) << r.err;
            const auto lines = linesOf(r.out);
            ASSERT_EQ(lines.size(), 2u) << r.out;
            for (const auto& line : lines) {
                EXPECT_EQ(field(line, "refused"), 0) << line;
                const std::string end = word(line, "end");
                EXPECT_TRUE(end == "gave-up" || end == "continues-used" || end == "move-cap") << line;
                EXPECT_GT(field(line, "moves"), 0) << line;
                // Offers and continues as the game counts them: at most three taken, one offer each.
                EXPECT_LE(field(line, "continues"), 3) << line;
                EXPECT_LE(field(line, "continue_offers"), field(line, "continues") + 1) << line;
            }
        }
    }
}

TEST_F(SimTest, FlagsOutOfRangeAreRefusedWithTheReason) {
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"--games 0", "--games"},
        {"--bot clever", "clever"},
        {"--units 0,0,0,0,0,0,0", "unit 0"},
        {"--units 1,2,3", "seven levels"},
        {"--slots 3,-1,-1", "not owned"},
        {"--slots 0,0,-1", "two slots"},
        {"--from-save /nonexistent/velquor", "holds no save"},
        {"--seeds 3", "unknown option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = simulate(c.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// A board in play a few moves from its end: strong enemies all round, a weapon beside
// a high skill panel (the gauge fills at once) and a level-4 enemy for the first mission.
void writeNearlyStuckSave(const fs::path& dir) {
    fs::create_directories(dir);
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(dir.string());
    DataManager::destroyInstance();
    DataManager* dm = DataManager::getInstance();
    dm->setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
    dm->clearBoard();
    const std::map<int, std::pair<CardType, int>> cells = {
        {12, {CardType::WEAPON, 5}}, {7, {CardType::SKILL, 5}}, {17, {CardType::ENEMY, 4}},
        {11, {CardType::WEAPON, 1}}, {13, {CardType::WEAPON, 1}}, {22, {CardType::SKILL, 1}},
    };
    for (int grid = 0; grid < 25; ++grid) {
        const auto it = cells.find(grid);
        const auto [type, lv] = it != cells.end() ? it->second : std::make_pair(CardType::ENEMY, 9);
        dm->addCardStruct(grid, type, lv);
    }
    dm->setMoveNum(1);
    dm->setDiamond(12);
    dm->save();
    DataManager::destroyInstance();
    files.setWritablePath("");
}

// The look-ahead draws the coming spawns from a copy of the game's random stream; the host runs
// no bot, so the playback also shows that the stream was put back after every look.
TEST_F(SimTest, ARecordedGamePlaysBackInTheHostToTheSameScoreAndBoard) {
    if (!fs::exists(host)) {
        GTEST_SKIP() << "the velquor executable is not built";
    }
    const fs::path save = root / "nearly-stuck";
    writeNearlyStuckSave(save);
    const fs::path replays = root / "replays";
    const Outcome r = simulate("--games 2 --seed 11 --bot lookahead --continue video --from-save '" + save.string() +
                           "' --replay-out '" + replays.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;

    // Both are written; the host plays the worst back (the shorter: the host draws every frame).
    EXPECT_TRUE(fs::exists(replays / "best.txt") && fs::exists(replays / "best-state.json"));
    for (const char* name : {"worst"}) {
        SCOPED_TRACE(name);
        const std::string recording = readAll(replays / (std::string(name) + ".txt"));
        ASSERT_FALSE(recording.empty());
        const std::string expected = readAll(replays / (std::string(name) + "-state.json"));
        ASSERT_FALSE(expected.empty());
        // The game the recording holds went through a skill, a mission, a video continue and the result.
        std::smatch game;
        ASSERT_TRUE(std::regex_search(recording, game, std::regex("# velquor-sim: the \\w+ game: (\\{.*\\})")));
        const std::string line = game[1];
        EXPECT_GE(field(line, "skill_uses"), 1) << line;
        EXPECT_GE(field(line, "missions"), 1) << line;
        EXPECT_GE(field(line, "continues_video"), 1) << line;
        EXPECT_EQ(word(line, "end"), "gave-up") << line;

        const fs::path data = root / (std::string(name) + "-data");
        fs::copy(replays / (std::string(name) + "-start"), data, fs::copy_options::recursive);
        const fs::path dump = root / (std::string(name) + "-host.json");
        // Memory errors still stop the host under AddressSanitizer, but not the leak check: after the
        // stand-in's video it crashes in its own scan of a system library's thread-local block at exit.
        // The host's own tests check it for leaks; this one is about the state it comes to.
        const Outcome played = run(host,
                                   "--headless --replay '" + (replays / (std::string(name) + ".txt")).string() +
                                       "' --data-dir '" + data.string() + "' --dump-state '" + dump.string() + "'",
                                   withAsanOptions("detect_leaks=0"));
        ASSERT_EQ(played.exitCode, 0) << played.err;
        EXPECT_EQ(readAll(dump), expected);
    }
}

TEST_F(SimTest, SoakKeepsResidentMemoryFlatAfterTheFirstHundredGames) {
    // Under AddressSanitizer freed blocks wait in a quarantine (256 MB by default) before they are
    // reused, which would read as growth; a small one keeps the figure about the game.
    const Outcome r = simulate("--soak 300 --seed 9 --bot random --max-moves 25", withAsanOptions("quarantine_size_mb=4"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(linesOf(r.out).size(), 300u);
    const std::regex sample(R"(soak (\d+) games, resident (\d+) kB, ([-+]\d+) kB since game 100)");
    std::vector<long long> growth;
    for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), sample); it != std::sregex_iterator(); ++it) {
        growth.push_back(std::stoll((*it)[3]));
    }
    ASSERT_EQ(growth.size(), 3u) << r.err;
    for (long long kb : growth) {
        EXPECT_LE(kb, 1024) << r.err;
    }
}

} // namespace
