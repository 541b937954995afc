#pragma once

#include <cstdint>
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
};

// The window a phone of 9:16 would give, small enough for a desktop screen.
constexpr int kDefaultFrameWidth = 540;
constexpr int kDefaultFrameHeight = 960;

// The arguments after the program name; on a fault, error says which and why.
std::optional<HostOptions> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage(const std::string& program);

// "WIDTHxHEIGHT", both from 1 to 16384.
std::optional<std::pair<int, int>> parseSize(const std::string& text);

} // namespace host
