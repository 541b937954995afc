#include "state/SaveDb.h"

#include "BuildConfig.h"
#include "engine/io/FileUtils.h"
#include "state/StateLog.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace save_db {
namespace {

using state_detail::logLine;

std::optional<std::string>& passphraseOverride() {
    static std::optional<std::string> value;
    return value;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            logLine("save: cannot prepare a statement: %s", sqlite3_errmsg(db));
            sqlite3_finalize(stmt);
            stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt != nullptr; }

    void bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // Steps to the end and resets for the next row.
    bool run(sqlite3* db) {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) {
            logLine("save: a write failed: %s", sqlite3_errmsg(db));
            return false;
        }
        return true;
    }
};

} // namespace

// Each table's schema text is written once, so the full statements and the bare
// CREATEs leave the same text in the file.
#define SAVE_TABLE_SCHEMA(name) "CREATE TABLE " name " (key  \t\tTEXT    \tNOT NULL,value\tTEXT NOT NULL)"
#define SAVE_TABLE_SCRIPT(name)                                                                              \
    "PRAGMA foreign_keys=OFF;BEGIN TRANSACTION;" SAVE_TABLE_SCHEMA(name) ";COMMIT;"

const char* const kCreateParams = SAVE_TABLE_SCRIPT("params");
const char* const kCreateBoard = SAVE_TABLE_SCRIPT("board");
const char* const kCreateParamsTable = SAVE_TABLE_SCHEMA("params");
const char* const kCreateBoardTable = SAVE_TABLE_SCHEMA("board");

#undef SAVE_TABLE_SCRIPT
#undef SAVE_TABLE_SCHEMA

namespace {

constexpr const char* kCipher = "aes128cbc";
// Marks a connection keyed to read both layouts. The codec's own setting cannot tell: it
// falls back to its default once a key has read it.
constexpr const char* kReadsBothLayouts = "velquor.readsBothLayouts";
char readsBothMark;

const char* passphrase() {
    const std::optional<std::string>& override = passphraseOverride();
    return override ? override->c_str() : build_config::kDbPassphrase;
}

// The codec's own test for the newer layout: a plausible page size and the fixed payload
// fractions 64, 32, 32 in clear at bytes 16 to 23.
bool hasClearHeaderBytes(const std::string& path) {
    unsigned char h[24] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    const bool whole = std::fread(h, 1, sizeof h, file) == sizeof h;
    std::fclose(file);
    const int pageSize = (h[16] << 8) | (h[17] << 16);
    return whole && pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0 &&
           h[21] == 0x40 && h[22] == 0x20 && h[23] == 0x20;
}

bool fileExists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
        std::fclose(file);
    }
    return file != nullptr;
}

} // namespace

namespace {

sqlite3* openAndKey(const std::string& path, int legacy, int legacyPageSize) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        logLine("save: cannot open the save file: %s", db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    const char* key = passphrase();
    const int length = static_cast<int>(std::strlen(key));
    if (length > 0) {
        sqlite3mc_config_cipher(db, kCipher, "legacy", legacy);
        sqlite3mc_config_cipher(db, kCipher, "legacy_page_size", legacyPageSize);
        sqlite3_key(db, key, length);
    }
    return db;
}

// Whether the connection's codec finds a database on page 1. Only "not a database" says no:
// a busy or unreadable file is judged later, by the health check.
bool findsADatabase(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    return (rc & 0xff) != SQLITE_NOTADB;
}

long long fileSize(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return -1;
    }
    const bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    std::fclose(file);
    return size;
}

} // namespace

sqlite3* openKeyed(const std::string& path) {
    const char* key = passphrase();
    if (std::strlen(key) == 0) {
        return openAndKey(path, 1, 0);
    }
    // Keyed in the original layout, the codec reads only that one. Keyed in the newer one,
    // it tells the two apart on page 1 and reads both; that is needed for a newer-layout
    // file and for a journal left by a crash, whose page 1 may be in either layout.
    const bool readBoth = hasClearHeaderBytes(path) || fileExists(path + "-journal");
    sqlite3* db = openAndKey(path, readBoth ? 0 : 1, 0);
    if (db == nullptr || findsADatabase(db)) {
        if (db != nullptr && readBoth) {
            sqlite3_set_clientdata(db, kReadsBothLayouts, &readsBothMark, nullptr);
        }
        return db;
    }
    // In the original layout page 1 is enciphered whole, page size included, and the codec
    // reads it at the default size: a file with smaller pages, shorter than one default page,
    // is no database to it. Every size a page can have divides the file's length.
    const long long size = fileSize(path);
    for (int pageSize = 512; pageSize <= 65536 && size > 0; pageSize *= 2) {
        if (size % pageSize != 0) {
            continue;
        }
        sqlite3* sized = openAndKey(path, 1, pageSize);
        if (sized != nullptr && findsADatabase(sized)) {
            close(db);
            return sized;
        }
        close(sized);
    }
    // Damaged, or another passphrase: the health check says which.
    if (readBoth) {
        sqlite3_set_clientdata(db, kReadsBothLayouts, &readsBothMark, nullptr);
    }
    return db;
}

bool keepOriginalLayout(sqlite3* db) {
    const char* key = passphrase();
    const int length = static_cast<int>(std::strlen(key));
    if (length == 0 || sqlite3_get_clientdata(db, kReadsBothLayouts) == nullptr) {
        return true;
    }
    // Rekeyed with the same passphrase, every page is written again by a cipher in the
    // original layout. The journal keeps the pages as they were, so a crash leaves either file.
    sqlite3mc_config_cipher(db, kCipher, "legacy", 1);
    const int rc = sqlite3_rekey(db, key, length);
    if (rc != SQLITE_OK) {
        // The codec leaves the connection's message unset when the pages themselves could not be
        // written (a full disk): the code names the cause then.
        const bool told = (sqlite3_errcode(db) & 0xff) == (rc & 0xff);
        logLine("save: could not rewrite the save file in the original layout: %s",
                told ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        return false;
    }
    // Reads and writes now go through the cipher of the original layout.
    sqlite3_set_clientdata(db, kReadsBothLayouts, nullptr, nullptr);
    return true;
}

sqlite3* openForWriting(const std::string& path) {
    sqlite3* db = openKeyed(path);
    if (db != nullptr) {
        (void)keepOriginalLayout(db);
    }
    return db;
}

void close(sqlite3* db) {
    sqlite3_close(db);
}

bool exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        logLine("save: %s", error != nullptr ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        return false;
    }
    return true;
}

std::string indexedKey(const char* format, int i) {
    char key[64];
    std::snprintf(key, sizeof key, format, i);
    return key;
}

bool tableExists(sqlite3* db, const char* table) {
    Statement s(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?");
    if (!s) {
        return false;
    }
    s.bind(1, table);
    return sqlite3_step(s.stmt) == SQLITE_ROW;
}

bool boardRowExists(sqlite3* db, const std::string& key) {
    Statement s(db, "SELECT 1 FROM board WHERE key=?");
    if (!s) {
        return false;
    }
    s.bind(1, key);
    return sqlite3_step(s.stmt) == SQLITE_ROW;
}

namespace {

// No table, no index, nothing: an empty file, or a new one whose creation was rolled back.
bool schemaIsEmpty(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool empty = false;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        empty = sqlite3_column_int(stmt, 0) == 0;
    }
    sqlite3_finalize(stmt);
    return empty;
}

} // namespace

Health checkHealth(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    bool ok = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            ok = text != nullptr && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0;
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_OK || rc == SQLITE_DONE) {
        if (ok && !tableExists(db, "params") && schemaIsEmpty(db)) {
            // A first start stopped while it created the file: nothing was saved yet to keep.
            return exec(db, kCreateParams) ? Health::Readable : Health::Unavailable;
        }
        return ok && tableExists(db, "params") ? Health::Readable : Health::Damaged;
    }
    // A file that fails the same way at every start would stop every later save: it is damage.
    return isPassingError(rc) ? Health::Unavailable : Health::Damaged;
}

bool isPassingError(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:      // another connection writes
    case SQLITE_LOCKED:    // a lock inside this process
    case SQLITE_NOMEM:     // memory, not the file
    case SQLITE_IOERR:     // a read or lock the system refused this time
    case SQLITE_CANTOPEN:  // a folder or medium that may come back
    case SQLITE_PERM:      // access rights that may be given back
    case SQLITE_READONLY:  // a hot journal it could not roll back yet
    case SQLITE_FULL:      // the same, on a full disk
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:  // a lock race
    case SQLITE_SCHEMA:    // another connection changed the schema meanwhile
        return true;
    default:
        return false;
    }
}

bool writeParams(sqlite3* db, const std::vector<keyValue>& rows) {
    if (!tableExists(db, "params") && !exec(db, kCreateParamsTable)) {
        return false;
    }
    Statement update(db, "UPDATE params set value = ? where key = ?");
    if (!update) {
        return false;
    }
    std::optional<Statement> insert;
    for (const keyValue& row : rows) {
        update.bind(1, row.value);
        update.bind(2, row.key);
        if (!update.run(db)) {
            return false;
        }
        if (sqlite3_changes(db) != 0) {
            continue;
        }
        // A key the table does not hold yet.
        if (!insert) {
            insert.emplace(db, "INSERT INTO params (key,value) VALUES (?,?)");
        }
        if (!*insert) {
            return false;
        }
        insert->bind(1, row.key);
        insert->bind(2, row.value);
        if (!insert->run(db)) {
            return false;
        }
    }
    return true;
}

bool writeBoard(sqlite3* db, const std::vector<keyValue>& rows) {
    if (!exec(db, "DROP TABLE IF EXISTS board") || !exec(db, kCreateBoardTable)) {
        return false;
    }
    Statement insert(db, "INSERT INTO board (key,value) VALUES (?,?)");
    if (!insert) {
        return false;
    }
    for (const keyValue& row : rows) {
        insert.bind(1, row.key);
        insert.bind(2, row.value);
        if (!insert.run(db)) {
            return false;
        }
    }
    return true;
}

bool begin(sqlite3* db) {
    return exec(db, "begin;");
}

bool commitOrRollback(sqlite3* db, bool ok) {
    if (ok && exec(db, "commit;")) {
        return true;
    }
    if (!sqlite3_get_autocommit(db)) {
        exec(db, "rollback;");
    }
    return false;
}

void setPassphraseForTesting(const std::string& passphrase) {
    passphraseOverride() = passphrase;
}

void usePassphraseFromBuild() {
    passphraseOverride().reset();
}

} // namespace save_db
