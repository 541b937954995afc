#pragma once

namespace engine::media_detail {

// One line in the engine log under the tag "media", prefixed "[media] " on a
// terminal so media problems are easy to grep in a run log.
void logLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine::media_detail
