#include "support/SaveTestSupport.h"

#include "BuildConfig.h"
#include "state/BigInt.h"
#include "state/SaveDb.h"
#include "state/WallClock.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// A state far from every start value, so a field that is not saved or not
// loaded shows up in the comparison.
void fillEveryField(DataManager& dm) {
    // Has to lie past the tutorial, or the save() that follows in the caller would leave the file
    // as it was.
    dm.setTutorialState(30);
    dm.setLanguageType(9);
    dm.incStartNum();
    dm.incStartNum();
    dm.setPopupVersion(3);
    dm.setPopupImageVersion(4);
    dm.setDisplayedResult(true);
    // Two calls leave the current count at 40 and the record at 41, so a load that mixed up the
    // two fields would show.
    dm.setMoveNum(41);
    dm.setMoveNum(40);
    dm.setContinueNum(2);
    dm.setUseSkillNum(5);
    dm.setTotalUseSkillNum(77);
    dm.setSkill5Num(1);
    dm.setSkill6Num(2);
    dm.setSkill8Num(3);
    dm.setDiamond(1234);
    dm.setMaxKillHp(999);
    dm.setMaxAtk(555);
    dm.setPlayNum(12);
    dm.setMoviePlayNum(1);
    // Negative and beyond 64 bits, so both the sign and the full length must survive the trip
    // through text.
    dm.setExp(cpp_int("-98765432109876543210"));
    // The three levels must stay within what the loader accepts for each colour (25 for blue, 206
    // for red, 6 for yellow); a higher one would come back as 1 and fail the comparison.
    dm.setCurrentMaxBlueLv(7);
    dm.setCurrentMaxRedLv(8);
    dm.setCurrentMaxYellowLv(4);
    dm.setReviewFlg(1);
    dm.setDisabledPopupAds(1);
    dm.setMissionProgress(6);
    dm.setMissionReceived(5);
    dm.setUnitLv(3, 100);
    dm.setUnitLv(6, 42);
    dm.changeUnitImageType(3);
    dm.addUnit(3);
    dm.receiveLoginBonus();
    dm.startMovieDiamondWaitTime();
    // The score of 10^30 also becomes the high score, and the kill of level 9 below also sets the
    // highest kill level. The restart test relies on both.
    dm.addScore(cpp_int("1000000000000000000000000000000"));
    dm.addSkillGauge(640);
    dm.clearBoard();
    dm.initBoard();
    dm.addKillHistory(3);
    dm.addKillHistory(9);
}

// The sizes are asserted first because the loop indexes both lists by the length of the first.
// Order counts too: the same rows in another order are a failure.
void expectSameRows(const std::vector<keyValue>& a, const std::vector<keyValue>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].key, b[i].key) << i;
        EXPECT_EQ(a[i].value, b[i].value) << a[i].key;
    }
}

using StoreTest = SaveTest;

TEST_F(StoreTest, FirstStartCreatesTheFileWithEveryStartValue) {
    DataManager& dm = state();
    const std::vector<keyValue> params = raw::rows(dbPath(), "params");
    // 36 single keys come first (0 to 35), then a level and an image type for each of 7 units (14
    // rows), then 3 slots: 36 + 14 + 3 = 53. A new saved field changes this sum and may shift the
    // positions checked below.
    ASSERT_EQ(params.size(), 53u);
    // The order in which load() reads, and so inserts, the keys.
    EXPECT_EQ(params.front().key, "_startNum");
    EXPECT_EQ(params[35].key, "_languageType");
    EXPECT_EQ(params[36].key, "_unitLvs_0");
    EXPECT_EQ(params[37].key, "_unitImageTypes_0");
    EXPECT_EQ(params.back().key, "_unitSlots_2");
    EXPECT_EQ(raw::value(dbPath(), "params", "_grid"), "5");
    EXPECT_EQ(raw::value(dbPath(), "params", "_currentMaxRedLv"), "1");
    // The file holds -1 for the first slot while getUnitSlot(0) below gives 0. The unit is put in
    // when the load finds all slots empty, and that correction stays in memory until a save.
    EXPECT_EQ(raw::value(dbPath(), "params", "_unitSlots_0"), "-1");

    EXPECT_EQ(dm.getGrid(), 5);
    EXPECT_EQ(dm.getLanguageType(), 1);
    EXPECT_EQ(dm.getUnitLv(0), 1);
    EXPECT_EQ(dm.getUnitLv(1), 0);
    EXPECT_EQ(dm.getUnitSlot(0), 0);
    EXPECT_EQ(dm.getUnitSlot(1), -1);
    EXPECT_EQ(dm.getCurrentMaxBlueLv(), 1);
    EXPECT_EQ(dm.getHighScore(), 0);
    EXPECT_FALSE(dm.getTutorialEndFlg());
    EXPECT_TRUE(dm.getBoard().empty());
    EXPECT_EQ(files(), std::vector<std::string>{"data.sqlite"});
}

TEST_F(StoreTest, FileIsEncryptedAndKeepsTheSchemaText) {
    DataManager& dm = finishedTutorial();
    dm.initBoard();
    dm.save();

    const std::string bytes = raw::readBytes(dbPath());
    ASSERT_GE(bytes.size(), 1024u);
    // An unencrypted SQLite file starts with this text. The search for a key name below covers the
    // other pages, where the rows would otherwise be legible.
    EXPECT_NE(bytes.compare(0, 15, "SQLite format 3"), 0);
    EXPECT_EQ(bytes.find("_diamond"), std::string::npos) << "page contents in clear";
    EXPECT_TRUE(raw::column(dbPath(), "SELECT count(*) FROM params", "").empty())
        << "readable without the key";

    const std::vector<std::string> schema =
        raw::column(dbPath(), "SELECT sql FROM sqlite_master ORDER BY name");
    ASSERT_EQ(schema.size(), 2u);
    // SQLite keeps the CREATE statement as it was typed, so the tabs and spaces are part of the
    // expected value. Reformatting the statement in the code would fail here although the table
    // would work the same.
    EXPECT_EQ(schema[0], "CREATE TABLE board (key  \t\tTEXT    \tNOT NULL,value\tTEXT NOT NULL)");
    EXPECT_EQ(schema[1], "CREATE TABLE params (key  \t\tTEXT    \tNOT NULL,value\tTEXT NOT NULL)");
}

TEST_F(StoreTest, DebianSqliteCannotReadTheFile) {
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "the sqlite3 command is not installed";
    }
    finishedTutorial().save();
    const std::string out = dir_ + "cli.txt";
    // Standard output is redirected before standard error joins it, so the error message ends up
    // in the file that is read below.
    const std::string cmd = "sqlite3 '" + dbPath() + "' 'SELECT count(*) FROM params;' >'" + out + "' 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_NE(raw::readBytes(out).find("file is not a database"), std::string::npos) << raw::readBytes(out);
}

TEST_F(StoreTest, DefaultCipherIsTheAes128PageCodec) {
    // The value -1 asks for the current setting and changes nothing.
    const int def = sqlite3mc_config(nullptr, "default:cipher", -1);
    EXPECT_EQ(def, sqlite3mc_cipher_index("aes128cbc"));
    EXPECT_STREQ(sqlite3mc_cipher_name(def), "aes128cbc");
}

// Bytes 16 to 23 of page 1 as the newer layout of the codec leaves them in every save:
// page size 4096, format versions 1 and 1, no reserved bytes, payload fractions 64, 32, 32.
const std::string kClearHeaderBytes("\x10\x00\x01\x01\x00\x40\x20\x20", 8);

// A save file made straight through the cipher's C API, in the original layout (legacy 1) or the newer one.
void writeOutsideTheGame(const std::string& path, int legacy, const char* rows) {
    // The layout has to be configured before sqlite3_key(), which sets up the codec from the
    // parameters in force at that moment. Only the params table is made, so a test that loads this
    // file also shows that a missing board table does not count as damage. The rows argument is
    // pasted into the SQL as it is and must be a complete list of value tuples.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3mc_config_cipher(db, "aes128cbc", "legacy", legacy), legacy);
    ASSERT_EQ(sqlite3_key(db, build_config::kDbPassphrase, 16), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, save_db::kCreateParams, nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, (std::string("INSERT INTO params VALUES ") + rows).c_str(), nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// A value read by a client that knows only the original layout: keyed with legacy 1, the
// codec deciphers all of page 1 and finds no database in a file of the newer layout.
std::string readInTheOriginalLayout(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    // Returned for each kind of failure alike: no file, a wrong layout or key, no params table or
    // no such row.
    std::string value = "<unreadable>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3mc_config_cipher(db, "aes128cbc", "legacy", 1) == 1 &&
        sqlite3_key(db, build_config::kDbPassphrase, 16) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // A wrong key or layout shows up here and not in sqlite3_key(), which does not read the
        // file. Preparing the statement needs the schema, and so page 1.
        if (sqlite3_prepare_v2(db, "SELECT value FROM params WHERE key=?", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                // The text belongs to the statement, so it is copied into the string before the
                // statement is finalized.
                value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            }
        }
        // The statement must go before the connection, since sqlite3_close() refuses to close
        // while one is open. Finalizing a null statement does nothing, which covers a failed
        // prepare.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

TEST_F(StoreTest, NewFileIsWrittenInTheOriginalLayout) {
    DataManager& dm = finishedTutorial();
    dm.setDiamond(4321);
    dm.initBoard();
    dm.save();
    // The original layout enciphers these eight bytes with the rest of page 1, so they must not
    // show their plain values.
    EXPECT_NE(raw::readBytes(dbPath()).substr(16, 8), kClearHeaderBytes);
    EXPECT_EQ(readInTheOriginalLayout(dbPath(), "_diamond"), "4321");
}

struct OutsideFile {
    const char* name;
    int legacy;
};

class StoreOutsideFile : public SaveTest, public ::testing::WithParamInterface<OutsideFile> {};

// A file in either layout loads; the game's save leaves it in the original layout, so that a
// player's file keeps the layout it came in and one from an earlier build goes back to it.
TEST_P(StoreOutsideFile, LoadsAndIsSavedInTheOriginalLayout) {
    // State 40 is past the tutorial, so the save() below really writes instead of returning early.
    writeOutsideTheGame(dbPath(), GetParam().legacy, "('_diamond','4321'),('_tutorialState','40')");
    // Confirms that the fixture made the layout it was asked for: the clear bytes must be present
    // with legacy 0 and absent with legacy 1. Otherwise both cases could be testing the same kind
    // of file.
    ASSERT_EQ(raw::readBytes(dbPath()).substr(16, 8) == kClearHeaderBytes, GetParam().legacy == 0);

    DataManager& dm = state();
    EXPECT_EQ(dm.getDiamond(), 4321);
    EXPECT_TRUE(dm.getTutorialEndFlg());
    dm.setDiamond(4322);
    dm.initBoard();
    dm.save();
    EXPECT_EQ(files(), std::vector<std::string>{"data.sqlite"});
    EXPECT_NE(raw::readBytes(dbPath()).substr(16, 8), kClearHeaderBytes);
    EXPECT_EQ(readInTheOriginalLayout(dbPath(), "_diamond"), "4322");
    EXPECT_EQ(restart().getDiamond(), 4322);
    EXPECT_EQ(raw::column(dbPath(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

INSTANTIATE_TEST_SUITE_P(Layouts, StoreOutsideFile,
                         ::testing::Values(OutsideFile{"Original", 1}, OutsideFile{"Newer", 0}),
                         [](const ::testing::TestParamInfo<OutsideFile>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StoreTest, EveryFieldSurvivesARestart) {
    DataManager& dm = state();
    fillEveryField(dm);
    // Taken before the save, so the restarted state is compared with what was in memory and not
    // with what save() may have left there.
    const std::vector<keyValue> params = dm.getSaveData();
    const std::vector<keyValue> boardRows = dm.getSaveBoardData();
    const std::vector<CardStruct> board = dm.getBoard();
    dm.save();

    DataManager& again = restart();
    expectSameRows(again.getSaveData(), params);
    expectSameRows(again.getSaveBoardData(), boardRows);
    EXPECT_EQ(again.getBoard(), board);
    EXPECT_EQ(again.getKillHistory(), (std::vector<int>{3, 9}));
    EXPECT_EQ(again.getMaxKillLv(), 9);
    EXPECT_EQ(again.getHighScore(), cpp_int("1000000000000000000000000000000"));
    // Big numbers are stored as decimal text, here a 1 and thirty zeros, with no exponent or
    // shortening.
    EXPECT_EQ(raw::value(dbPath(), "params", "_highScore"), "1" + std::string(30, '0'));
    EXPECT_EQ(raw::rows(dbPath(), "params").size(), 53u) << "an update, not a second row";
}

TEST_F(StoreTest, SaveDuringTheTutorialLeavesTheFileUntouched) {
    DataManager& dm = state();
    const std::string before = raw::readBytes(dbPath());
    // The last state that still counts as the tutorial. The file exists by now, because state()
    // has created it, so the comparison covers a save that would change it as well as one that
    // would add a journal.
    dm.setTutorialState(DataManager::TUTORIAL_LAST_STATE);
    dm.setDiamond(50);
    dm.initTutorialBoard();
    dm.save();
    EXPECT_EQ(raw::readBytes(dbPath()), before);
    EXPECT_EQ(files(), std::vector<std::string>{"data.sqlite"});
}

TEST_F(StoreTest, StateWithoutAStoreNeverWritesTheSaveFile) {
    std::unique_ptr<DataManager> dm = DataManager::createWithoutStore();
    // Past the tutorial on purpose: with a lower state the save would be skipped for that reason,
    // and the test would say nothing about the absent store.
    dm->setTutorialState(23);
    dm->setDiamond(50);
    dm->save();
    EXPECT_TRUE(files().empty());
}

TEST_F(StoreTest, DeletedKeyComesBackWithTheCurrentValue) {
    DataManager& dm = finishedTutorial();
    // The row vanishes behind the back of the running state, which has already loaded it. save()
    // therefore cannot rely on an update alone; where no row matches the key, it has to insert
    // one.
    ASSERT_TRUE(raw::exec(dbPath(), "DELETE FROM params WHERE key='_diamond'"));
    dm.setDiamond(77);
    dm.save();
    EXPECT_EQ(raw::value(dbPath(), "params", "_diamond"), "77");
    EXPECT_EQ(raw::rows(dbPath(), "params").size(), 53u);
}

TEST_F(StoreTest, AllSlotsEmptyPutsTheFirstUnitInTheFirstSlot) {
    state();
    // In LIKE an underscore matches any single character, but the pattern still picks out just the
    // three slot rows.
    ASSERT_TRUE(raw::exec(dbPath(), "UPDATE params SET value='-1' WHERE key LIKE '_unitSlots_%'"));
    DataManager& dm = restart();
    EXPECT_EQ(dm.getUnitSlot(0), 0);
    EXPECT_EQ(dm.getUnitSlot(1), -1);
    EXPECT_EQ(dm.getUnitSlot(2), -1);
}

struct Tampered {
    const char* key;
    const char* stored;
    const char* expected; // the field read back through getSaveData()
};

class StoreRefusal : public SaveTest, public ::testing::WithParamInterface<Tampered> {};

// Values the game would index with or divide by come back as start values;
// the rest of the file still loads.
TEST_P(StoreRefusal, UnusableValueLoadsAsItsStartValue) {
    const Tampered t = GetParam();
    DataManager& dm = finishedTutorial();
    // A value the tampering never touches. If it comes back as 808, the bad row was replaced on
    // its own and the rest of the file was kept.
    dm.setMaxAtk(808);
    dm.setUnitLv(2, 5);
    dm.addUnit(2);
    dm.save();
    const std::string sql =
        std::string("UPDATE params SET value='") + t.stored + "' WHERE key='" + t.key + "'";
    ASSERT_TRUE(raw::exec(dbPath(), sql));

    DataManager& again = restart();
    // Stays in place if the key is absent from the save data, so a misspelt key in the table fails
    // instead of passing unnoticed.
    std::string loaded = "<missing>";
    for (const keyValue& kv : again.getSaveData()) {
        if (kv.key == t.key) {
            loaded = kv.value;
        }
    }
    EXPECT_EQ(loaded, t.expected);
    EXPECT_EQ(again.getMaxAtk(), 808);
    EXPECT_EQ(files(), std::vector<std::string>{"data.sqlite"});
}

// Many rows come in pairs around a limit: level 100 is kept and 101 refused, image type 2 kept and
// 3 refused. The fallback is the field's own start value, so a bad level gives 1 for unit 0 but 0
// for unit 4. Slot 1 also refuses unit 0, which slot 0 already holds. Big numbers are normalised,
// so 0099 becomes 99, while trailing letters refuse the whole text. The largest int, 2147483647,
// is refused for _playNum although it fits the type.
INSTANTIATE_TEST_SUITE_P(
    Fields, StoreRefusal,
    ::testing::Values(Tampered{"_grid", "4", "5"}, Tampered{"_grid", "0", "5"}, Tampered{"_grid", "", "5"},
                      Tampered{"_grid", "3", "3"}, Tampered{"_unitLvs_0", "-1", "1"},
                      Tampered{"_unitLvs_4", "101", "0"}, Tampered{"_unitLvs_4", "100", "100"},
                      Tampered{"_unitImageTypes_1", "3", "0"}, Tampered{"_unitImageTypes_1", "2", "2"},
                      Tampered{"_unitSlots_1", "7", "-1"}, Tampered{"_unitSlots_1", "-2", "-1"},
                      Tampered{"_unitSlots_1", "0", "-1"}, Tampered{"_unitSlots_1", "6", "6"},
                      Tampered{"_score", "12abc", "0"}, Tampered{"_exp", "", "0"},
                      Tampered{"_exp", "0099", "99"}, Tampered{"_score", "-0012", "-12"},
                      Tampered{"_highScore", "000", "0"}, Tampered{"_diamond", "99999999999999", "0"},
                      Tampered{"_diamond", "1000000000", "1000000000"},
                      Tampered{"_playNum", "2147483647", "0"}, Tampered{"_moveNum", "-3", "0"},
                      Tampered{"_playNum", "x7", "0"},
                      // A stored empty text is a readable row: the integer read gives 0.
                      Tampered{"_languageType", "", "0"},
                      // Levels past what the rules can reach on a side-5 board.
                      Tampered{"_currentMaxBlueLv", "26", "1"}, Tampered{"_currentMaxBlueLv", "25", "25"},
                      Tampered{"_currentMaxYellowLv", "7", "1"}, Tampered{"_currentMaxYellowLv", "", "1"},
                      Tampered{"_currentMaxRedLv", "207", "1"}, Tampered{"_currentMaxRedLv", "206", "206"},
                      Tampered{"_maxKillLv", "206", "0"}, Tampered{"_maxKillLv", "-5", "0"},
                      Tampered{"_maxKillLv", "205", "205"}));

struct MissionCounts {
    const char* progress; // as stored
    const char* received;
    int wantProgress; // as loaded
    int wantReceived;
};

class StoreMissionCounts : public SaveTest, public ::testing::WithParamInterface<MissionCounts> {};

// The chain has 17 missions and never restarts: a load keeps the counts a real game can
// reach (no more met than exist, no more paid than met) and refuses the rest to 0, so a
// changed file neither skips the chain nor pays its rewards again and again.
TEST_P(StoreMissionCounts, LoadKeepsWhatTheChainAllows) {
    const MissionCounts c = GetParam();
    DataManager& dm = finishedTutorial();
    dm.setDiamond(321);
    dm.save();
    ASSERT_TRUE(raw::exec(dbPath(), std::string("UPDATE params SET value = CASE key WHEN '_missionProgress' THEN '") +
                                        c.progress + "' WHEN '_missionReceived' THEN '" + c.received +
                                        "' ELSE value END"));
    DataManager& again = restart();
    EXPECT_EQ(again.getMissionProgress(), c.wantProgress);
    EXPECT_EQ(again.getMissionReceived(), c.wantReceived);
    EXPECT_EQ(again.getDiamond(), 321);
}

INSTANTIATE_TEST_SUITE_P(Counts, StoreMissionCounts,
                         ::testing::Values(MissionCounts{"6", "5", 6, 5}, MissionCounts{"17", "17", 17, 17},
                                           MissionCounts{"17", "0", 17, 0}, MissionCounts{"5", "5", 5, 5},
                                           // More paid than met, or a negative count that would pay forever.
                                           MissionCounts{"5", "6", 5, 0}, MissionCounts{"5", "-1", 5, 0},
                                           MissionCounts{"5", "2147483647", 5, 0},
                                           // More met than exist: the paid count goes with it.
                                           MissionCounts{"18", "3", 0, 0},
                                           MissionCounts{"1000000000", "17", 0, 0},
                                           MissionCounts{"-1", "0", 0, 0}));

// A changed file may hold any text in a row, such as a list of every mission number in place
// of the count: a text longer than any the game writes is refused unread (a load holds no
// more than 4 kB of a row), and the rest of the file loads as it was.
TEST_F(StoreTest, TextLongerThanAnyTheGameWritesIsRefusedUnread) {
    struct Case {
        const char* sql; // the stored text of _missionReceived
        int loaded;
    };
    const Case cases[] = {
        {"printf('%-4096s', '4')", 4},                                   // as long as a text may be
        {"printf('%-4097s', '4')", 0},                                   // one byte longer
        {"'4,' || replace(hex(zeroblob(4000000)), '00', '5,')", 0},      // 8 MB of mission numbers
    };
    for (const Case& c : cases) {
        DataManager& dm = finishedTutorial();
        dm.setMissionProgress(6);
        dm.setMissionReceived(5);
        dm.setDiamond(1234);
        dm.save();
        ASSERT_TRUE(raw::exec(dbPath(), std::string("UPDATE params SET value = ") + c.sql +
                                            " WHERE key='_missionReceived'"));
        ::testing::internal::CaptureStderr();
        DataManager& again = restart();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(again.getMissionReceived(), c.loaded) << c.sql;
        EXPECT_EQ(again.getMissionProgress(), 6) << c.sql;
        EXPECT_EQ(again.getDiamond(), 1234) << c.sql;
        EXPECT_EQ(said.find("_missionReceived") != std::string::npos, c.loaded == 0) << said;
        // The next save writes the count over the text.
        again.save();
        EXPECT_EQ(raw::value(dbPath(), "params", "_missionReceived"), std::to_string(c.loaded)) << c.sql;
        DataManager::destroyInstance();
        std::filesystem::remove(dbPath());
    }
}

struct Unreadable {
    const char* name;
    void (*damage)(const std::string& path);
};

class StoreUnreadable : public SaveTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(StoreUnreadable, StartsAfreshAndKeepsTheFileAside) {
    {
        DataManager& dm = finishedTutorial();
        dm.setDiamond(500);
        dm.setGrid(5);
        dm.initBoard();
        dm.save();
    }
    // The damage functions below replace, cut or alter the file, so the shared state must have let
    // go of it first.
    DataManager::destroyInstance();
    GetParam().damage(dbPath());
    const std::string damaged = raw::readBytes(dbPath());

    // The name of the file put aside ends in the clock's whole seconds, so a fixed clock makes
    // that name predictable.
    WallClock::ScopedFixedClock clock(1767225600.0);
    DataManager& dm = state();
    EXPECT_EQ(dm.getGrid(), 5);
    EXPECT_EQ(dm.getUnitLv(0), 1);
    EXPECT_EQ(dm.getUnitSlot(0), 0);
    EXPECT_FALSE(dm.getTutorialEndFlg());
    EXPECT_EQ(dm.getCurrentMaxRedLv(), 1);
    EXPECT_TRUE(dm.getBoard().empty());
    ASSERT_EQ(files(), (std::vector<std::string>{"data.sqlite", "data.sqlite.damaged-1767225600"}));
    EXPECT_EQ(raw::readBytes(dir_ + "data.sqlite.damaged-1767225600"), damaged);

    // The fresh file is the encrypted save from now on.
    dm.setTutorialState(23);
    dm.setDiamond(9);
    dm.save();
    EXPECT_EQ(raw::value(dbPath(), "params", "_diamond"), "9");
    EXPECT_EQ(restart().getDiamond(), 9);
    // Still two files: the restart accepted the new save and put nothing more aside.
    EXPECT_EQ(files().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoreUnreadable,
    ::testing::Values(
        Unreadable{"WrongKey",
                   [](const std::string& path) {
                       // The old file has to go first, since it could not be opened with the other
                       // key to create the table.
                       std::filesystem::remove(path);
                       ASSERT_TRUE(raw::exec(path, save_db::kCreateParams, "another-key-0123"));
                       ASSERT_TRUE(
                           raw::exec(path, "INSERT INTO params VALUES ('_diamond','1')", "another-key-0123"));
                   }},
        Unreadable{"Truncated",
                   [](const std::string& path) {
                       // With three pages of 4096 bytes this leaves 12288 / 2 + 100 = 6244 bytes,
                       // which ends inside page 2 and not on a page boundary.
                       std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 100);
                   }},
        Unreadable{"NotADatabase",
                   [](const std::string& path) { raw::writeBytes(path, std::string(3000, 'x')); }},
        Unreadable{"Plain",
                   [](const std::string& path) {
                       std::filesystem::remove(path);
                       ASSERT_TRUE(raw::exec(path, save_db::kCreateParams, ""));
                   }},
        Unreadable{"NoParamsTable",
                   [](const std::string& path) { ASSERT_TRUE(raw::exec(path, "DROP TABLE params")); }}),
    [](const ::testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

// Errors that pass by themselves leave the file alone; any other one would fail at every
// start, so the file counts as damaged.
TEST(SaveDbErrors, OnlyErrorsThatCanPassLeaveTheFileAlone) {
    // The lists mix primary and extended codes on purpose. SQLITE_IOERR_READ is 266, that is 10
    // (SQLITE_IOERR) in the low byte plus 1 × 256, so a comparison with the primary codes alone
    // would miss it.
    for (int rc : {SQLITE_BUSY, SQLITE_LOCKED, SQLITE_NOMEM, SQLITE_IOERR_READ, SQLITE_CANTOPEN,
                   SQLITE_CANTOPEN_ISDIR, SQLITE_READONLY, SQLITE_FULL}) {
        EXPECT_TRUE(save_db::isPassingError(rc)) << sqlite3_errstr(rc);
    }
    for (int rc : {SQLITE_ERROR, SQLITE_TOOBIG, SQLITE_NOTADB, SQLITE_CORRUPT, SQLITE_CORRUPT_INDEX,
                   SQLITE_FORMAT, SQLITE_RANGE, SQLITE_MISMATCH, SQLITE_INTERNAL, SQLITE_NOLFS}) {
        EXPECT_FALSE(save_db::isPassingError(rc)) << sqlite3_errstr(rc);
    }
}

// The schema format field past what SQLite knows: "unsupported file format" at every open.
void setSchemaFormatFive(std::string& bytes) {
    // The length is given explicitly because a string built from the literal alone would end at
    // its first zero byte.
    bytes.replace(44, 4, std::string("\0\0\0\x05", 4));
}

// Builds SQLite's variable-length integer from the back: seven bits a byte, highest first, with
// the top bit set on all but the last. For 300, the low seven bits give 0x2c and the remaining 2
// becomes 0x82, so the result is 82 2c. The separate nine-byte form for values above 56 bits is
// not covered; the values used here stay far below that.
std::string varint(std::uint64_t v) {
    std::string out(1, static_cast<char>(v & 0x7f));
    for (v >>= 7; v != 0; v >>= 7) {
        out.insert(out.begin(), static_cast<char>((v & 0x7f) | 0x80));
    }
    return out;
}

// SQLite stores its numbers high byte first. The casts to unsigned char matter where char is
// signed: a byte such as 0xf0 would otherwise turn negative and spoil the upper bits.
std::uint16_t get16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]));
}

void put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v & 0xff);
}

// One more schema row on page 1 whose SQL text claims to be past the 10^9-byte limit, on
// overflow pages: reading the schema fails with "string or blob too big" at every open.
void addSchemaRowPastTheLengthLimit(std::string& bytes) {
    const std::size_t page = 100; // the b-tree header of page 1 follows the file header
    // 0x0d marks a leaf page of a table. The edits below assume that the whole schema sits on this
    // one page.
    ASSERT_EQ(bytes[page], '\x0d');
    // 4092 × 244380 + 471 bytes of text make a payload whose local part is the minimum, 489 bytes.
    const std::uint64_t length = 4092ull * 244380 + 471;
    // The column types of a schema row. A text of n bytes has type 2n + 13, so 23 is the five
    // letters of "table" and 15 a single letter; type 1 is a one-byte integer, the root page. The
    // last is the SQL text with its claimed length of 1000003431 bytes.
    const std::string types = varint(23) + varint(15) + varint(15) + varint(1) + varint(2 * length + 13);
    std::string local = varint(types.size() + 1) + types + "table" + "x" + "x" + std::string(1, '\x03');
    // The header and short columns take 18 bytes, so the payload is 1000003449. Less the 489 local
    // bytes, that leaves exactly 244380 overflow pages of 4092 bytes, which is why SQLite keeps
    // just the minimum on the page.
    const std::uint64_t payload = local.size() + length;
    local.resize(489, ' ');
    // A cell is the payload size, the row id, the local bytes and the number of the first overflow
    // page. Row id 100 is above those of the two real tables, so the new cell can go last without
    // breaking the order of the page.
    const std::string cell = varint(payload) + varint(100) + local + std::string("\0\0\0\x03", 4);
    const std::uint16_t cells = get16(bytes, page + 3);
    // Cell contents grow downwards from the end of the page, while the pointers to them grow
    // upwards after the 8-byte header. The new cell goes just below the lowest one, its pointer
    // goes after the last, and then the count and the start of the contents are updated to match.
    const std::uint16_t at = static_cast<std::uint16_t>(get16(bytes, page + 5) - cell.size());
    bytes.replace(at, cell.size(), cell);
    put16(bytes, page + 8 + 2 * cells, at);
    put16(bytes, page + 3, static_cast<std::uint16_t>(cells + 1));
    put16(bytes, page + 5, at);
}

struct PermanentError {
    const char* name;
    void (*damage)(std::string& bytes);
    int code; // what SQLite gives when it reads the schema
};

class StorePermanentError : public SaveTest, public ::testing::WithParamInterface<PermanentError> {};

// An error that no retry mends is damage: the file is kept aside as it is and a fresh save starts.
TEST_P(StorePermanentError, FileIsKeptAsideAndAFreshSaveStarts) {
    // Must come before finishedTutorial(), which creates the file.
    save_db::setPassphraseForTesting(""); // plain pages, so the fixture can edit them
    {
        DataManager& dm = finishedTutorial();
        dm.setDiamond(500);
        dm.save();
    }
    DataManager::destroyInstance();
    std::string bytes = raw::readBytes(dbPath());
    GetParam().damage(bytes);
    raw::writeBytes(dbPath(), bytes);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        // sqlite3_open() does not read the schema, so the error appears at the first prepare. This
        // proves that the edit causes the intended error before the game's own handling is tested.
        EXPECT_EQ(sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr), GetParam().code)
            << sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    WallClock::ScopedFixedClock clock(1767225600.0);
    DataManager& dm = state();
    EXPECT_FALSE(dm.getTutorialEndFlg());
    ASSERT_EQ(files(), (std::vector<std::string>{"data.sqlite", "data.sqlite.damaged-1767225600"}));
    EXPECT_EQ(raw::readBytes(dir_ + "data.sqlite.damaged-1767225600"), bytes);
    dm.setTutorialState(23);
    dm.setDiamond(9);
    dm.save();
    EXPECT_EQ(restart().getDiamond(), 9);
}

INSTANTIATE_TEST_SUITE_P(Files, StorePermanentError,
                         ::testing::Values(PermanentError{"UnsupportedFileFormat", setSchemaFormatFive, SQLITE_ERROR},
                                           PermanentError{"TextPastTheLengthLimit", addSchemaRowPastTheLengthLimit,
                                                          SQLITE_TOOBIG}),
                         [](const ::testing::TestParamInfo<PermanentError>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StoreTest, DamagedBoardPageKeepsTheParametersThatStillRead) {
    {
        DataManager& dm = finishedTutorial();
        dm.setDiamond(321);
        dm.initBoard();
        dm.save();
    }
    DataManager::destroyInstance();
    // Page 1 is the schema, page 2 the parameters, page 3 the board.
    std::string bytes = raw::readBytes(dbPath());
    // The byte range below is worked out from this size. If the schema or the board grew by a
    // page, the damage would land elsewhere, so the test stops here instead.
    ASSERT_EQ(bytes.size(), 3 * 4096u);
    // Covers bytes 8292 to 12187, inside page 3 only. Pages are enciphered separately, so page 2
    // with the parameters still deciphers.
    for (std::size_t i = 2 * 4096 + 100; i < 3 * 4096 - 100; ++i) {
        bytes[i] = static_cast<char>(i * 7);
    }
    raw::writeBytes(dbPath(), bytes);

    DataManager& dm = state();
    EXPECT_EQ(dm.getDiamond(), 321);
    EXPECT_TRUE(dm.getTutorialEndFlg());
    EXPECT_TRUE(dm.getBoard().empty());
    EXPECT_EQ(files().size(), 2u) << "the damaged file is kept aside";
    // No tutorial state is set here: the one recovered from the damaged file is already past the
    // tutorial, so this save goes through and writes the recovered values to the fresh file.
    dm.save();
    EXPECT_EQ(restart().getDiamond(), 321);
}

TEST_F(StoreTest, FileLockedAtStartIsNeitherMovedNorOverwritten) {
    {
        DataManager& dm = finishedTutorial();
        dm.setDiamond(640);
        dm.save();
    }
    DataManager::destroyInstance();
    const std::string before = raw::readBytes(dbPath());

    // Another process holding the file, as a second copy of the game would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
    sqlite3_key(other, build_config::kDbPassphrase, 16);
    // An exclusive transaction keeps other connections from reading as well as from writing, so
    // the load below fails with an error that can pass.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    DataManager& dm = state();
    // The lock is released before anything is saved. From here on only the state's own memory of
    // the failed load can keep it from writing, and that is what the test is about.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(dm.getDiamond(), 0);
    // Lifts the tutorial's block on saving, so that an unchanged file can only be due to the
    // failed load.
    dm.setTutorialState(23);
    dm.save();
    dm.initBoard();
    EXPECT_EQ(raw::readBytes(dbPath()), before) << "start values written over the player's save";
    EXPECT_EQ(files(), std::vector<std::string>{"data.sqlite"});
    // A new load with the lock gone finds the player's values, so the refusal to write lasts no
    // longer than the state that failed to load.
    EXPECT_EQ(restart().getDiamond(), 640);
}

} // namespace
