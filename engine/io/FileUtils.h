#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The writable folder, asset lookup and whole-file reads and writes.
//
// Writable folder, first match wins: setWritablePath() (the host's --data-dir),
// the folder $PREFIX_DATA_DIR names, $XDG_DATA_HOME/NAME/, ~/.local/share/NAME/
// (NAME and PREFIX from engine::appIdentity()).
// It always ends with '/' and is created the first time it is asked for.
//
// A relative name is an asset: it is looked up in each search path in order.
// An absolute name is used as it stands.
class FileUtils {
public:
    static FileUtils& getInstance();

    std::string getWritablePath();
    // Empty text goes back to the environment's choice.
    void setWritablePath(const std::string& dir);
    // Sees the environment's choice before it is used and returns the folder to
    // use instead; tests refuse the player's real folders with it. Null: none.
    using DefaultFolderFilter = std::string (*)(const std::string& chosen);
    void setDefaultFolderFilter(DefaultFolderFilter filter);

    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // Full path of a regular file, or "" when no search path holds it.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;

    // The whole file, or nothing (with one log line) when it cannot be read.
    [[nodiscard]] std::optional<std::string> getStringFromFile(const std::string& name) const;

    // Writes beside the target, syncs, then renames over it, so a crash leaves
    // either the old file or the new one.
    [[nodiscard]] bool writeStringToFile(const std::string& data, const std::string& path) const;
    [[nodiscard]] bool renameFile(const std::string& from, const std::string& to) const;
    [[nodiscard]] bool removeFile(const std::string& path) const;
    // Creates the folder and its parents; true when it exists afterwards.
    [[nodiscard]] bool createDirectory(const std::string& path) const;

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

private:
    FileUtils() = default;
    static std::string defaultWritableDir();

    mutable std::mutex mutex_;
    std::string writableOverride_;
    DefaultFolderFilter defaultFilter_ = nullptr;
    std::string writablePath_; // the folder last created
    std::vector<std::string> searchPaths_;
};

} // namespace engine
