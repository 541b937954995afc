/*
 * Picks the writable folder, resolves asset names and does whole-file reads and writes through
 * POSIX calls. Reads go through fullPathForFilename(), so they see the search paths; writing,
 * renaming, removing and creating folders take the path exactly as given. One mutex guards the
 * override, the filter, the last folder and the search paths, and it isn't recursive, so code
 * running under it must not call a method that locks. Failures come back as false, an empty string
 * or nullopt, not as exceptions from the filesystem calls.
 */
#include "engine/io/FileUtils.h"

#include "engine/core/AppIdentity.h"
#include "engine/io/detail/IoLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Empty text stays empty: adding a slash would turn "no folder" into the root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// Relative folders are pinned at the moment they are given, so a later chdir cannot move them.
std::string absoluteDir(const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec);
    // The cleanup is textual and follows no links: with /srv as current folder, "save/../data"
    // becomes "/srv/data/". If the current folder can't be read, the text is kept as given.
    return withSlash(ec ? dir : p.lexically_normal().string());
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    // stat() follows links, so a link to a regular file counts, while a folder or a dangling link
    // doesn't.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const char* nonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return (v != nullptr && v[0] != '\0') ? v : nullptr;
}

bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // Interrupted before a byte was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write() may take less than asked: of 10 bytes it may accept 6, and the next round sends
        // the remaining 4.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

std::string FileUtils::defaultWritableDir() {
    const AppIdentity identity = appIdentity();
    if (const char* dir = nonEmptyEnv(identity.variable("DATA_DIR").c_str())) {
        return absoluteDir(dir);
    }
    // The XDG rules ignore a relative value.
    if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return withSlash(xdg) + identity.name + "/";
    }
    std::string home;
    if (const char* h = nonEmptyEnv("HOME")) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    }
    // With neither HOME nor a password entry, the folder lands under the current directory.
    if (home.empty()) {
        return absoluteDir(identity.name);
    }
    return withSlash(home) + ".local/share/" + identity.name + "/";
}

std::string FileUtils::getWritablePath() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Resolved on every call so a changed environment takes effect, and made again if it vanished.
    std::string dir = writableOverride_;
    if (dir.empty()) {
        dir = defaultWritableDir();
        // The filter runs with mutex_ held, so it must not call back into methods that lock. A
        // folder from setWritablePath() bypasses it.
        if (defaultFilter_ != nullptr) {
            dir = withSlash(defaultFilter_(dir));
        }
    }
    struct stat st {};
    if (dir != writablePath_ || ::stat(dir.c_str(), &st) != 0) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        // Asked for on every save: say it once per folder, not every time.
        static std::string reported;
        if (ec && reported != dir) {
            reported = dir;
            io_detail::logLine("cannot create the writable folder %s: %s", dir.c_str(), ec.message().c_str());
        }
        // Stored even when creation failed. The caller still gets the path, and the next call
        // finds stat() failing and tries again.
        writablePath_ = dir;
    }
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    writableOverride_ = dir.empty() ? std::string() : absoluteDir(dir);
}

void FileUtils::setDefaultFolderFilter(DefaultFolderFilter filter) {
    std::lock_guard<std::mutex> lock(mutex_);
    defaultFilter_ = filter;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    for (std::string& p : paths) {
        p = withSlash(std::move(p));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_ = std::move(paths);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    std::lock_guard<std::mutex> lock(mutex_);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), std::move(p));
    } else {
        searchPaths_.push_back(std::move(p));
    }
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return {};
    }
    if (name.front() == '/') {
        return isRegularFile(name) ? name : std::string();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Without search paths a relative name is tried against the current directory.
    if (searchPaths_.empty()) {
        return isRegularFile(name) ? name : std::string();
    }
    // The first hit wins: with "mods/" before "assets/", a.png in both comes from mods/.
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        io_detail::logLine("no file %s", name.c_str());
        return std::nullopt;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        io_detail::logLine("cannot open %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::string data;
    char buf[16384];
    std::size_t n;
    // fread() returns 0 at the end and on an error alike, so ferror() has to tell them apart
    // before the stream is closed. An empty file gives an empty string, not nullopt.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        data.append(buf, n);
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        io_detail::logLine("cannot read %s", path.c_str());
        return std::nullopt;
    }
    return data;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& path) const {
    // In the target's own folder, because rename() can't cross filesystems.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        io_detail::logLine("cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    // Synced before the rename, or a power cut could leave an empty file under the real name.
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // Kept because close() may overwrite errno. After a failed write or sync the rename is skipped
    // and err is reported; after a failed rename errno itself is current.
    const int err = errno;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        io_detail::logLine("cannot write %s: %s", path.c_str(), std::strerror(ok ? errno : err));
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    // An existing file at the new name is replaced.
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        io_detail::logLine("cannot rename %s: %s", from.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path) const {
    // A file that is already gone counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        io_detail::logLine("cannot remove %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The folder's presence decides, not ec: a regular file at that path gives false.
    return isDirectoryExist(path);
}

} // namespace engine
