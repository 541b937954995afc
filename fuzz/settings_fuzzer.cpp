// settings.txt: any bytes read as the stored settings, one setting changed, and the
// file read again: the change holds, every other key keeps what the first read gave,
// and what was written reads back to the same text.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/AppIdentity.h"
#include "engine/io/UserDefault.h"
#include "support/FuzzSupport.h"

namespace {

constexpr int kAbsent = INT_MIN + 7;

// The seeds are the game's own files, whose first line carries the game's name.
const bool kNamed = [] {
    engine::AppIdentity game;
    game.name = "velquor";
    engine::setAppIdentity(game);
    return true;
}();

// The keys the game reads, plus whatever stands before a tab on a line of the input.
std::vector<std::string> keysOf(std::string_view text) {
    std::vector<std::string> keys = {"key_sound", "key_se", "key_language"};
    std::size_t start = 0;
    while (start < text.size() && keys.size() < 24) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        if (tab != std::string_view::npos && tab > 0)
            keys.emplace_back(line.substr(0, tab));
        start = end + 1;
    }
    return keys;
}

// The next read of path comes from the file, not from what the last read kept.
void reread(engine::UserDefault& settings, const std::string& path) {
    settings.setFilePath(fuzz::scratchDir() + "elsewhere.txt");
    (void)settings.getIntegerForKey("key_sound");
    settings.setFilePath(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    const std::string_view text = fuzz::bytes(data, size);
    const std::string path = fuzz::writeScratch("settings.txt", text);
    reread(settings, path);

    const std::vector<std::string> keys = keysOf(text);
    std::vector<int> before;
    for (const std::string& key : keys)
        before.push_back(settings.getIntegerForKey(key, kAbsent));

    // A key the game could have stored: the input's own when it is one, else the sound switch.
    std::string changed = keys.back();
    if (changed.find_first_of("\t\r\n") != std::string::npos)
        changed = "key_sound";
    const int value = static_cast<int>(size * 2654435761u);
    settings.setIntegerForKey(changed, value);

    reread(settings, path);
    FUZZ_CHECK(settings.getIntegerForKey(changed, kAbsent) == value, "the changed key '%s' did not keep %d",
               changed.c_str(), value);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == changed)
            continue;
        const int now = settings.getIntegerForKey(keys[i], kAbsent);
        FUZZ_CHECK(now == before[i], "key '%s' was %d and reads %d after another key changed",
                   keys[i].c_str(), before[i], now);
    }

    const std::optional<std::string> written = fuzz::readFile(path);
    FUZZ_CHECK(written.has_value(), "the settings file is gone");
    settings.setIntegerForKey(changed, value + 1);
    settings.setIntegerForKey(changed, value);
    FUZZ_CHECK(fuzz::readFile(path) == written, "the same settings wrote a different file");
    return 0;
}
