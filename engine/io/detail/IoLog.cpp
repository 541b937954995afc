/*
 * Formats one io message and passes it to the engine log under the application's name.
 */
#include "engine/io/detail/IoLog.h"

#include "engine/core/AppIdentity.h"
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine::io_detail {

void logLine(const char* fmt, ...) {
    char line[1024];
    std::va_list args;
    va_start(args, fmt);
    // Longer text is cut to 1023 characters.
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    writeLog(LogChannel{"io", appIdentity().name + " io: "}, line);
}

} // namespace engine::io_detail
