#include "engine/io/detail/IoLog.h"

#include "engine/core/AppIdentity.h"
#include "engine/core/Log.h"

#include <cstdarg>

namespace engine::io_detail {

void logLine(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    writeLogv(LogChannel{"io", appIdentity().name + " io: "}, fmt, args);
    va_end(args);
}

} // namespace engine::io_detail
