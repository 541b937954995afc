/*
 * Checks that a board and its kill history survive a save and a restart, and what loading does
 * with rows that do not form a full, legal board. A test deals a board, saves it, often edits the
 * rows in the database directly, and then calls restart() to load them into a state. A board cut
 * short by a level "0" or a missing record is filled up with spawns, whereas a value outside the
 * rules drops the board and the history together. The dealt panels are random, so tests compare
 * with a copy taken earlier or force the values they need.
 */
#include "support/SaveTestSupport.h"

#include "rules/RandomSource.h"

#include <algorithm>
#include <set>

namespace {

using BoardSaveTest = SaveTest;

// A board of side 5 with a kill history of three, saved.
DataManager& savedGame(DataManager& dm) {
    dm.setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
    dm.initBoard();
    dm.addKillHistory(4);
    dm.addKillHistory(2);
    dm.addKillHistory(7);
    dm.save();
    return dm;
}

// A set drops repeated cells, so a size of 25 proves that no two panels share one.
std::set<int> cellsOf(const std::vector<CardStruct>& board) {
    std::set<int> cells;
    for (const CardStruct& c : board) {
        cells.insert(c.gridNo);
    }
    return cells;
}

TEST_F(BoardSaveTest, RestoresTheBoardInOrderWithItsKillHistory) {
    const std::vector<CardStruct> saved = savedGame(state()).getBoard();
    ASSERT_EQ(saved.size(), 25u);

    const std::vector<keyValue> rows = raw::rows(dbPath(), "board");
    // 25 records of three rows each make 75, and ten rows for the kill history follow. Three kills
    // fill rows 75 to 77, and the unused rows hold "0", which ends the history on loading.
    ASSERT_EQ(rows.size(), 85u);
    EXPECT_EQ(rows[0].key, "_boardData_type_0");
    EXPECT_EQ(rows[1].key, "_boardData_lv_0");
    EXPECT_EQ(rows[2].key, "_boardData_gridNo_0");
    EXPECT_EQ(rows[2].value, std::to_string(saved[0].gridNo));
    EXPECT_EQ(rows[74].key, "_boardData_gridNo_24");
    EXPECT_EQ(rows[75].key, "_killHistory_0");
    EXPECT_EQ(rows[77].value, "7");
    EXPECT_EQ(rows[78].value, "0");

    DataManager& dm = restart();
    EXPECT_EQ(dm.getBoard(), saved);
    EXPECT_EQ(dm.getKillHistory(), (std::vector<int>{4, 2, 7}));
    EXPECT_EQ(dm.getMaxKillLv(), 7);
}

TEST_F(BoardSaveTest, DealWithoutASaveLeavesNothingToRestore) {
    DataManager& dm = savedGame(state());
    dm.clearBoard();
    dm.initBoard();
    // The new deal is in memory only: until the next save there are no rows, and a restart must
    // not bring back the earlier board.
    EXPECT_TRUE(raw::rows(dbPath(), "board").empty());
    EXPECT_TRUE(restart().getBoard().empty());
}

TEST_F(BoardSaveTest, BoardSavedWhileThePanelsSlideIsCompleted) {
    DataManager& dm = savedGame(state());
    std::vector<CardStruct> sliding = dm.getBoard();
    // This is a copy, since sliding is assigned again below while the removed record is still
    // needed for its cell and level.
    const CardStruct gone = sliding[11];
    dm.removeCardStruct(gone.gridNo);
    sliding = dm.getBoard();
    dm.save();
    ASSERT_EQ(raw::rows(dbPath(), "board").size(), 24u * 3 + 10);

    RandomSource::ScopedSeed seed(5);
    // Removing an enemy counts as a kill of its level, so the expected history depends on the type
    // that was dealt at index 11.
    const std::vector<int> expectedHistory =
        gone.type == CardType::ENEMY ? std::vector<int>{4, 2, 7, gone.lv} : std::vector<int>{4, 2, 7};
    // The first load stores a "0" level row for the missing record; the second start must
    // still see a board that ended, not one stopped by a level "0".
    for (int start = 0; start < 2; ++start) {
        DataManager& again = restart();
        const std::vector<CardStruct> restored = again.getBoard();
        ASSERT_EQ(restored.size(), 25u);
        // The 24 saved records keep their order, and the spawned one comes last, on the cell that
        // was empty.
        EXPECT_TRUE(std::equal(sliding.begin(), sliding.end(), restored.begin()));
        EXPECT_EQ(restored.back().gridNo, gone.gridNo);
        EXPECT_GE(restored.back().lv, 1);
        EXPECT_EQ(cellsOf(restored).size(), 25u);
        EXPECT_EQ(again.getKillHistory(), expectedHistory) << "start " << start;
    }
}

// The restore stops at the level "0" row and leaves the kill history unread; the empty cells are
// filled, since a board with 21 empty cells is a dead game.
TEST_F(BoardSaveTest, LevelZeroAtIndexFourKeepsFourRecordsAndSpawnsTheRest) {
    const std::vector<CardStruct> saved = savedGame(state()).getBoard();
    ASSERT_TRUE(raw::exec(dbPath(), "UPDATE board SET value='0' WHERE key='_boardData_lv_4'"));

    DataManager& dm = restart();
    const std::vector<CardStruct> restored = dm.getBoard();
    ASSERT_EQ(restored.size(), 25u);
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 4, restored.begin()));
    EXPECT_EQ(cellsOf(restored).size(), 25u);
    EXPECT_TRUE(dm.getKillHistory().empty());
    for (std::size_t i = 4; i < restored.size(); ++i) {
        EXPECT_EQ(restored[i].lv, 1) << "a spawn with no kill history is a level-1 panel";
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The sql may hold several statements.
struct BadRecord {
    const char* name;
    const char* sql;
};

// SaveTest already brings the test base class, so only the parameter interface is added.
// TestWithParam would bring that base in a second time.
class BoardSaveRefusal : public SaveTest, public ::testing::WithParamInterface<BadRecord> {};

// A record no board can hold drops the whole board; the next deal starts over.
TEST_P(BoardSaveRefusal, NoBoardIsRestored) {
    savedGame(state());
    // The edit reaches only the database. The running state still holds the good board, so the
    // restart is what puts the rows to the test.
    ASSERT_TRUE(raw::exec(dbPath(), GetParam().sql));
    DataManager& dm = restart();
    EXPECT_TRUE(dm.getBoard().empty());
    EXPECT_TRUE(dm.getKillHistory().empty());
    dm.initBoard();
    EXPECT_EQ(dm.getBoard().size(), 25u);
}

// With side 5, cells run from 0 to 24 and types from 0 to 2, for weapon, skill and enemy. The
// level cases set the type first because the dealt one is random, and several go one past a limit:
// skill 7, weapon 26, enemy 207, kill 206. The last case shows that a short board is still checked
// for repeated cells before it is filled.
INSTANTIATE_TEST_SUITE_P(
    Records, BoardSaveRefusal,
    ::testing::Values(
        BadRecord{"TypeThree", "UPDATE board SET value='3' WHERE key='_boardData_type_2'"},
        BadRecord{"TypeNegative", "UPDATE board SET value='-1' WHERE key='_boardData_type_0'"},
        BadRecord{"LevelNegative", "UPDATE board SET value='-4' WHERE key='_boardData_lv_9'"},
        BadRecord{"CellPastTheBoard", "UPDATE board SET value='25' WHERE key='_boardData_gridNo_3'"},
        BadRecord{"CellNegative", "UPDATE board SET value='-1' WHERE key='_boardData_gridNo_3'"},
        BadRecord{"CellTwice", "UPDATE board SET value=(SELECT value FROM board WHERE "
                               "key='_boardData_gridNo_0') WHERE key='_boardData_gridNo_1'"},
        // Levels past what the rules can build: a skill gain of 3.5^567 once ended the game.
        BadRecord{"SkillPastLevelSix", "UPDATE board SET value='1' WHERE key='_boardData_type_2';"
                                       "UPDATE board SET value='7' WHERE key='_boardData_lv_2'"},
        BadRecord{"SkillAtLevel567", "UPDATE board SET value='1' WHERE key='_boardData_type_2';"
                                     "UPDATE board SET value='567' WHERE key='_boardData_lv_2'"},
        BadRecord{"WeaponPastTheCellCount", "UPDATE board SET value='0' WHERE key='_boardData_type_2';"
                                            "UPDATE board SET value='26' WHERE key='_boardData_lv_2'"},
        BadRecord{"EnemyPastTheLastSpawn", "UPDATE board SET value='2' WHERE key='_boardData_type_2';"
                                           "UPDATE board SET value='207' WHERE key='_boardData_lv_2'"},
        BadRecord{"KillPastTheStrongestWeapon", "UPDATE board SET value='206' WHERE key='_killHistory_1'"},
        BadRecord{"CellTwiceWhileSliding", "UPDATE board SET value='0' WHERE key='_boardData_lv_24';"
                                           "UPDATE board SET value=(SELECT value FROM board WHERE "
                                           "key='_boardData_gridNo_0') WHERE key='_boardData_gridNo_1'"}),
    [](const ::testing::TestParamInfo<BadRecord>& info) { return std::string(info.param.name); });

// These are the highest accepted values, each one below a refused value above: weapon 25, skill 6,
// enemy 206 and kill 205. A limit drawn too tight would lose a legal game.
TEST_F(BoardSaveTest, LevelsAtTheBoundsOfTheRulesLoad) {
    savedGame(state());
    ASSERT_TRUE(raw::exec(dbPath(), "UPDATE board SET value='0' WHERE key='_boardData_type_0';"
                                    "UPDATE board SET value='25' WHERE key='_boardData_lv_0';"
                                    "UPDATE board SET value='1' WHERE key='_boardData_type_1';"
                                    "UPDATE board SET value='6' WHERE key='_boardData_lv_1';"
                                    "UPDATE board SET value='2' WHERE key='_boardData_type_2';"
                                    "UPDATE board SET value='206' WHERE key='_boardData_lv_2';"
                                    "UPDATE board SET value='205' WHERE key='_killHistory_1'"));
    DataManager& dm = restart();
    const std::vector<CardStruct> board = dm.getBoard();
    ASSERT_EQ(board.size(), 25u);
    EXPECT_EQ(board[0].lv, 25);
    EXPECT_EQ(board[1].lv, 6);
    EXPECT_EQ(board[2].lv, 206);
    EXPECT_EQ(dm.getKillHistory(), (std::vector<int>{4, 205, 7}));
}

TEST_F(BoardSaveTest, TutorialSideBoardRoundTrips) {
    DataManager& dm = state();
    dm.setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
    // The side must be set before the deal, which fills the board to that size. A new state has
    // side 5, so reading 3 after the restart shows that the side was stored as well.
    dm.setGrid(3);
    dm.initBoard();
    const std::vector<CardStruct> saved = dm.getBoard();
    dm.save();
    DataManager& again = restart();
    EXPECT_EQ(again.getGrid(), 3);
    EXPECT_EQ(again.getBoard(), saved);
}

} // namespace
