/*
 * Formats each message into a 1024-byte stack buffer, cutting longer text short, and prints it to
 * stderr.
 */
#include "engine/media/detail/MediaLog.h"

#include <cstdarg>
#include <cstdio>

namespace engine::media_detail {

void logLine(const char* fmt, ...) {
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    std::fprintf(stderr, "[media] %s\n", buf);
}

} // namespace engine::media_detail
