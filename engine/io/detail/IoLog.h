#pragma once

namespace engine::io_detail {

// One line in the engine log for a recoverable problem of the io layer, under the
// tag "io" and the application's name ("app io: no file x" on a terminal).
void logLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine::io_detail
