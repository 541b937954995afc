#pragma once

#include <functional>
#include <string>

namespace engine {

// Where a line comes from: the tag names its module on a platform log ("media",
// "io", "main"), the prefix starts the line on a terminal ("[media] ").
struct LogChannel {
    std::string tag;
    std::string prefix;
};

// One log for the engine and the game: every module writes through writeLog and the
// application decides where its lines go with setLogSink. Lines may come from any
// thread; the sink is called under a lock, one line at a time, and must not log.
using LogSink = std::function<void(const LogChannel& channel, const std::string& message)>;

// An empty sink restores the default, standardErrorSink.
void setLogSink(LogSink sink);
// The desktop's sink: the prefix, the message and a line break on standard error.
void standardErrorSink(const LogChannel& channel, const std::string& message);
// The platform's own log where there is one (Android's, under the channel's tag),
// standard error elsewhere.
void platformLogSink(const LogChannel& channel, const std::string& message);

void writeLog(const LogChannel& channel, const std::string& message);
void writeLogf(const LogChannel& channel, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace engine
