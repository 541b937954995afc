#pragma once

#include "Routes.h"

#include <functional>
#include <string>

namespace timed {

// The answer body for one request: {"st": <Unix time with a fraction>}.
std::string timeAnswer(double unixSeconds);

// The server's routes: GET /ntpjson/ (any query) answers the time of `clock`, uncached.
Routes timeRoutes(std::function<double()> clock);

// Parses a port argument: 0 (any free port) to 65535, digits only.
[[nodiscard]] bool parsePort(const std::string& text, int& port);

// Socket options for the listener: address reuse only, so a restart binds at once
// while a second server on a port that is already served fails to bind.
void exclusiveSocketOptions(int socket);

} // namespace timed
