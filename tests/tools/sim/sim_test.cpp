// Runs velquor-sim as a designer would, and plays its recordings back in the real host.
#include "BuildConfig.h"
#include "engine/io/FileUtils.h"
#include "state/DataManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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

// The numbers of a flat array field, such as "mission_moves":[3,9].
long long entries(const std::string& line, const std::string& key) {
    std::smatch found;
    if (!std::regex_search(line, found, std::regex("\"" + key + "\":\\[([^\\]]*)\\]"))) {
        return -1;
    }
    const std::string inside = found[1];
    return inside.empty() ? 0 : 1 + std::count(inside.begin(), inside.end(), ',');
}

std::vector<int> numbers(const std::string& line, const std::string& key) {
    std::smatch found;
    std::vector<int> out;
    if (std::regex_search(line, found, std::regex("\"" + key + "\":\\[([-\\d,]*)\\]"))) {
        std::stringstream in(found[1].str());
        for (std::string item; std::getline(in, item, ',');) {
            out.push_back(std::stoi(item));
        }
    }
    return out;
}

// The first two numbers of each entry of an array of arrays, such as "skills_fired":[[68,0],[139,2]].
std::vector<std::pair<long long, long long>> pairs(const std::string& line, const std::string& key) {
    std::vector<std::pair<long long, long long>> out;
    const auto at = line.find("\"" + key + "\":[");
    if (at == std::string::npos) {
        return out;
    }
    // To the bracket that closes the field's own.
    std::size_t end = line.find('[', at);
    for (int depth = 0; end < line.size(); ++end) {
        depth += line[end] == '[' ? 1 : line[end] == ']' ? -1 : 0;
        if (depth == 0) {
            break;
        }
    }
    const std::string body = line.substr(at, end - at);
    const std::regex entry(R"(\[(\d+),(-?\d+))");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), entry); it != std::sregex_iterator(); ++it) {
        out.emplace_back(std::stoll((*it)[1]), std::stoll((*it)[2]));
    }
    return out;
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
    for (const char* bot : {"random", "greedy", "lookahead", "mission"}) {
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
                // The timeline holds one entry for each mission, skill and offer the counts hold.
                EXPECT_EQ(entries(line, "mission_moves"), field(line, "missions")) << line;
                EXPECT_EQ(pairs(line, "skills_fired").size(), static_cast<std::size_t>(field(line, "skill_uses"))) << line;
                EXPECT_EQ(static_cast<long long>(pairs(line, "offers").size()), field(line, "continue_offers")) << line;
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
        {"--skills asap,never", "three separated by commas"},
        {"--sees-spawns", "for --bot lookahead"},
        {"--set skill_cost=0", "skill_cost wants a whole number from 1"},
        {"--set spawn_enemy_share=0.9", "would pass 1"},
        {"--set gauge=3", "no rule number"},
        {"--sweep mission_reward=15,x", "not a number"},
        {"--career 2 --replay-out /tmp/x", "start save"},
        {"--games 2 --videos 1", "--videos is for --career"},
        {"--sweep skill_cost=200 --sweep skill_cost=300", "names skill_cost twice"},
        {"--sweep skill_cost=200 --sweep mission_reward=5 --sweep continue_price_step=5", "not three times"},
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

// A career carries the save: the file a game's player leaves (after the result, the level-ups
// and the draws) is, byte for byte, the file the next game starts from, and what it holds
// (levels, diamonds, missions) is what the next line starts with.
TEST_F(SimTest, ACareerCarriesTheSaveFromGameToGame) {
    const fs::path saves = root / "saves";
    const fs::path picture = root / "career.png";
    const Outcome r = simulate("--career 3 --seed 21 --bot random --continue never --diamonds 120 --draws asap "
                               "--keep-saves '" + saves.string() + "' --report '" + picture.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE("game " + std::to_string(g));
        const std::string line = lines[static_cast<std::size_t>(g)];
        EXPECT_EQ(field(line, "career"), 0);
        EXPECT_EQ(field(line, "game"), g);
        EXPECT_EQ(field(line, "seed"), 21 + g);
        EXPECT_TRUE(word(line, "end") == "gave-up") << line;
        const std::string start = readAll(saves / ("game-0-" + std::to_string(g) + "-start") / "data.sqlite");
        const std::string end = readAll(saves / ("game-0-" + std::to_string(g) + "-end") / "data.sqlite");
        ASSERT_FALSE(start.empty());
        ASSERT_FALSE(end.empty());
        EXPECT_NE(start, end);
        if (g + 1 < 3) {
            const std::string next = lines[static_cast<std::size_t>(g + 1)];
            EXPECT_EQ(readAll(saves / ("game-0-" + std::to_string(g + 1) + "-start") / "data.sqlite"), end);
            EXPECT_EQ(numbers(next, "units"), numbers(line, "units_after"));
            EXPECT_EQ(field(next, "diamonds_before"), field(line, "diamonds_after") - 100 * field(line, "draws"));
            EXPECT_EQ(field(next, "missions_before"), field(line, "missions_before") + field(line, "missions"));
        }
    }
    // The first game's score became experience, spent on unit 0 (the first slot's); the 120
    // diamonds and the missions' pay bought a draw, whose unit took the empty second slot.
    const std::string first = lines[0];
    EXPECT_GT(field(first, "level_ups"), 0) << first;
    EXPECT_EQ(numbers(first, "units_after")[0], numbers(first, "units")[0] + field(first, "level_ups"));
    EXPECT_GE(field(first, "draws"), 1) << first;
    EXPECT_GE(numbers(lines[1], "slots")[1], 2) << lines[1];
    EXPECT_NE(r.err.find("lead unit reached level"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("game,careers,lead_level_after"), std::string::npos) << r.err;
    EXPECT_EQ(readAll(picture).substr(0, 4), "\x89PNG");
}

// The videos of a watching player over a career: in the unit scene after the games the option
// names, one at most per break and only once 300 s of game time have passed since the last; the
// fifth, and no earlier one, unlocks unit 1, which joins the team for the next game. In those
// games, the header's skill-point videos by their own cool-down. The same for a seed.
TEST_F(SimTest, UnlockVideosGiveTheVideoUnitAtTheFifthAndNeverBefore) {
    struct Case {
        int every;
        int games;
    };
    for (const Case c : {Case{1, 10}, Case{2, 12}}) {
        SCOPED_TRACE("--videos " + std::to_string(c.every));
        const std::string args = "--career " + std::to_string(c.games) + " --careers 2 --seed 5 --bot random "
                                 "--continue never --draws never --videos " + std::to_string(c.every);
        const Outcome r = simulate(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto lines = linesOf(r.out);
        ASSERT_EQ(lines.size(), 2u * static_cast<std::size_t>(c.games)) << r.out;
        int unlocked = 0;
        for (int career = 0; career < 2; ++career) {
            long long count = 0;
            double sinceLast = 1e9; // game time since the last video, in seconds
            for (int g = 0; g < c.games; ++g) {
                const std::string line = lines[static_cast<std::size_t>(career * c.games + g)];
                SCOPED_TRACE(line);
                const long long watched = field(line, "unit_video");
                sinceLast += static_cast<double>(field(line, "frames")) / 30.0;
                const bool breakToWatch = (g + 1) % c.every == 0;
                if (!breakToWatch || count >= 5) {
                    EXPECT_EQ(watched, 0);
                } else if (sinceLast < 295) {
                    EXPECT_EQ(watched, 0) << "the cool-down was still running";
                } else if (sinceLast > 305) {
                    EXPECT_EQ(watched, 1) << "the gauge offered a video";
                }
                if (watched == 1) {
                    sinceLast = 0;
                }
                // During a watching game, the header's skill-point video each time its own 300-s
                // cool-down is over (at once in the first: none was ever asked for), 30 points each.
                const long long skillVideos = field(line, "skill_videos");
                const double seconds = static_cast<double>(field(line, "frames")) / 30.0;
                if (breakToWatch) {
                    EXPECT_GE(skillVideos, g + 1 == c.every ? 1 : 0);
                    EXPECT_LE(skillVideos, static_cast<long long>(seconds / 300) + 1);
                } else {
                    EXPECT_EQ(skillVideos, 0);
                }
                EXPECT_EQ(field(line, "skill_video_points"), 30 * skillVideos);
                EXPECT_EQ(field(line, "refused"), 0);
                EXPECT_EQ(field(line, "video_count"), count + watched);
                count += watched;
                const bool ownedBefore = numbers(line, "units")[1] > 0;
                const bool ownedAfter = numbers(line, "units_after")[1] > 0;
                EXPECT_EQ(ownedBefore, count - watched >= 5);
                EXPECT_EQ(ownedAfter, count >= 5);
                if (ownedAfter && !ownedBefore) {
                    ++unlocked;
                    if (g + 1 < c.games) {
                        EXPECT_EQ(numbers(lines[static_cast<std::size_t>(career * c.games + g + 1)], "slots")[1], 1);
                    }
                }
            }
        }
        // Random games last about 300 s: both careers see five videos within these breaks.
        EXPECT_EQ(unlocked, 2);
        EXPECT_NE(r.err.find("unit 1 was unlocked by videos after game"), std::string::npos) << r.err;
        if (c.every == 1) {
            EXPECT_EQ(simulate(args + " --jobs 2").out, r.out);
        }
    }
}

// Between games: how much experience is kept and when a unit is bought.
TEST_F(SimTest, TheBetweenGamePoliciesSpendAsTheySay) {
    struct Case {
        const char* args;
        long long draws; // -1: at least one
        long long leftBelow; // the diamonds left after the draws stay below this (and at 30 or more with reserve)
    };
    const Case cases[] = {
        {"--draws never --level-up never", 0, 1000000},
        {"--draws asap", -1, 100},
        {"--draws reserve", -1, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = simulate(std::string("--career 1 --seed 21 --bot random --continue never --diamonds 240 ") + c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string line = linesOf(r.out).at(0);
        const long long draws = field(line, "draws");
        if (c.draws >= 0) {
            EXPECT_EQ(draws, c.draws) << line;
        } else {
            EXPECT_GE(draws, 1) << line;
        }
        const long long left = field(line, "diamonds_after") - 100 * draws;
        EXPECT_LT(left, c.leftBelow) << line;
        if (std::string(c.args) == "--draws reserve") {
            EXPECT_GE(left, 30) << line;
        }
        if (std::string(c.args).find("--level-up never") != std::string::npos) {
            EXPECT_EQ(field(line, "level_ups"), 0) << line;
            EXPECT_EQ(field(line, "exp_banked"), field(line, "exp")) << line;
        }
    }
    // Experience kept back: what is left never falls below the floor, and a level more would break it.
    const Outcome kept = simulate("--career 1 --seed 21 --bot random --continue never --keep-exp 5000");
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    const std::string line = linesOf(kept.out).at(0);
    EXPECT_GE(field(line, "exp_banked"), 5000) << line;
    EXPECT_LT(field(line, "exp_banked"), 5000 + 900) << line;
}

// Each slot fires by its own policy, and the slots that want to fire take turns.
TEST_F(SimTest, EachSlotFiresByItsOwnPolicy) {
    struct Case {
        const char* skills;
        std::set<long long> fired; // the units whose skills must all be seen
        std::set<long long> allowed;
    };
    const Case cases[] = {
        {"asap", {0, 2, 5}, {0, 2, 5}},
        {"never,asap,never", {2}, {2}},
        {"never,asap,asap", {2, 5}, {2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skills);
        const Outcome r = simulate(std::string("--games 2 --seed 3 --max-moves 700 --units 1,0,1,0,0,1,0 --slots 0,2,5 "
                                               "--skills ") + c.skills);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::set<long long> seen;
        for (const auto& line : linesOf(r.out)) {
            EXPECT_EQ(word(line, "skills"), c.skills) << line;
            for (const auto& [move, unit] : pairs(line, "skills_fired")) {
                EXPECT_EQ(c.allowed.count(unit), 1u) << line;
                seen.insert(unit);
            }
        }
        EXPECT_EQ(seen, c.fired);
    }
}

// The rule numbers: the printed file holds the game's own (a run from it plays the same games),
// a changed number changes the games, and a sweep prints a CSV row per value on the same seeds.
TEST_F(SimTest, RuleNumbersComeFromAFileAndASweepPrintsOneRowAValue) {
    const Outcome printed = simulate("--print-tuning");
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_NE(printed.out.find("continue_price_1 = 5"), std::string::npos) << printed.out;
    EXPECT_NE(printed.out.find("skill_cost = 200"), std::string::npos) << printed.out;
    const fs::path file = root / "tuning.txt";
    std::ofstream(file) << printed.out;

    const std::string games = "--games 2 --seed 8 --bot random --continue never";
    const Outcome plain = simulate(games);
    const Outcome fromFile = simulate(games + " --tuning '" + file.string() + "'");
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, plain.out);
    std::ofstream(file, std::ios::app) << "skill_cost = 1000\n";
    const Outcome dear = simulate(games + " --tuning '" + file.string() + "'");
    ASSERT_EQ(dear.exitCode, 0) << dear.err;
    auto skillUses = [](const Outcome& o) {
        long long sum = 0;
        for (const auto& line : linesOf(o.out)) {
            sum += field(line, "skill_uses");
        }
        return sum;
    };
    EXPECT_LT(skillUses(dear), skillUses(plain));

    const Outcome sweep = simulate("--sweep skill_cost=200,1000 " + games + " --jobs 2");
    ASSERT_EQ(sweep.exitCode, 0) << sweep.err;
    const auto rows = linesOf(sweep.out);
    ASSERT_EQ(rows.size(), 3u) << sweep.out;
    auto cells = [](const std::string& row) {
        std::vector<std::string> out;
        std::stringstream in(row);
        for (std::string cell; std::getline(in, cell, ',');) {
            out.push_back(cell);
        }
        return out;
    };
    const auto header = cells(rows[0]);
    ASSERT_GE(header.size(), 6u);
    EXPECT_EQ(header[0], "name");
    EXPECT_EQ(header[1], "value");
    const auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const auto cheap = cells(rows[1]);
    const auto costly = cells(rows[2]);
    ASSERT_EQ(cheap.size(), header.size());
    ASSERT_EQ(costly.size(), header.size());
    EXPECT_EQ(cheap[1], "200");
    EXPECT_EQ(costly[1], "1000");
    EXPECT_EQ(cheap[column("games")], "2");
    EXPECT_EQ(cheap[column("capped")], "0");
    EXPECT_GT(std::stod(cheap[column("skill_uses")]), std::stod(costly[column("skill_uses")]));
    // Each figure has its standard error beside it.
    for (std::size_t i = 4; i < header.size(); i += 2) {
        EXPECT_EQ(header[i + 1], header[i] + "_se");
    }
}

// Two sweeps make a grid: every pair of values once, in order, each row played with both numbers
// set (the row of a pair equals a one-number sweep with the other number fixed), on any number of
// jobs; the tables of the grid and, with --report, the heat maps.
TEST_F(SimTest, TwoSweepsPlayEveryPairOnce) {
    const std::string games = " --games 2 --seed 8 --bot random --continue diamonds --diamonds 30";
    const fs::path picture = root / "grid.png";
    const Outcome grid = simulate("--sweep skill_cost=200,1000 --sweep continue_price_step=0,5,40" + games +
                                  " --report '" + picture.string() + "'");
    ASSERT_EQ(grid.exitCode, 0) << grid.err;
    const auto rows = linesOf(grid.out);
    ASSERT_EQ(rows.size(), 7u) << grid.out;
    EXPECT_EQ(rows[0].rfind("name,value,name2,value2,games,capped,", 0), 0u) << rows[0];
    std::set<std::string> pairs;
    const std::string expected[] = {"200,continue_price_step,0", "200,continue_price_step,5", "200,continue_price_step,40",
                                    "1000,continue_price_step,0", "1000,continue_price_step,5", "1000,continue_price_step,40"};
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].rfind("skill_cost," + expected[i - 1] + ",2,", 0), 0u) << rows[i];
        pairs.insert(rows[i].substr(0, rows[i].find(",2,")));
    }
    EXPECT_EQ(pairs.size(), 6u);
    // The dear-skill, dear-continue corner is what the one-number sweep gives with that price set.
    const Outcome line = simulate("--sweep skill_cost=200,1000 --set continue_price_step=40" + games);
    ASSERT_EQ(line.exitCode, 0) << line.err;
    const auto figures = [](const std::string& row, std::size_t skip) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < skip; ++i) {
            at = row.find(',', at) + 1;
        }
        return row.substr(at);
    };
    EXPECT_EQ(figures(rows[6], 4), figures(linesOf(line.out).at(2), 2));
    EXPECT_NE(figures(rows[6], 4), figures(rows[4], 4)) << "the second number changed nothing";
    EXPECT_NE(grid.err.find("score (mean ± se): skill_cost down, continue_price_step across"), std::string::npos)
        << grid.err;
    EXPECT_EQ(readAll(picture).substr(0, 4), "\x89PNG");
    EXPECT_EQ(simulate("--sweep skill_cost=200,1000 --sweep continue_price_step=0,5,40" + games + " --jobs 3").out,
              grid.out);
}

// A game stopped by --max-moves has no result: it is counted apart, out of the means, and never
// picked as the best or the worst game to replay.
TEST_F(SimTest, CappedGamesAreCountedApart) {
    const fs::path replays = root / "replays";
    const Outcome r = simulate("--games 2 --seed 4 --max-moves 30 --replay-out '" + replays.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const auto& line : linesOf(r.out)) {
        EXPECT_EQ(word(line, "end"), "move-cap") << line;
    }
    EXPECT_NE(r.err.find("2 games stopped at --max-moves, left out"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("  score "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no game came to a result"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(replays / "best.txt"));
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
