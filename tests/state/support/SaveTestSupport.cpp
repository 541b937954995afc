/*
 * Gives save tests a clean start and a way to look at or alter the save file without going through
 * the state object. The fixture pairs a fresh writable folder with a state object that is dropped
 * and made again on demand, so a test can change state, restart and see what was kept. The raw
 * functions open their own SQLite connection for each call and close it before returning, so no
 * handle stays open between steps of a test.
 */
#include "SaveTestSupport.h"

#include "BuildConfig.h"
#include "engine/io/FileUtils.h"
#include "state/SaveDb.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

void SaveTest::SetUp() {
    // An instance left by earlier code would still hold that code's state, so it goes before the
    // folder changes; the next state() call then creates one against the new folder.
    DataManager::destroyInstance();
    folder_ = std::make_unique<testsupport::WritableFolder>("save");
    dir_ = folder_->path();
}

void SaveTest::TearDown() {
    // The object goes first, while its folder still exists. The passphrase choice is then put
    // back, so a test that switched it does not affect the next one.
    DataManager::destroyInstance();
    save_db::usePassphraseFromBuild();
    folder_.reset();
}

DataManager& SaveTest::state() {
    return *DataManager::getInstance();
}

DataManager& SaveTest::restart() {
    DataManager::destroyInstance();
    return *DataManager::getInstance();
}

DataManager& SaveTest::finishedTutorial() {
    DataManager& dm = state();
    // One past the last tutorial state counts as finished.
    dm.setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
    return dm;
}

std::vector<std::string> SaveTest::files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

namespace raw {
namespace {

sqlite3* openWith(const std::string& path, const std::string& key, bool create = false) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it still has to be
        // closed.
        sqlite3_close(db);
        return nullptr;
    }
    // The word "build" selects the passphrase from build_config; other text is the key itself, and
    // an empty key skips keying. Keying must come before any statement reads the file.
    const std::string k = key == "build" ? build_config::kDbPassphrase : key;
    if (!k.empty()) {
        sqlite3_key(db, k.data(), static_cast<int>(k.size()));
    }
    return db;
}

// Runs the query on the file and hands each result row to onRow; nothing when it cannot be opened.
template <class OnRow>
void eachRow(const std::string& path, const std::string& sql, const std::string& key, OnRow onRow) {
    sqlite3* db = openWith(path, key);
    if (db == nullptr) {
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            onRow(stmt);
        }
    }
    // Finalize comes before close, because sqlite3_close refuses while a statement is open. After
    // a failed prepare stmt is null, which finalize accepts.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

std::string textAt(sqlite3_stmt* row, int column) {
    const unsigned char* text = sqlite3_column_text(row, column);
    // An SQL NULL becomes an empty string, so callers cannot tell the two apart.
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

std::vector<keyValue> rows(const std::string& path, const std::string& table, const std::string& key) {
    std::vector<keyValue> out;
    // A table name cannot be bound as a parameter, so it is joined into the SQL as it stands.
    eachRow(path, "SELECT key, value FROM " + table + " ORDER BY rowid", key, [&out](sqlite3_stmt* row) {
        out.push_back({textAt(row, 0), textAt(row, 1)});
    });
    return out;
}

std::vector<std::string> column(const std::string& path, const std::string& sql, const std::string& key) {
    std::vector<std::string> out;
    eachRow(path, sql, key, [&out](sqlite3_stmt* row) { out.push_back(textAt(row, 0)); });
    return out;
}

std::string value(const std::string& path, const std::string& table, const std::string& rowKey) {
    for (const keyValue& kv : rows(path, table)) {
        if (kv.key == rowKey) {
            return kv.value;
        }
    }
    return "<none>";
}

bool exec(const std::string& path, const std::string& sql, const std::string& key) {
    // Passing true creates a missing file, whereas the reading functions get no rows from one.
    sqlite3* db = openWith(path, key, true);
    if (db == nullptr) {
        return false;
    }
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace raw
