// Plays the real host headless through scripted sessions, as a player would, and reads back the state it
// dumps at exit. Every session starts from the data folder the previous one left, so each step is also a
// close and a reopen.
#include "BuildConfig.h"
#include "engine/io/FileUtils.h"
#include "state/DataManager.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A 600 x 1300 frame gets the 600 x 1024 design, so the board's centre is (300, 512).
constexpr const char* kSize = "600x1300";
constexpr unsigned kSeed = 1;
// The puzzle scene is up by frame 46; a board without a move yet takes 1.25 s to deal.
constexpr int kDragFrame = 100;
constexpr int kSessionEnd = 140;

// Centre of a cell of the 5 x 5 honeycomb as drawn: panels 98 x 121.1, columns 112 apart, rows 125.1
// apart, odd columns half a row lower, the middle row 100 above the design's centre.
struct Point {
    float x;
    float y;
};
Point cellCentre(int grid) {
    const int column = grid % 5;
    const int row = grid / 5;
    float y = 862.2f - 125.1f * static_cast<float>(row);
    if (column % 2 == 1) {
        y -= 62.55f;
    }
    return {76.0f + 112.0f * static_cast<float>(column), y};
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Dump {
    std::string text;
    std::vector<CardStruct> board;

    long long field(const std::string& key) const {
        std::smatch found;
        if (!std::regex_search(text, found, std::regex("\"" + key + "\": (-?\\d+)"))) {
            return -1;
        }
        return std::stoll(found[1]);
    }

    std::optional<CardStruct> at(int grid) const {
        for (const auto& card : board) {
            if (card.gridNo == grid) {
                return card;
            }
        }
        return std::nullopt;
    }

    // Between turns every cell holds exactly one panel.
    bool isFull() const {
        std::vector<int> seen(25, 0);
        for (const auto& card : board) {
            if (card.gridNo < 0 || card.gridNo >= 25 || seen[static_cast<std::size_t>(card.gridNo)]++ > 0) {
                return false;
            }
        }
        return board.size() == 25;
    }
};

Dump parseDump(const std::string& text) {
    Dump dump{text, {}};
    const std::regex card(R"re(\{"gridNo": (-?\d+), "type": (\d+), "lv": (-?\d+)\})re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), card); it != std::sregex_iterator(); ++it) {
        dump.board.push_back(
            {static_cast<CardType>(std::stoi((*it)[2])), std::stoi((*it)[3]), std::stoi((*it)[1])});
    }
    return dump;
}

struct Move {
    int from = -1;
    int to = -1;
};

// The first pair of touching cells that matches, with the rules deciding on a copy of the board.
std::optional<Move> findMove(const Dump& dump,
                             const std::function<bool(const CardStruct&, const CardStruct&, bool)>& wanted) {
    auto rules = DataManager::createWithoutStore();
    for (const auto& card : dump.board) {
        rules->addCardStruct(card.gridNo, card.type, card.lv);
    }
    for (const auto& a : dump.board) {
        for (const int neighbour : rules->getMoveGrids(a.gridNo)) {
            const CardStruct b = rules->getCardStruct(neighbour);
            if (wanted(a, b, rules->isMovingGrid(a.gridNo, neighbour))) {
                return Move{a.gridNo, neighbour};
            }
        }
    }
    return std::nullopt;
}

std::string at(Point p) {
    std::ostringstream text;
    text << p.x << ' ' << p.y;
    return text.str();
}

// A finger from the centre of one cell to the centre of the next, a frame per step.
std::string dragLines(int frame, const std::vector<int>& cells) {
    std::ostringstream lines;
    lines << frame << " began 0 " << at(cellCentre(cells.front())) << "\n";
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const Point a = cellCentre(cells[i - 1]);
        const Point b = cellCentre(cells[i]);
        for (int step = 1; step <= 4; ++step) {
            const float t = static_cast<float>(step) / 4.0f;
            lines << ++frame << " moved 0 " << at({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}) << "\n";
        }
    }
    lines << ++frame << " ended 0 " << at(cellCentre(cells.back())) << "\n";
    return lines.str();
}

// A first start plays the tutorial; these sessions begin on the board, as after it.
void finishTutorialIn(const fs::path& dir) {
    fs::create_directories(dir);
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(dir.string());
    DataManager::destroyInstance();
    DataManager::getInstance()->setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
    DataManager::getInstance()->save();
    DataManager::destroyInstance();
    files.setWritablePath("");
}

class Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        exe = fs::path(build_config::kBinaryDir) / "host" / "velquor";
        if (!fs::exists(exe)) {
            GTEST_SKIP() << "the velquor executable is not built";
        }
        folder = std::make_unique<testsupport::TempFolder>("playthrough");
        root = folder->path();
        data = root / "data";
        finishTutorialIn(data);
    }


    // One session of the host on the shared data folder; exitCode is -1 when it did not exit by itself.
    Dump session(const std::string& args) {
        const fs::path dumpFile = root / ("dump-" + std::to_string(runs) + ".json");
        const fs::path logFile = root / ("log-" + std::to_string(runs) + ".txt");
        ++runs;
        const std::string command = "'" + exe.string() + "' --headless --size " + kSize + " --data-dir '" +
                                    data.string() + "' --dump-state '" + dumpFile.string() + "' " + args +
                                    " 2>'" + logFile.string() + "'";
        int status = -1;
        const pid_t shell = ::fork();
        if (shell == 0) {
            if (fileSizeLimit) {
                const rlimit limit{static_cast<rlim_t>(*fileSizeLimit), static_cast<rlim_t>(*fileSizeLimit)};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (shell > 0) {
            ::waitpid(shell, &status, 0);
        }
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        log = readAll(logFile);
        return parseDump(readAll(dumpFile));
    }

    Dump replay(const std::string& events, int end) {
        const fs::path script = root / ("script-" + std::to_string(runs) + ".txt");
        std::ofstream(script) << "velquor-input 1\nseed " << kSeed << "\nsize " << kSize << "\n"
                              << events << end << " end\n";
        return session("--replay '" + script.string() + "'");
    }

    Dump deal() { return session("--seed " + std::to_string(kSeed) + " --frames 100"); }

    // The largest file the sessions may write (RLIMIT_FSIZE, as `ulimit -f` sets it).
    std::optional<std::uintmax_t> fileSizeLimit;
    fs::path exe;
    std::unique_ptr<testsupport::TempFolder> folder;
    fs::path root;
    fs::path data;
    int runs = 0;
    int exitCode = 0;
    std::string log;
};

TEST_F(Playthrough, EachKindOfMoveChangesTheBoardAndTheCountersItShould) {
    Dump now = deal();
    ASSERT_EQ(exitCode, 0) << log;
    ASSERT_TRUE(now.isFull()) << now.text;
    ASSERT_EQ(now.field("_moveNum"), 0);

    struct Kind {
        const char* name;
        CardType from;
        CardType to;
    };
    const Kind kinds[] = {{"two equal weapons merge", CardType::WEAPON, CardType::WEAPON},
                          {"a weapon defeats an enemy", CardType::WEAPON, CardType::ENEMY},
                          {"a weapon absorbs a skill panel", CardType::WEAPON, CardType::SKILL},
                          {"two equal skill panels merge", CardType::SKILL, CardType::SKILL}};
    long long moves = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto move = findMove(now, [&](const CardStruct& a, const CardStruct& b, bool legal) {
            return legal && a.type == kind.from && b.type == kind.to;
        });
        ASSERT_TRUE(move) << "no such move on\n" << now.text;
        const CardStruct source = *now.at(move->from);
        const CardStruct target = *now.at(move->to);
        const long long score = now.field("_score");
        const long long gauge = now.field("_skillGauge");

        now = replay(dragLines(kDragFrame, {move->from, move->to}), kSessionEnd);
        ASSERT_EQ(exitCode, 0) << log;
        EXPECT_EQ(now.field("_moveNum"), ++moves);
        // The slide chain and the spawn have refilled the board by the end of the session.
        EXPECT_TRUE(now.isFull()) << now.text;
        const auto merged = now.at(move->to);
        ASSERT_TRUE(merged);
        EXPECT_EQ(merged->type, source.type);
        const bool levelsUp = kind.from == kind.to;
        EXPECT_EQ(merged->lv, source.lv + (levelsUp ? 1 : 0));
        const long long scoreGain = kind.to == CardType::ENEMY ? 15LL * target.lv : 0;
        EXPECT_EQ(now.field("_score"), score + scoreGain);
        const long long gaugeGain = kind.to == CardType::SKILL && kind.from == CardType::WEAPON
                                        ? static_cast<long long>(std::trunc(std::pow(3.5, target.lv)))
                                        : 0;
        EXPECT_EQ(now.field("_skillGauge"), gauge + gaugeGain);
    }
}

TEST_F(Playthrough, TouchesDuringTheDealAndRefusedDragsChangeNothing) {
    const Dump dealt = deal();
    ASSERT_TRUE(dealt.isFull()) << log;
    const auto legal = findMove(dealt, [](const CardStruct&, const CardStruct&, bool ok) { return ok; });
    const auto refused = findMove(dealt, [](const CardStruct& a, const CardStruct&, bool ok) {
        return !ok && a.type != CardType::ENEMY;
    });
    ASSERT_TRUE(legal && refused) << dealt.text;
    fs::remove_all(data);
    finishTutorialIn(data);

    // The same fresh deal: a legal drag while the panels still pop in (frames 46 to 84), then a refused one.
    const Dump after = replay(dragLines(55, {legal->from, legal->to}) +
                                  dragLines(kDragFrame + 20, {refused->from, refused->to}),
                              kSessionEnd + 20);
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_EQ(after.board, dealt.board);
    EXPECT_EQ(after.field("_moveNum"), 0);
    EXPECT_EQ(after.field("_score"), 0);
}

TEST_F(Playthrough, DragOverSeveralNeighboursMovesOntoTheFirstOnly) {
    const Dump dealt = deal();
    ASSERT_TRUE(dealt.isFull()) << log;
    // A legal first neighbour, then on to a cell that also touches the start.
    auto rules = DataManager::createWithoutStore();
    for (const auto& card : dealt.board) {
        rules->addCardStruct(card.gridNo, card.type, card.lv);
    }
    std::optional<std::vector<int>> path;
    for (int from = 0; from < 25 && !path; ++from) {
        for (const int first : rules->getMoveGrids(from)) {
            for (const int second : rules->getMoveGrids(from)) {
                if (!path && second != first && !rules->inValidGrid(first, second) &&
                    rules->isMovingGrid(from, first)) {
                    path = std::vector<int>{from, first, second};
                }
            }
        }
    }
    ASSERT_TRUE(path) << dealt.text;
    const CardStruct second = *dealt.at((*path)[2]);

    const Dump after = replay(dragLines(kDragFrame, *path), kSessionEnd);
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_EQ(after.field("_moveNum"), 1);
    EXPECT_EQ(after.at((*path)[1])->type, dealt.at((*path)[0])->type);
    // A cell touching both the start and the first neighbour is off the slide line, so it keeps its panel.
    EXPECT_EQ(after.at((*path)[2])->type, second.type);
    EXPECT_EQ(after.at((*path)[2])->lv, second.lv);
}

TEST_F(Playthrough, QuitDialogYesEndsTheSessionAndTheBoardComesBack) {
    const Dump dealt = deal();
    const auto move = findMove(dealt, [](const CardStruct&, const CardStruct&, bool ok) { return ok; });
    ASSERT_TRUE(move) << dealt.text;

    // The stand-in's "Yes" sits 115 left of and 60 below the centre of the design.
    const Dump quit =
        replay(dragLines(kDragFrame, {move->from, move->to}) +
                   "150 key-down back\n150 key-up back\n180 began 0 185 452\n181 ended 0 185 452\n",
               1000);
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_LT(quit.field("frames"), 200) << "the quit dialog's Yes did not end the session";
    EXPECT_EQ(quit.field("_moveNum"), 1);

    const Dump reopened = session("--frames 60");
    EXPECT_EQ(reopened.board, quit.board);
    EXPECT_EQ(reopened.field("_moveNum"), 1);
}

// Under a file-size limit the save's writes fail (rather than the limit's signal ending the game):
// the session ends as usual, says the state was not written, and the previous save stays whole.
TEST_F(Playthrough, AFileSizeLimitFailsTheSaveAndThePreviousSaveStays) {
    const Dump dealt = deal();
    ASSERT_TRUE(dealt.isFull()) << log;
    const auto move = findMove(dealt, [](const CardStruct&, const CardStruct&, bool ok) { return ok; });
    ASSERT_TRUE(move) << dealt.text;

    // The save file may be written over in place, but no journal beside it can hold a page.
    fileSizeLimit = 4096;
    const Dump limited = replay(dragLines(kDragFrame, {move->from, move->to}), kSessionEnd);
    fileSizeLimit.reset();
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_EQ(limited.field("_moveNum"), 1) << log;
    EXPECT_NE(log.find("the state was not written"), std::string::npos) << log;

    const Dump reopened = session("--frames 60");
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_EQ(reopened.board, dealt.board);
    EXPECT_EQ(reopened.field("_moveNum"), 0);
    EXPECT_EQ(log.find("could not be read"), std::string::npos) << log;
}

struct Damage {
    const char* name;
    const char* file;
    // Applied to the file's bytes.
    std::function<std::string(const std::string&)> spoil;
    bool saveKeptAside;
};

class DamagedDataFolder : public Playthrough, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedDataFolder, GameStartsAndKeepsTheDamagedSaveAside) {
    const Damage& damage = GetParam();
    const Dump dealt = deal();
    ASSERT_TRUE(dealt.isFull()) << log;
    const fs::path file = data / damage.file;
    const std::string spoilt = damage.spoil(readAll(file));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << spoilt;

    const Dump started = session("--frames 100");
    ASSERT_EQ(exitCode, 0) << log;
    // A save set aside leaves a first start: the tutorial again.
    if (damage.saveKeptAside) {
        EXPECT_EQ(started.field("_tutorialState"), 0) << started.text << log;
    } else {
        EXPECT_TRUE(started.isFull()) << started.text << log;
    }

    std::optional<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().rfind("data.sqlite.damaged", 0) == 0) {
            aside = entry.path();
        }
    }
    if (damage.saveKeptAside) {
        ASSERT_TRUE(aside) << log;
        EXPECT_EQ(readAll(*aside), spoilt);
        EXPECT_EQ(started.field("_moveNum"), 0);
    } else {
        EXPECT_FALSE(aside) << log;
        EXPECT_EQ(started.board, dealt.board);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Host, DamagedDataFolder,
    ::testing::Values(Damage{"TruncatedSave", "data.sqlite",
                             [](const std::string& bytes) { return bytes.substr(0, 4096); }, true},
                      Damage{"SaveOfZeros", "data.sqlite",
                             [](const std::string& bytes) { return std::string(bytes.size(), '\0'); }, true},
                      Damage{"GarbageSettings", "settings.txt",
                             [](const std::string&) {
                                 return std::string("key_sound\tloud\n\t\t\nkey_se\n\xff\xfe\x01garbage");
                             },
                             false}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

} // namespace
