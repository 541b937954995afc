#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct HostOptions {
    bool help = false;
    std::string dataDir;
    std::optional<std::pair<int, int>> size; // window frame in pixels
    bool headless = false;
    std::optional<unsigned long long> frames;
    std::string screenshot;
    std::optional<std::uint32_t> seed;
    std::string record;
    std::string replay;
    std::string dumpState;
    std::optional<int> language; // a language type of the state object
};

// The window a phone of 9:16 would give, small enough for a desktop screen.
constexpr int kDefaultFrameWidth = 540;
constexpr int kDefaultFrameHeight = 960;

// The arguments after the program name; on a fault, error says which and why.
std::optional<HostOptions> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage(const std::string& program);

// "WIDTHxHEIGHT", both from 1 to 16384.
std::optional<std::pair<int, int>> parseSize(const std::string& text);

// "en", "zh-tw", "ja" or "ko" to the state object's language type.
std::optional<int> parseLanguage(const std::string& code);
// The reverse: the code of a language type, none for a type without one.
std::optional<std::string> languageCode(int type);

// The language type a POSIX locale name ("ja_JP.UTF-8", "zh_HK") asks for, if the game has it.
std::optional<int> languageOfLocale(const std::string& locale);

// The locale that names the messages' language: the first set of LC_ALL, LC_MESSAGES, LANG.
std::string messagesLocale(const std::function<const char*(const char*)>& getenv);

} // namespace host
