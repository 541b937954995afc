#pragma once

#include <sys/types.h>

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

// Opens a connection that sends nothing; the seconds until the server closed it, or -1
// after `patience` seconds. `answered` tells whether it sent any byte first.
double secondsUntilClosed(int port, double patience, bool& answered);

// The process's resident memory ("VmRSS") or its peak ("VmHWM"), in KiB; -1 if unknown.
long memoryKiB(pid_t pid, const char* field);

} // namespace testing_support
