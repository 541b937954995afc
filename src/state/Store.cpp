#include "engine/io/FileUtils.h"
#include "state/DataManager.h"
#include "state/GameState.h"
#include "state/SaveDb.h"
#include "state/SaveGuards.h"
#include "state/SavedFields.h"
#include "state/StateLog.h"
#include "state/WallClock.h"

#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

using state_detail::logLine;

// Longer than any text the game writes (its largest numbers have under 200 digits): a load
// reads no more of a row than this, whatever a changed file holds.
constexpr int kMaxStoredText = 4096;

// Keeps a damaged file, and its journal, under a name nothing will open again.
bool moveAside(const std::string& path) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string base = path + ".damaged-" + std::to_string(static_cast<long long>(WallClock::now()));
    // Two damaged files in the same second would get the same name, so a number is added until the
    // name is free: with base and base-2 taken, the result is base-3.
    std::string target = base;
    for (int n = 2; files.isFileExist(target); ++n) {
        target = base + "-" + std::to_string(n);
    }
    if (!files.renameFile(path, target)) {
        return false;
    }
    // SQLite looks for the rollback journal under the database's name plus -journal, so it has to
    // be renamed along with the file to stay its partner.
    const std::string journal = path + "-journal";
    // A stale journal beside a fresh file would be played into it.
    if (files.isFileExist(journal) && !files.renameFile(journal, target + "-journal")) {
        (void)files.removeFile(journal);
    }
    logLine("save: the save file could not be read; kept it as %s and started afresh", target.c_str());
    return true;
}

} // namespace

std::string DataManager::getDbPath() {
    return engine::FileUtils::getInstance().getWritablePath() + "data.sqlite";
}

// Creates the database with the parameter table only where no file exists. A damaged file
// therefore has to be moved away first, or no new one would be made.
void DataManager::makeEncryptDatabase() {
    const std::string path = getDbPath();
    if (engine::FileUtils::getInstance().isFileExist(path)) {
        return;
    }
    sqlite3* handle = save_db::openForWriting(path);
    if (handle == nullptr) {
        return;
    }
    save_db::exec(handle, save_db::kCreateParams);
    save_db::close(handle);
}

std::string DataManager::getSqliteValue(const char* key, const char* defaultValue, std::string table) {
    return readValue(key, defaultValue, table).value_or(std::string());
}

std::optional<std::string> DataManager::readValue(const char* key, const char* defaultValue,
                                                  const std::string& table, bool* tooLong) {
    // The only words ever joined into SQL.
    if (table != "params" && table != "board") {
        logLine("save: refused the table name %s", table.c_str());
        return std::nullopt;
    }
    if (db == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> result;
    sqlite3_stmt* select = nullptr;
    // The length alone reads none of the text; the text comes only when it is short enough.
    const std::string sql =
        "SELECT octet_length(value), CASE WHEN octet_length(value) <= ?2 THEN value END FROM " + table +
        " WHERE key=?1";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr) != SQLITE_OK) {
        sqlite3_finalize(select);
        return result;
    }
    sqlite3_bind_text(select, 1, key, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(select, 2, kMaxStoredText);
    const int rc = sqlite3_step(select);
    const bool stored = rc == SQLITE_ROW && sqlite3_column_type(select, 0) != SQLITE_NULL;
    if (stored && sqlite3_column_int64(select, 0) > kMaxStoredText) {
        if (tooLong != nullptr) {
            *tooLong = true;
        }
    } else if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        const unsigned char* value = stored ? sqlite3_column_text(select, 1) : nullptr;
        if (value != nullptr) {
            result = reinterpret_cast<const char*>(value);
        } else {
            result = defaultValue;
            if (insertMissingKeys_) {
                sqlite3_stmt* insert = nullptr;
                const std::string insertSql = "INSERT INTO " + table + " (key,value) VALUES (?,?)";
                int inserted = sqlite3_prepare_v2(db, insertSql.c_str(), -1, &insert, nullptr);
                if (inserted == SQLITE_OK) {
                    sqlite3_bind_text(insert, 1, key, -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(insert, 2, defaultValue, -1, SQLITE_TRANSIENT);
                    inserted = sqlite3_step(insert);
                }
                if (inserted != SQLITE_DONE) {
                    // A full disk ends the load's transaction with this insert: the keys are
                    // the next save's to write, and the reads go on.
                    missingKeysFailure_ = sqlite3_errmsg(db);
                    insertMissingKeys_ = false;
                }
                sqlite3_finalize(insert);
            }
        }
    }
    sqlite3_reset(select);
    sqlite3_finalize(select);
    return result;
}

void DataManager::load() {
    writesBlocked_ = false;
    insertMissingKeys_ = true;
    const std::string path = getDbPath();
    db = save_db::openKeyed(path);
    if (db == nullptr) {
        writesBlocked_ = true;
        return;
    }
    const save_db::Health health = save_db::checkHealth(db);
    if (health == save_db::Health::Unavailable) {
        logLine("save: the save file cannot be read now (%s); keeping it untouched", sqlite3_errmsg(db));
        save_db::close(db);
        db = nullptr;
        writesBlocked_ = true;
        return;
    }
    insertMissingKeys_ = health == save_db::Health::Readable;
    missingKeysFailure_.clear();
    // A whole file in the newer layout, or one whose crashed save was just rolled back in it,
    // goes back to the original layout before anything else is written. A file that cannot be
    // rewritten (its line says why) gets nothing else written at load either: the next save
    // writes the keys it lacks.
    if (health == save_db::Health::Readable && !save_db::keepOriginalLayout(db)) {
        insertMissingKeys_ = false;
    }
    // One read transaction for the whole load: one lock, and the page cache is trusted between reads.
    const bool inTransaction = insertMissingKeys_ && save_db::begin(db);
    loadParams();
    // Half a board from damaged pages is no game to resume; the kept file still holds it.
    if (health == save_db::Health::Readable) {
        loadBoardData();
    }
    if (inTransaction) {
        endLoadTransaction();
    }
    if (!missingKeysFailure_.empty()) {
        logLine("save: could not add the keys the save file lacks (%s); the values read stand, and the "
                "next save writes them",
                missingKeysFailure_.c_str());
    }
    save_db::close(db);
    db = nullptr;
    insertMissingKeys_ = true;

    if (health == save_db::Health::Damaged) {
        if (moveAside(path)) {
            makeEncryptDatabase();
        } else {
            writesBlocked_ = true;
        }
    }
}

void DataManager::endLoadTransaction() {
    // A failed insert may have ended the transaction already (SQLite rolls back on a full disk).
    if (missingKeysFailure_.empty() && sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        missingKeysFailure_ = sqlite3_errmsg(db);
    }
    if (!sqlite3_get_autocommit(db)) {
        sqlite3_exec(db, "rollback;", nullptr, nullptr, nullptr);
    }
}

void DataManager::loadParams() {
    GameState& s = *s_;
    std::string refused;
    for (const saved_fields::Row& row : saved_fields::rowsInLoadOrder()) {
        const saved_fields::Field& field = *row.field;
        // A stored text as it stands (an empty one reads as 0); a read that failed keeps the start
        // value, and a text too long to be the game's is refused.
        bool tooLong = false;
        const std::string text =
            readValue(row.key.c_str(), field.start, "params", &tooLong).value_or(std::string(field.start));
        bool accepted = !tooLong;
        if (field.kind == saved_fields::Kind::Big) {
            const std::optional<cpp_int> value = save_guards::toCppInt(text);
            accepted = accepted && value.has_value();
            field.bigMember(s) = accepted ? *value : *save_guards::toCppInt(field.start);
        } else {
            int& member = field.intMember(s, row.index);
            member = save_guards::toInt(text);
            accepted = accepted && (field.accepts == nullptr || field.accepts(member, s, row.index));
            if (!accepted) {
                member = save_guards::toInt(field.start);
            }
        }
        if (!accepted) {
            refused += (refused.empty() ? "" : ", ") + row.key;
        }
    }
    // Unit 0 is owned from the start, and some unit always stands in a slot.
    if (s.economy.unitLvs[0] == 0) {
        s.economy.unitLvs[0] = 1;
    }
    bool anyPlaced = false;
    for (int unit : s.economy.unitSlots) {
        anyPlaced = anyPlaced || unit >= 0;
    }
    if (!anyPlaced) {
        s.economy.unitSlots[0] = 0;
    }
    if (!refused.empty()) {
        logLine("save: refused stored values that the game cannot use: %s", refused.c_str());
    }
}

std::vector<keyValue> DataManager::getSaveData() {
    const std::vector<saved_fields::Row>& table = saved_fields::rowsInSaveOrder();
    std::vector<keyValue> rows;
    rows.reserve(table.size());
    for (const saved_fields::Row& row : table) {
        rows.push_back({row.key, saved_fields::textOf(row, *s_)});
    }
    return rows;
}

void DataManager::save() {
    // A state made without a store (tests, simulators) must never write the player's file.
    if (!withStore_ || !getTutorialEndFlg()) {
        return;
    }
    if (writesBlocked_) {
        logLine("save: not writing over a save file that could not be read");
        return;
    }
    const std::vector<keyValue> params = getSaveData();
    const std::vector<keyValue> boardRows = getSaveBoardData();
    sqlite3* handle = save_db::openForWriting(getDbPath());
    if (handle == nullptr) {
        return;
    }
    // Parameters and board in one transaction: a crash leaves the old save or the new one.
    const bool ok = save_db::inTransaction(handle, [&] {
        return save_db::writeParams(handle, params) && save_db::writeBoard(handle, boardRows);
    });
    if (!ok) {
        logLine("save: the state was not written; the previous save stays");
    }
    save_db::close(handle);
}
