#include "support/SaveTestSupport.h"

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file layer over the one SQLite uses that kills the process at the n-th change it makes to a
// file (an open, a write, a sync, a truncation, a deletion), before that change reaches the disk.
namespace killing {

sqlite3_vfs* below = nullptr;
int changesLeft = 0;

void change() {
    if (--changesLeft == 0) {
        ::raise(SIGKILL);
    }
}

struct File {
    sqlite3_file base;
    sqlite3_file* real; // follows this struct in the same block
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

int close(sqlite3_file* f) {
    const int rc = real(f)->pMethods->xClose(real(f));
    return rc;
}
int read(sqlite3_file* f, void* buffer, int count, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), buffer, count, offset);
}
int write(sqlite3_file* f, const void* buffer, int count, sqlite3_int64 offset) {
    change();
    return real(f)->pMethods->xWrite(real(f), buffer, count, offset);
}
int truncate(sqlite3_file* f, sqlite3_int64 size) {
    change();
    return real(f)->pMethods->xTruncate(real(f), size);
}
int sync(sqlite3_file* f, int flags) {
    change();
    return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int lock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int unlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int checkReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int sectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int deviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

// Version 1 of the methods: the save uses a rollback journal, no shared memory.
const sqlite3_io_methods methods = {
    1,           close,      read,    write,   truncate, sync,    fileSize, lock,   unlock, checkReservedLock,
    fileControl, sectorSize, deviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    change();
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = below->xOpen(below, name, file->real, flags, outFlags);
    file->base.pMethods = rc == SQLITE_OK && file->real->pMethods != nullptr ? &methods : nullptr;
    return rc;
}
int remove(sqlite3_vfs*, const char* name, int syncDir) {
    change();
    return below->xDelete(below, name, syncDir);
}
int access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return below->xAccess(below, name, flags, out);
}
int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return below->xFullPathname(below, name, size, out);
}
int randomness(sqlite3_vfs*, int size, char* out) {
    return below->xRandomness(below, size, out);
}
int sleep(sqlite3_vfs*, int us) {
    return below->xSleep(below, us);
}
int currentTime(sqlite3_vfs*, double* out) {
    return below->xCurrentTime(below, out);
}
int lastError(sqlite3_vfs*, int size, char* out) {
    return below->xGetLastError(below, size, out);
}

sqlite3_vfs vfs = {1,       0,       1024,    nullptr,    "velquor-killing", nullptr,   open,
                   remove,  access,  fullPathname, nullptr, nullptr,         nullptr,   nullptr,
                   randomness, sleep, currentTime, lastError, nullptr,        nullptr,   nullptr,
                   nullptr};

// From now on this process dies at its n-th change to a file.
void killAtChange(int n) {
    sqlite3_initialize();
    below = sqlite3_vfs_find(nullptr);
    vfs.szOsFile = static_cast<int>(sizeof(File)) + below->szOsFile;
    vfs.mxPathname = below->mxPathname;
    changesLeft = n;
    sqlite3_vfs_register(&vfs, 1);
}

} // namespace killing

// What a process that fd was its standard error for wrote there.
std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

using FirstStartCrashTest = SaveTest;

// A first start killed at any change it makes while it creates the save leaves either no file, an
// empty one, or one whose creation a journal rolls back: none holds anything of the player's, so the
// next start begins afresh as a first start, keeps no "damaged" copy and says nothing of damage.
TEST_F(FirstStartCrashTest, KilledAtEveryChangeWhileCreatingTheSaveStartsAfresh) {
    int killedAt = 0;
    for (int n = 1; n < 200; ++n) {
        DataManager::destroyInstance();
        for (const std::string& name : files()) {
            std::remove((dir_ + name).c_str());
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            killing::killAtChange(n);
            DataManager::getInstance();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            break; // the start made fewer changes than n
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "at change " << n;
        killedAt = n;

        // The next start, in a process of its own so its log can be read.
        int err[2];
        ASSERT_EQ(::pipe(err), 0);
        const pid_t next = ::fork();
        ASSERT_GE(next, 0);
        if (next == 0) {
            ::dup2(err[1], 2);
            DataManager& dm = *DataManager::getInstance();
            ::_exit(dm.getTutorialEndFlg() || dm.getDiamond() != 0 || !dm.getBoard().empty() ? 3 : 0);
        }
        ::close(err[1]);
        const std::string said = drain(err[0]);
        ::waitpid(next, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "after a kill at change " << n << ": " << said;
        EXPECT_EQ(said.find("could not be read"), std::string::npos) << "after a kill at change " << n << ": " << said;
        std::vector<std::string> names = files();
        // A journal killed before its header was written is not hot and may stay.
        names.erase(std::remove(names.begin(), names.end(), "data.sqlite-journal"), names.end());
        ASSERT_EQ(names, std::vector<std::string>{"data.sqlite"}) << "after a kill at change " << n;
        // The file the next start left is a whole first save, with every start value.
        EXPECT_EQ(raw::value(dbPath(), "params", "_grid"), "5") << "after a kill at change " << n;
        EXPECT_EQ(raw::column(dbPath(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    }
    // The creation and the first load's inserts make a dozen changes or more.
    EXPECT_GE(killedAt, 10);
    RecordProperty("kill_points", killedAt);
}

} // namespace
