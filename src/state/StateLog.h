#pragma once

namespace state_detail {

// One line in the engine log for a save that failed or was refused, under the tag
// "state"; on a terminal it reads as the io layer's lines do ("velquor io: save: ...").
void logLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace state_detail
