#include "state/StateLog.h"

#include "engine/core/AppIdentity.h"
#include "engine/core/Log.h"

#include <cstdarg>

namespace state_detail {

void logLine(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    engine::writeLogv(engine::LogChannel{"state", engine::appIdentity().name + " io: "}, fmt, args);
    va_end(args);
}

} // namespace state_detail
