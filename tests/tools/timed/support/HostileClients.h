#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace testing_support {

// What one attacker saw, over all the connections it made.
struct AttackReport {
    int connections = 0;
    int endedByServer = 0;   // the server closed them before the attack's time was up
    int toldWhy = 0;         // of those, the ones whose first answer line carried the expected status
    std::uint64_t bytesSent = 0;
};

// A flood on one connection at a time: `prefix` once, then `filler` over and over as
// fast as the server takes it, reading whatever it answers meanwhile, until the server
// ends the connection; then again on a new one, for `seconds` in all.
AttackReport flood(int port, const std::string& prefix, const std::string& filler, int expectedStatus,
                   double seconds);

// `clients` connections that each send the next byte of `head` every `interval`
// seconds; one the server drops is opened again at the next tick. Runs for `seconds`.
AttackReport drip(int port, int clients, const std::string& head, double interval, int expectedStatus,
                  double seconds);

// `clients` connections that each send the first `bytesEach` bytes of a request (none
// for 0) and nothing more; one the server ends is opened again at once. Runs until
// `stop` is set; `ended` counts the connections the server ended, as they end.
AttackReport storm(int port, int clients, std::size_t bytesEach, const std::atomic<bool>& stop,
                   std::atomic<int>& ended);

// What became of one whole request sent at once on a new connection.
enum class Asked { Answered, ClosedUnanswered, NoAnswer };

// Connects, sends `request` whole, and reads until the server closes: Answered when the
// answer began with "HTTP/1.1 200 "; NoAnswer when nothing came within `patience` seconds.
Asked askOnce(int port, const std::string& request, double patience);

// Opens a connection that sends nothing; the seconds until the server closed it, or -1
// after `patience` seconds. `answered` tells whether it sent any byte first.
double secondsUntilClosed(int port, double patience, bool& answered);

// The process's resident memory ("VmRSS") or its peak ("VmHWM"), in KiB; -1 if unknown.
long memoryKiB(pid_t pid, const char* field);

} // namespace testing_support
