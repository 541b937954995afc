#include "engine/media/detail/MediaLog.h"

#include "engine/core/Log.h"

#include <cstdarg>

namespace engine::media_detail {

void logLine(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    writeLogv(LogChannel{"media", "[media] "}, fmt, args);
    va_end(args);
}

} // namespace engine::media_detail
