/*
 * Keeps integer settings in memory and mirrors them to a text file: a header line, then key, tab
 * and value on a line per setting. Reads, writes and flush take the mutex and call ensureLoaded,
 * which loads again when the resolved path differs from the last one. A changed value goes to
 * writeLocked at once; if that fails, dirty_ stays set and a later set or flush tries again.
 */
#include "engine/io/UserDefault.h"

#include "engine/core/AppIdentity.h"
#include "engine/io/FileUtils.h"
#include "engine/io/detail/IoLog.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace engine {
namespace {

constexpr const char* kFileName = "settings.txt";

// The first line names the application and the format's version, so another program's
// file in the same place reads as damaged rather than as settings.
std::string fileHeader() {
    return appIdentity().name + "-settings 1";
}

// A tab ends the key and a line break ends the entry, so a key holding either could not be read
// back.
bool validKey(const std::string& key) {
    return !key.empty() && key.find_first_of("\t\r\n") == std::string::npos;
}

bool parseInt(const std::string& text, int& out) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // long can be wider than int, so a value that strtol accepts may still need refusing here.
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// False for anything but the exact format; a half-trusted file is worse than defaults.
bool parseSettings(const std::string& text, const std::string& header, std::map<std::string, int>& out) {
    std::istringstream in(text);
    std::string line;
    // A file edited by hand on another system may end its lines with CR LF.
    const auto readLine = [&in, &line] {
        if (!std::getline(in, line)) {
            return false;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return true;
    };
    if (!readLine() || line != header) {
        return false;
    }
    while (readLine()) {
        if (line.empty()) {
            continue;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            return false;
        }
        // "volume", tab, "7" gives volume = 7. The split is at the first tab; a second one lands
        // in the value and makes parseInt fail.
        const std::string key = line.substr(0, tab);
        int value = 0;
        if (!validKey(key) || !parseInt(line.substr(tab + 1), value)) {
            return false;
        }
        out[key] = value;
    }
    return true;
}

} // namespace

UserDefault& UserDefault::getInstance() {
    static UserDefault instance;
    return instance;
}

std::string UserDefault::getFilePath() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pinnedPath_.empty() ? FileUtils::getInstance().getWritablePath() + kFileName : pinnedPath_;
}

void UserDefault::setFilePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    pinnedPath_ = path;
}

void UserDefault::reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty loadedPath_ differs from the real path, which forces the next ensureLoaded to read.
    // Changes not yet written are dropped.
    loadedPath_.clear();
    values_.clear();
    dirty_ = false;
}

void UserDefault::ensureLoaded() {
    // The caller holds mutex_, so the path is worked out here: getFilePath would lock the same
    // non-recursive mutex again.
    const std::string path =
        pinnedPath_.empty() ? FileUtils::getInstance().getWritablePath() + kFileName : pinnedPath_;
    if (path == loadedPath_) {
        return;
    }
    // Set before the file is read, so a missing or damaged file is not tried and logged again on
    // each access.
    loadedPath_ = path;
    values_.clear();
    dirty_ = false;
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(path)) {
        return;
    }
    std::optional<std::string> text = files.getStringFromFile(path);
    // Filled apart from values_, so entries read before a damaged line never show up as settings.
    std::map<std::string, int> parsed;
    if (!text || !parseSettings(*text, fileHeader(), parsed)) {
        io_detail::logLine("settings file %s is damaged; using the defaults", path.c_str());
        return;
    }
    values_ = std::move(parsed);
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    if (!validKey(key)) {
        io_detail::logLine("refused a settings key that cannot be stored");
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    // An unchanged value costs no write, unless an earlier write failed; then even the same value
    // tries again.
    if (it != values_.end() && it->second == value && !dirty_) {
        return;
    }
    values_[key] = value;
    dirty_ = true;
    (void)writeLocked();
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    return !dirty_ || writeLocked();
}

// Needs mutex_ held and ensureLoaded done, as loadedPath_ is the target.
bool UserDefault::writeLocked() {
    std::string text = fileHeader();
    text += '\n';
    for (const auto& [key, value] : values_) {
        text += key;
        text += '\t';
        text += std::to_string(value);
        text += '\n';
    }
    if (!FileUtils::getInstance().writeStringToFile(text, loadedPath_)) {
        return false;
    }
    dirty_ = false;
    return true;
}

} // namespace engine
