#pragma once

#include <functional>
#include <string>

namespace timed {

// The answer body for one request: {"st": <Unix time with a fraction>}.
std::string timeAnswer(double unixSeconds);

// Parses a port argument: 0 (any free port) to 65535, digits only.
[[nodiscard]] bool parsePort(const std::string& text, int& port);

} // namespace timed
