#include "support/SaveTestSupport.h"

#include "rules/RandomSource.h"
#include "state/BigInt.h"
#include "state/WallClock.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

// Save files written, and read, by the version before the table of saved fields.
// The files under fixtures/golden/ were made by that version; the state built
// here must still write them byte for byte, and each file it read must still
// load into the same state and leave the same file behind. Run with
// VELQUOR_WRITE_GOLDEN_SAVES=1 only to record a deliberate change of format.
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(VELQUOR_TEST_FIXTURES) / "golden";
// 2026-01-01 00:00:00 UTC: the login day and the video wait are saved.
constexpr double kNow = 1767225600.0;

bool recording() {
    const char* v = std::getenv("VELQUOR_WRITE_GOLDEN_SAVES");
    return v != nullptr && std::string(v) == "1";
}

// Plays the first legal drag as the scene does: the merge, the line behind
// sliding one cell each, the spawn into the last emptied cell.
bool playFirstMove(DataManager& dm) {
    for (const CardStruct& card : dm.getBoard()) {
        if (card.type == CardType::ENEMY) {
            continue;
        }
        for (int next : dm.getMoveGrids(card.gridNo)) {
            if (!dm.isMovingGrid(card.gridNo, next)) {
                continue;
            }
            dm.setMoveNum(dm.getMoveNum() + 1);
            dm.mergeGrid(card.gridNo, next);
            int empty = card.gridNo;
            int behind = dm.getFillInGrid(card.gridNo, next);
            const int cells = dm.getGrid() * dm.getGrid();
            while (behind >= 0 && behind < cells) {
                dm.moveGrid(behind, empty);
                const int after = dm.getFillInGrid(behind, empty);
                empty = behind;
                behind = after;
            }
            dm.addSpawnCard(empty);
            return true;
        }
    }
    return false;
}

void midGame(DataManager& dm) {
    dm.setTutorialState(23);
    dm.initBoard();
    for (int i = 0; i < 40 && playFirstMove(dm); ++i) {
    }
    dm.setDiamond(215);
    dm.setExp(cpp_int("123456789012345678901234567890"));
    dm.setUnitLv(2, 37);
    dm.addUnit(2);
    dm.setUnitLv(5, 50);
    dm.addUnit(5);
    dm.receiveLoginBonus();
    dm.startMovieDiamondWaitTime();
    dm.setContinueNum(1);
    dm.setUseSkillNum(2);
    dm.setTotalUseSkillNum(9);
    dm.setSkill5Num(3);
    dm.setPlayNum(4);
    dm.setMoviePlayNum(1);
    dm.setMissionProgress(5);
    dm.setMissionReceived(4);
    dm.setLanguageType(9);
}

// Every value at the end of what a file may hold and still load as it stands, but for the
// mission counts: the earlier version saved these past the chain's 17 missions, and the next
// start refuses them (the reloaded rows).
void edges(DataManager& dm) {
    dm.setTutorialState(INT_MAX);
    dm.setLanguageType(8);
    dm.setPopupVersion(INT_MIN);
    dm.setPopupImageVersion(INT_MAX);
    dm.setDisplayedResult(true);
    dm.setMoveNum(1'000'000'000);
    dm.setContinueNum(1'000'000'000);
    dm.setUseSkillNum(1'000'000'000);
    dm.setTotalUseSkillNum(1'000'000'000);
    dm.setSkill5Num(INT_MAX);
    dm.setSkill6Num(-1);
    dm.setSkill8Num(INT_MIN);
    dm.setDiamond(1'000'000'000);
    dm.setMaxKillHp(INT_MAX);
    dm.setMaxAtk(INT_MIN);
    dm.setPlayNum(1'000'000'000);
    dm.setMoviePlayNum(1'000'000'000);
    dm.setMissionProgress(1'000'000'000);
    dm.setMissionReceived(INT_MAX);
    dm.setExp(-cpp_int("10000000000000000000000000000000000000000"));
    dm.addScore(cpp_int("10000000000000000000000000000000000000000"));
    dm.addSkillGauge(1000);
    dm.setCurrentMaxBlueLv(25);
    dm.setCurrentMaxRedLv(206);
    dm.setCurrentMaxYellowLv(6);
    dm.setReviewFlg(1);
    dm.setDisabledPopupAds(-7);
    for (int u = 0; u < DataManager::UNIT_COUNT; ++u) {
        dm.setUnitLv(u, 100);
        dm.changeUnitImageType(u);
        dm.changeUnitImageType(u);
    }
    dm.removeUnit(0);
    dm.addUnit(6);
    dm.addUnit(1);
    dm.addUnit(3);
    for (int i = 0; i < 12; ++i) {
        dm.addKillHistory(i == 5 ? 205 : i + 1);
    }
}

struct Written {
    const char* name;
    std::function<void(DataManager&)> build;
};

// The rows the state hands to the store and the rows the file holds, one "table key=value" a line.
std::string dump(DataManager& dm, const std::string& path) {
    std::ostringstream out;
    for (const keyValue& kv : dm.getSaveData()) {
        out << "state.params " << kv.key << '=' << kv.value << '\n';
    }
    for (const keyValue& kv : dm.getSaveBoardData()) {
        out << "state.board " << kv.key << '=' << kv.value << '\n';
    }
    for (const char* table : {"params", "board"}) {
        for (const keyValue& kv : raw::rows(path, table)) {
            out << "file." << table << ' ' << kv.key << '=' << kv.value << '\n';
        }
    }
    return out.str();
}

std::string readText(const fs::path& path) {
    return raw::readBytes(path.string());
}

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    raw::writeBytes(path.string(), text);
}

// Records the fixture, or compares with it.
void expectFixture(const std::string& name, const std::string& have) {
    const fs::path file = kFixtures / name;
    if (recording()) {
        writeText(file, have);
        return;
    }
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::string want = readText(file);
    if (file.extension() == ".rows") {
        EXPECT_EQ(have, want) << name;
        return;
    }
    EXPECT_EQ(have.size(), want.size()) << name;
    EXPECT_TRUE(have == want) << name << " differs";
}

class GoldenWrite : public SaveTest, public ::testing::WithParamInterface<Written> {};

TEST_P(GoldenWrite, SameStateWritesTheSameFile) {
    WallClock::ScopedFixedClock clock(kNow);
    RandomSource::ScopedSeed seed(20260101u);
    DataManager& dm = state();
    GetParam().build(dm);
    dm.save();
    const std::string name = GetParam().name;
    expectFixture(name + ".sqlite", raw::readBytes(dbPath()));
    expectFixture(name + ".rows", dump(dm, dbPath()));
    // The next start reads it into the same state and leaves the same file (a missing board
    // row is inserted as it is read).
    DataManager& again = restart();
    expectFixture(name + ".reloaded.rows", dump(again, dbPath()));
    expectFixture(name + ".reloaded.sqlite", raw::readBytes(dbPath()));
}

INSTANTIATE_TEST_SUITE_P(States, GoldenWrite,
                         ::testing::Values(Written{"start", [](DataManager& dm) { dm.setTutorialState(23); }},
                                           Written{"midgame", midGame},
                                           // Saved while the panels slide in: one cell has no record yet.
                                           Written{"midturn",
                                                   [](DataManager& dm) {
                                                       midGame(dm);
                                                       dm.removeCardStruct(dm.getBoard().back().gridNo);
                                                   }},
                                           Written{"edges", edges},
                                           Written{"small-board",
                                                   [](DataManager& dm) {
                                                       dm.setTutorialState(23);
                                                       dm.setGrid(3);
                                                       dm.setCurrentMaxRedLv(40);
                                                       dm.initBoard();
                                                   }},
                                           // A second save over the first updates its rows in place.
                                           Written{"resaved",
                                                   [](DataManager& dm) {
                                                       midGame(dm);
                                                       dm.save();
                                                       dm.clearBoard();
                                                       dm.setDiamond(16);
                                                       dm.addScore(77);
                                                   }}),
                         [](const ::testing::TestParamInfo<Written>& info) {
                             std::string n = info.param.name;
                             for (char& c : n) {
                                 c = c == '-' ? '_' : c;
                             }
                             return n;
                         });

struct Read {
    const char* name;
    const char* sql; // run on the mid-game save before it is read
};

class GoldenRead : public SaveTest, public ::testing::WithParamInterface<Read> {};

// Files that the earlier version read: each loads into the same state and
// leaves the same file behind (missing keys inserted), and the save after it
// writes the same file again.
TEST_P(GoldenRead, SameFileLoadsTheSameState) {
    WallClock::ScopedFixedClock clock(kNow);
    const std::string name = std::string("read-") + GetParam().name;
    const fs::path input = kFixtures / (name + ".input.sqlite");
    if (recording()) {
        RandomSource::ScopedSeed seed(20260101u);
        DataManager& dm = state();
        midGame(dm);
        dm.save();
        DataManager::destroyInstance();
        ASSERT_TRUE(raw::exec(dbPath(), GetParam().sql));
        writeText(input, raw::readBytes(dbPath()));
    }
    ASSERT_TRUE(fs::exists(input)) << input;
    raw::writeBytes(dbPath(), readText(input));
    // A board with an empty cell gets its spawn at load.
    RandomSource::ScopedSeed seed(7u);
    DataManager& dm = restart();
    expectFixture(name + ".loaded.sqlite", raw::readBytes(dbPath()));
    expectFixture(name + ".rows", dump(dm, dbPath()));
    dm.setTutorialState(23);
    dm.save();
    expectFixture(name + ".saved.sqlite", raw::readBytes(dbPath()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, GoldenRead,
    ::testing::Values(
        Read{"missing-keys",
             "DELETE FROM params WHERE key IN ('_languageType','_diamond','_grid','_exp',"
             "'_unitLvs_0','_unitImageTypes_5','_unitSlots_1','_currentMaxRedLv','_loginBonusDate')"},
        Read{"refused",
             "UPDATE params SET value = CASE key WHEN '_grid' THEN '4' WHEN '_diamond' THEN '1000000001' "
             "WHEN '_startNum' THEN '-5' WHEN '_currentMaxBlueLv' THEN '26' WHEN '_maxKillLv' THEN '300' "
             "WHEN '_unitLvs_2' THEN '101' WHEN '_unitImageTypes_3' THEN '7' WHEN '_unitSlots_0' THEN '3' "
             "WHEN '_unitSlots_1' THEN '3' WHEN '_unitSlots_2' THEN '9' WHEN '_score' THEN '12abc' "
             "WHEN '_exp' THEN '' WHEN '_skillGauge' THEN '-' ELSE value END"},
        Read{"odd-texts",
             "UPDATE params SET value = CASE key WHEN '_diamond' THEN ' 12' WHEN '_playNum' THEN '+7' "
             "WHEN '_maxAtk' THEN '99999999999' WHEN '_maxKillHp' THEN '-99999999999' WHEN '_moveNum' THEN "
             "'0x10' "
             "WHEN '_languageType' THEN 'abc' WHEN '_highScore' THEN '000123' WHEN '_totalScore' THEN '-0' "
             "WHEN '_unitLvs_0' THEN '0' WHEN '_tutorialState' THEN '3.9' ELSE value END"},
        Read{"duplicate-keys", "INSERT INTO params VALUES ('_diamond','1'),('_grid','3'),('_extra','x')"},
        Read{"no-slots", "UPDATE params SET value='-1' WHERE key LIKE '_unitSlots_%'"},
        Read{"bad-board", "UPDATE board SET value='999' WHERE key='_boardData_lv_3'"},
        Read{"short-board", "DELETE FROM board WHERE key IN ('_boardData_type_24','_boardData_lv_24',"
                            "'_boardData_gridNo_24')"},
        Read{"no-board", "DROP TABLE board"}),
    [](const ::testing::TestParamInfo<Read>& info) {
        std::string n = info.param.name;
        for (char& c : n) {
            c = c == '-' ? '_' : c;
        }
        return n;
    });

} // namespace
