/*
 * Turns the host's arguments into a HostOptions or one error sentence, and maps language codes and
 * locale names to the state object's language types. parseOptions pulls flags from a FlagReader
 * and stops at the first fault, so the caller gets a complete set or nothing. parseSize,
 * parseLanguage and languageCode also serve the input script code, so a change to what they accept
 * or return changes which scripts load and what is written.
 */
#include "HostOptions.h"

#include "FlagReader.h"

#include "menus/SelectLanguage.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace host {
namespace {

// The --size error in parseOptions spells this limit out as 16384, so the two change together.
constexpr int kMaxSide = 16384;

// Digits only: strtoull by itself would skip leading blanks and take "-1" by wrapping it to a huge
// number. Nineteen digits reach at most 9999999999999999999, which still fits 64 bits. The length
// counts leading zeros, so twenty zeros are refused.
std::optional<unsigned long long> parseWhole(const std::string& text) {
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Splits at the first 'x': "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" as the
// height, which parseWhole refuses for its letter. An empty side, as in "x960", fails there too.
std::optional<std::pair<int, int>> parseSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    const auto w = parseWhole(text.substr(0, x));
    const auto h = parseWhole(text.substr(x + 1));
    // The range is tested on the 64-bit values, because the casts to int below could turn a huge
    // number into one that looks valid.
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<int>(*w), static_cast<int>(*h));
}

namespace {
using LanguageType = SelectLanguage::LanguageType;
// Searched in both directions, by parseLanguage and languageCode, with the first match winning, so
// a code or type listed twice would not survive a round trip. The codes are also spelled out in
// usage() and in the error texts of both parsers.
const std::pair<const char*, LanguageType> kLanguageCodes[] = {{"en", LanguageType::ENGLISH},
                                                               {"zh-tw", LanguageType::CHINESE},
                                                               {"ja", LanguageType::JAPANESE},
                                                               {"ko", LanguageType::KOREAN}};
} // namespace

// The match is exact, so "zh-TW" is refused where "zh-tw" is taken.
std::optional<int> parseLanguage(const std::string& code) {
    for (const auto& [name, type] : kLanguageCodes) {
        if (code == name) {
            return static_cast<int>(type);
        }
    }
    return std::nullopt;
}

// Takes a plain int, so a number outside the table is possible and gives none; formatHeader then
// leaves its language line out.
std::optional<std::string> languageCode(int type) {
    for (const auto& [name, t] : kLanguageCodes) {
        if (static_cast<int>(t) == type) {
            return std::string(name);
        }
    }
    return std::nullopt;
}

std::optional<int> languageOfLocale(const std::string& locale) {
    using Type = SelectLanguage::LanguageType;
    // language[_territory][.codeset][@modifier]
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    // Without an underscore, npos as the length keeps the whole name as the language and the
    // territory stays empty. So "ja" is enough for Japanese, while a bare "zh" matches nothing
    // below.
    const auto underscore = name.find('_');
    std::string language = name.substr(0, underscore);
    std::string territory = underscore == std::string::npos ? "" : name.substr(underscore + 1);
    // The cast to unsigned char is needed because tolower and toupper are undefined for negative
    // values, which a plain char may hold.
    for (char& c : language) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (char& c : territory) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (language == "en") {
        return static_cast<int>(Type::ENGLISH);
    }
    // Only the Traditional regions: the table is written in Traditional characters.
    if (language == "zh" && (territory == "TW" || territory == "HK")) {
        return static_cast<int>(Type::CHINESE);
    }
    if (language == "ja") {
        return static_cast<int>(Type::JAPANESE);
    }
    if (language == "ko") {
        return static_cast<int>(Type::KOREAN);
    }
    return std::nullopt;
}

// An empty variable counts as unset: with LC_ALL="" and LANG="ko_KR.UTF-8" the answer is
// "ko_KR.UTF-8". The value is copied into the returned string, so it does not depend on the buffer
// getenv gave.
std::string messagesLocale(const std::function<const char*(const char*)>& getenv) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return "";
}

// The default size in this text repeats kDefaultFrameWidth and kDefaultFrameHeight, and must be
// edited along with them.
std::string usage(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "\n"
           "  --help               show this text and exit\n"
           "  --data-dir DIR       keep the save and the settings in DIR\n"
           "  --size WxH           window frame in pixels (default 540x960)\n"
           "  --headless           no window and no sound card; frames run as fast as they can\n"
           "  --frames N           run N frames, then exit as if the window were closed\n"
           "  --screenshot FILE    at exit, write the last frame to FILE as PNG\n"
           "  --seed N             draw every random number of the rules from seed N\n"
           "  --record FILE        write every touch and key with its frame to FILE\n"
           "  --replay FILE        play the touches and keys of FILE instead of the mouse's\n"
           "  --dump-state FILE    at exit, write the state and the board to FILE as JSON\n"
           "  --language CODE      play in en, zh-tw, ja or ko (a first start follows the system locale)\n";
}

// error is written only on a failing path and is not cleared first, so it means something only
// when nothing is returned. A flag given twice keeps its last value, and --help does not end the
// loop: a bad flag after it still fails the whole line.
std::optional<HostOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    HostOptions options;
    FlagReader flags(args);
    while (const std::string* flag = flags.next()) {
        const std::string& arg = *flag;
        // Moves the reader on whatever the next argument looks like: "--record --headless" records
        // to a file named "--headless" and leaves the window on.
        auto value = [&] { return flags.value(error); };
        auto file = [&](std::string& into) {
            const std::string* v = value();
            if (v == nullptr) {
                return false;
            }
            // An empty string in these fields means the flag was not given, as the --record and
            // --replay test at the end relies on, so an empty name cannot be stored.
            if (v->empty()) {
                error = arg + " needs a file name";
                return false;
            }
            into = *v;
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--data-dir") {
            if (!file(options.dataDir)) {
                return std::nullopt;
            }
        } else if (arg == "--size") {
            const std::string* v = value();
            if (v == nullptr) {
                return std::nullopt;
            }
            options.size = parseSize(*v);
            if (!options.size) {
                error = "--size takes WIDTHxHEIGHT in pixels, each from 1 to 16384, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--frames") {
            const std::string* v = value();
            if (v == nullptr) {
                return std::nullopt;
            }
            options.frames = parseWhole(*v);
            if (!options.frames) {
                error = "--frames takes a whole number, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--seed") {
            const std::string* v = value();
            if (v == nullptr) {
                return std::nullopt;
            }
            const auto seed = parseWhole(*v);
            // Tested before the cast to 32 bits, which would turn 4294967296 into seed 0.
            if (!seed || *seed > 0xffffffffull) {
                error = "--seed takes a whole number below 2^32, not \"" + *v + "\"";
                return std::nullopt;
            }
            options.seed = static_cast<std::uint32_t>(*seed);
        } else if (arg == "--screenshot") {
            if (!file(options.screenshot)) {
                return std::nullopt;
            }
        } else if (arg == "--record") {
            if (!file(options.record)) {
                return std::nullopt;
            }
        } else if (arg == "--replay") {
            if (!file(options.replay)) {
                return std::nullopt;
            }
        } else if (arg == "--dump-state") {
            if (!file(options.dumpState)) {
                return std::nullopt;
            }
        } else if (arg == "--language") {
            const std::string* v = value();
            if (v == nullptr) {
                return std::nullopt;
            }
            options.language = parseLanguage(*v);
            if (!options.language) {
                error = "--language takes en, zh-tw, ja or ko, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    // Checked after the loop, so the order of the two flags does not matter.
    if (!options.record.empty() && !options.replay.empty()) {
        error = "--record and --replay cannot be used together";
        return std::nullopt;
    }
    return options;
}

} // namespace host
