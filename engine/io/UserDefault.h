#pragma once

#include <map>
#include <mutex>
#include <string>

namespace engine {

// The player's stored settings: integers by key, kept in "settings.txt" in
// the writable folder under the line "NAME-settings 1" (NAME from appIdentity()). Every change is written at once (temporary file, then
// rename), so a crash keeps the old settings whole; flush() writes whatever a
// failed write left behind. A damaged file reads as defaults, with one log line.
class UserDefault {
public:
    static UserDefault& getInstance();

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    // Keys are plain names; one holding a tab, a line break or nothing is refused.
    void setIntegerForKey(const std::string& key, int value);
    [[nodiscard]] bool flush();

    // Where the settings live; follows the writable folder unless a test pins it.
    std::string getFilePath();
    void setFilePath(const std::string& path);
    // Forgets what it holds, so the next access reads the file again: for a file replaced
    // behind the store (a save copied in), which a path that did not change would not show.
    void reload();

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    UserDefault() = default;
    void ensureLoaded();
    bool writeLocked();

    std::mutex mutex_;
    std::string pinnedPath_;
    std::string loadedPath_; // the file values_ came from, "" before the first read
    std::map<std::string, int> values_;
    bool dirty_ = false;
};

} // namespace engine
