/*
 * Formats a printf-style message into a 1024-byte buffer, cutting longer text short, and hands it
 * to the engine log.
 */
#include "engine/media/detail/MediaLog.h"

#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine::media_detail {

void logLine(const char* fmt, ...) {
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    writeLog(LogChannel{"media", "[media] "}, buf);
}

} // namespace engine::media_detail
