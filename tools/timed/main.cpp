/*
 * Runs the time server as a command-line program. Arguments fill the settings, the connection
 * bound is fitted to the descriptor limit, the stop signals are routed to a descriptor, and then
 * the server listens and runs until that descriptor turns readable. The exit status is 0 for a
 * normal stop or --help, 1 when startup or the loop fails and 2 for bad arguments.
 */
#include "HttpServer.h"
#include "TimeServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Wall-clock time, so it can jump when the system clock is set.
double unixNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void printUsage(FILE* out) {
    std::fprintf(out,
                 "usage: velquor-timed PORT [--max-connections N] [--idle-timeout-ms N]\n"
                 "                          [--request-deadline-ms N]\n"
                 "Answers GET /ntpjson/ on 127.0.0.1:PORT (0 picks a free port) with {\"st\":<Unix time>}.\n"
                 "  --max-connections N      connections held at once; past it the oldest idle or\n"
                 "                           slowest is dropped (default 64)\n"
                 "  --idle-timeout-ms N      wait for the first byte of a request (default 5000)\n"
                 "  --request-deadline-ms N  from the first byte to the end of the head (default 5000)\n"
                 "Heads are capped (request line 2 KiB, header line 4 KiB, head 8 KiB, 32 headers)\n"
                 "and a request with a body is refused.\n");
}

// errno is cleared first because strtol sets it on overflow but never resets it. The end checks
// refuse text without digits and trailing characters, as in "50x". The value is written even on
// failure, so it counts only when this returns true.
bool parsePositive(const char* text, long maxValue, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value > 0 && value <= maxValue;
}

// Raises the descriptor limit to what the connection bound needs, or lowers the bound.
void fitDescriptorLimit(std::size_t& maxConnections) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    // The 16 spare descriptors cover what is not a connection, such as the standard streams, the
    // signalfd and the listener. The default of 64 connections needs 80.
    const rlim_t needed = static_cast<rlim_t>(maxConnections) + 16;
    if (limit.rlim_cur < needed) {
        // The soft limit can go no higher than the hard one. Reading it back afterwards makes the
        // next test use what is really in force, even if the raise failed.
        limit.rlim_cur = std::min(needed, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur < needed) {
        // Asked for 1000 with a hard limit of 512, this leaves 496. The test against 32 also keeps
        // the unsigned subtraction from wrapping.
        maxConnections = limit.rlim_cur > 32 ? static_cast<std::size_t>(limit.rlim_cur - 16) : 16;
        std::fprintf(stderr, "velquor-timed: descriptor limit %llu: holding at most %zu connections\n",
                     static_cast<unsigned long long>(limit.rlim_cur), maxConnections);
    }
}

} // namespace

int main(int argc, char** argv) {
    int port = -1;
    timed::ServerSettings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return 0;
        }
        // An option given last, without its value, skips this branch and ends in the usage error
        // below.
        if (i + 1 < argc && (arg == "--max-connections" || arg == "--idle-timeout-ms" ||
                             arg == "--request-deadline-ms")) {
            // The caps also make the casts below exact, as 3,600,000 fits an int.
            if (!parsePositive(argv[++i], arg == "--max-connections" ? 100000 : 3'600'000, value)) {
                printUsage(stderr);
                return 2;
            }
            if (arg == "--max-connections")
                settings.maxConnections = static_cast<std::size_t>(value);
            else if (arg == "--idle-timeout-ms")
                settings.idleTimeoutMs = static_cast<int>(value);
            else
                settings.requestDeadlineMs = static_cast<int>(value);
        } else if (port >= 0 || !timed::parsePort(arg, port)) {
            // Reached by a second port, a malformed one, an unknown option or one without its
            // value.
            printUsage(stderr);
            return 2;
        }
    }
    if (port < 0) {
        printUsage(stderr);
        return 2;
    }
    // Has to come before the server is built, which takes its settings by value.
    fitDescriptorLimit(settings.maxConnections);

    // The stop signals arrive through a descriptor the loop watches.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Without the block, the default action of either signal would end the process instead of
    // making stopFd readable. One that arrives before the loop starts stays pending, so it still
    // stops the server.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int stopFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (stopFd < 0) {
        std::fprintf(stderr, "velquor-timed: signalfd: %s\n", std::strerror(errno));
        return 1;
    }

    timed::HttpServer server(timed::timeRoutes(unixNow), settings);
    const char* host = "127.0.0.1";
    const int bound = server.listen(host, port);
    if (bound <= 0) {
        // errno still holds the bind's reason, for example "Address already in use".
        std::fprintf(stderr, "velquor-timed: cannot listen on %s:%d: %s\n", host, port, std::strerror(errno));
        return 1;
    }
    // One line on stdout so a caller that asked for port 0 learns the port.
    std::printf("velquor-timed listening on %s:%d\n", host, bound);
    // Output to a pipe is buffered and run does not return until the stop, so without the flush a
    // waiting caller would not see the port.
    std::fflush(stdout);
    return server.run(stopFd) ? 0 : 1;
}
