#pragma once

namespace engine::media_detail {

// One line on stderr, prefixed so media problems are easy to grep in a run log.
void logLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine::media_detail
