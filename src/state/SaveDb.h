#pragma once

#include "state/GameTypes.h"

#include <string>
#include <vector>

struct sqlite3;

// The connection-level pieces of the encrypted save, shared by the parameter
// table, the board table and their tests.
namespace save_db {

// The schema statements exactly as files written by earlier versions hold them.
extern const char* const kCreateParams;
extern const char* const kCreateBoard;
// The CREATE alone, for use inside a transaction that is already open; it
// leaves the same schema text as the statements above.
extern const char* const kCreateParamsTable;
extern const char* const kCreateBoardTable;

// Opens and keys the file; nullptr, with the handle closed, when the open fails. Reads
// both layouts of the AES-128 page codec, at every page size: the original one, where every
// byte of every page is enciphered, and the newer one, which leaves bytes 16 to 23 of page 1
// in clear. New files get the original layout; a file keeps its page size.
sqlite3* openKeyed(const std::string& path);
// Rewrites a file opened in the newer layout in the original one, in one transaction;
// true when the file now has the original layout (at once for one that had it).
bool keepOriginalLayout(sqlite3* db);
// openKeyed, then keepOriginalLayout: for every connection that writes.
sqlite3* openForWriting(const std::string& path);
void close(sqlite3* db);
// Runs SQL without results; one log line when it fails.
bool exec(sqlite3* db, const char* sql);
bool tableExists(sqlite3* db, const char* table);
// Whether the board table holds a row with that key; reads only.
bool boardRowExists(sqlite3* db, const std::string& key);
// The key of the i-th row of a list, as format "_unitLvs_%d" names it.
std::string indexedKey(const char* format, int i);

enum class Health {
    Readable,
    // Any error that no retry mends: wrong passphrase, not a database, damaged pages, an
    // unsupported format, a value too big to read, or no parameter table.
    Damaged,
    // Busy, locked, out of memory, a failed read or open: the file may be fine next time.
    Unavailable,
};
// A file with no schema at all (empty, or a first creation rolled back) is no damage: it
// gets its parameter table here and reads as a new save.
Health checkHealth(sqlite3* db);
// Whether an SQLite result code can pass by itself (the file is out of reach, not broken).
bool isPassingError(int rc);

// The parameter rows (update, insert when the key is new), then the board
// table rebuilt, all inside the caller's transaction. False at the first failure.
bool writeParams(sqlite3* db, const std::vector<keyValue>& rows);
bool writeBoard(sqlite3* db, const std::vector<keyValue>& rows);
// Opens a transaction, runs body, commits; rolls back when body or the commit fails.
template <class Body> bool inTransaction(sqlite3* db, Body&& body);
bool begin(sqlite3* db);
bool commitOrRollback(sqlite3* db, bool ok);

// For benchmarks and tests only: "" writes unencrypted files. The build
// setting is the passphrase otherwise.
void setPassphraseForTesting(const std::string& passphrase);
void usePassphraseFromBuild();

} // namespace save_db

template <class Body> bool save_db::inTransaction(sqlite3* db, Body&& body) {
    if (!begin(db)) {
        return false;
    }
    return commitOrRollback(db, body());
}
