/*
 * Routes log lines to one process-wide sink, kept with its mutex in a state built on first use.
 * writeLogf formats its text and hands it to writeLog, which calls the sink under that mutex.
 */
#include "engine/core/Log.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
};

// Never destroyed: threads still decoding at exit may log.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

} // namespace

void setLogSink(LogSink sink) {
    // A sink must not call this: writeLog holds the same non-recursive mutex while the sink runs.
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sink = std::move(sink);
}

void standardErrorSink(const LogChannel& channel, const std::string& message) {
    std::fprintf(stderr, "%s%s\n", channel.prefix.c_str(), message.c_str());
}

void platformLogSink(const LogChannel& channel, const std::string& message) {
#ifdef __ANDROID__
    // Passed as an argument, so a percent sign in the message is not read as a format.
    __android_log_print(ANDROID_LOG_DEBUG, channel.tag.c_str(), "%s", message.c_str());
#else
    standardErrorSink(channel, message);
#endif
}

void writeLog(const LogChannel& channel, const std::string& message) {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().sink) {
        state().sink(channel, message);
    } else {
        standardErrorSink(channel, message);
    }
}

void writeLogf(const LogChannel& channel, const char* format, ...) {
    char line[1024];
    std::va_list args;
    va_start(args, format);
    // Keeps at most 1023 characters plus the terminator; a 1500-character line loses its last 477.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    writeLog(channel, line);
}

} // namespace engine
