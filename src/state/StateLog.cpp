/*
 * Formats one printf-style message and hands it to the engine log; the buffer bounds it, so text
 * past 1023 characters is cut.
 */
#include "state/StateLog.h"

#include "engine/core/AppIdentity.h"
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>

namespace state_detail {

void logLine(const char* fmt, ...) {
    char line[1024];
    std::va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    engine::writeLog(engine::LogChannel{"state", engine::appIdentity().name + " io: "}, line);
}

} // namespace state_detail
