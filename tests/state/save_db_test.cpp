#include "support/SaveTestSupport.h"

#include "BuildConfig.h"
#include "state/SaveDb.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// How a client of the codec keys a connection: the original layout (legacy 1) at a page size, or the newer one.
sqlite3* openAsClient(const std::string& path, int legacy, int pageSize, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3mc_config_cipher(db, "aes128cbc", "legacy", legacy);
    sqlite3mc_config_cipher(db, "aes128cbc", "legacy_page_size", legacy ? pageSize : 0);
    sqlite3_key(db, build_config::kDbPassphrase, 16);
    return db;
}

// A save another client wrote: pages of pageSize bytes, in the original layout or the newer one.
void writeAsClient(const std::string& path, int legacy, int pageSize, const char* rows) {
    sqlite3* db = openAsClient(path, legacy, pageSize, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_NE(db, nullptr);
    const std::string sql = "PRAGMA page_size=" + std::to_string(pageSize) + ";" + save_db::kCreateParams +
                            "INSERT INTO params VALUES " + rows;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The first column of a query, as that client reads it; "<unreadable>" when it cannot.
std::string readAsClient(const std::string& path, int legacy, int pageSize, const char* sql) {
    sqlite3* db = openAsClient(path, legacy, pageSize, SQLITE_OPEN_READONLY);
    std::string value = "<unreadable>";
    sqlite3_stmt* stmt = nullptr;
    if (db != nullptr && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr) {
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

struct ClientFile {
    int legacy;
    int pageSize;
};

class SaveDbClientFile : public SaveTest, public ::testing::WithParamInterface<ClientFile> {};

// Page 1 of the original layout is enciphered whole, its page size with it: a file with small
// pages is shorter than the page the codec reads first. Every file loads, and the next save
// keeps its page size (and the original layout, where a newer-layout file goes back to it).
TEST_P(SaveDbClientFile, LoadsAndIsSavedAtItsPageSizeInTheOriginalLayout) {
    const ClientFile file = GetParam();
    writeAsClient(dbPath(), file.legacy, file.pageSize, "('_diamond','4321'),('_tutorialState','40')");
    ASSERT_EQ(readAsClient(dbPath(), file.legacy, file.pageSize, "PRAGMA page_size"),
              std::to_string(file.pageSize));

    DataManager& dm = state();
    EXPECT_EQ(dm.getDiamond(), 4321);
    ASSERT_TRUE(dm.getTutorialEndFlg());
    dm.setDiamond(4322);
    dm.initBoard();
    dm.save();
    EXPECT_EQ(files(), std::vector<std::string>{"data.sqlite"});
    EXPECT_EQ(readAsClient(dbPath(), 1, file.pageSize, "SELECT value FROM params WHERE key='_diamond'"), "4322");
    EXPECT_EQ(readAsClient(dbPath(), 1, file.pageSize, "PRAGMA page_size"), std::to_string(file.pageSize));
    EXPECT_EQ(readAsClient(dbPath(), 1, file.pageSize, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(restart().getDiamond(), 4322);
    EXPECT_FALSE(DataManager::getInstance()->getBoard().empty());
}

INSTANTIATE_TEST_SUITE_P(PageSizes, SaveDbClientFile,
                         ::testing::Values(ClientFile{1, 512}, ClientFile{1, 1024}, ClientFile{1, 2048},
                                           ClientFile{1, 4096}, ClientFile{1, 8192}, ClientFile{1, 65536},
                                           ClientFile{0, 512}, ClientFile{0, 1024}, ClientFile{0, 65536}),
                         [](const ::testing::TestParamInfo<ClientFile>& info) {
                             return std::string(info.param.legacy ? "Original" : "Newer") +
                                    std::to_string(info.param.pageSize);
                         });

// Makes dir a small disk of its own for this process: a tmpfs in a mount namespace (entered
// through a user namespace where the process is not root). False where the system allows neither.
bool mountSmallDisk(const std::string& dir, const char* size) {
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return false;
        }
        auto put = [](const char* file, const std::string& text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (fd >= 0) {
                ::close(fd);
            }
            return ok;
        };
        if (!put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return false;
        }
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", dir.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
}

// Fills the disk that holds dir to its last byte.
void fillDisk(const std::string& dir) {
    std::FILE* filler = std::fopen((dir + "filler").c_str(), "wb");
    const std::string block(4096, 'x');
    while (filler != nullptr && std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    for (char byte = 'x'; filler != nullptr && std::fputc(byte, filler) != EOF && std::fflush(filler) == 0;) {
    }
    if (filler != nullptr) {
        std::fclose(filler);
    }
}

// What a child process said on standard error, and how it ended.
struct ChildRun {
    std::string said;
    int status = -1; // the exit code, 77 where no small disk could be made
};

// Runs body in a child process whose writable folder is a small disk of its own; body's
// result is the child's exit code.
template <class Body> ChildRun onASmallDisk(const std::string& dir, Body body) {
    ChildRun run;
    int err[2];
    if (::pipe(err) != 0) {
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(err[1], 2);
        ::_exit(mountSmallDisk(dir, "256k") ? body() : 77);
    }
    ::close(err[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) {
        run.said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(err[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    return run;
}

std::size_t linesOf(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

using SaveDbTest = SaveTest;

// A newer-layout save found on a full disk cannot go back to the original layout: its one
// line names why, and the load writes nothing else into it.
TEST_F(SaveDbTest, FullDiskNamesItsCauseWhenTheLayoutCannotBeRewritten) {
    const ChildRun run = onASmallDisk(dir_, [this] {
        writeAsClient(dbPath(), 0, 4096, "('_diamond','4321'),('_tutorialState','40')");
        fillDisk(dir_);
        const int diamond = DataManager::getInstance()->getDiamond();
        return diamond == 4321 ? 0 : 3;
    });
    if (run.status == 77) {
        GTEST_SKIP() << "no mount namespace for a small disk here";
    }
    EXPECT_EQ(run.status, 0) << "the save did not load: " << run.said;
    EXPECT_NE(run.said.find("in the original layout: database or disk is full"), std::string::npos) << run.said;
    EXPECT_EQ(linesOf(run.said), 1u) << run.said;
}

// A save that lacks keys, found on a full disk: the keys cannot be added at load. The values
// read stand, one line says so, and once there is room the next save writes every key.
TEST_F(SaveDbTest, FullDiskAtLoadKeepsTheValuesAndTheNextSaveWritesTheMissingKeys) {
    const ChildRun run = onASmallDisk(dir_, [this] {
        writeAsClient(dbPath(), 1, 4096, "('_diamond','4321'),('_tutorialState','40')");
        const std::string before = raw::readBytes(dbPath());
        fillDisk(dir_);
        DataManager* dm = DataManager::getInstance();
        if (dm->getDiamond() != 4321 || !dm->getTutorialEndFlg()) {
            return 3;
        }
        if (raw::readBytes(dbPath()) != before || ::access((dbPath() + "-journal").c_str(), F_OK) == 0) {
            return 4; // the failed load changed the file
        }
        std::remove((dir_ + "filler").c_str());
        dm->setDiamond(4322);
        dm->save();
        if (raw::rows(dbPath(), "params").size() != 53u) {
            return 5;
        }
        return restart().getDiamond() == 4322 ? 0 : 6;
    });
    if (run.status == 77) {
        GTEST_SKIP() << "no mount namespace for a small disk here";
    }
    EXPECT_EQ(run.status, 0) << run.said;
    EXPECT_NE(run.said.find("save: could not add the keys the save file lacks (database or disk is full)"),
              std::string::npos)
        << run.said;
    EXPECT_EQ(run.said.find("no transaction"), std::string::npos) << run.said;
    EXPECT_EQ(linesOf(run.said), 1u) << run.said;
}

} // namespace
