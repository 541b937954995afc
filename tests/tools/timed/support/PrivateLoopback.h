#pragma once

#include <string>

namespace testing_support {

// Moves this process into a network namespace of its own with its loopback up, so
// hostile clients reach only the server a test started there. Call it before any
// thread starts (a namespace belongs to a thread and those it starts afterwards).
// False, with the reason, where the machine does not permit it: the tests then use
// the machine's loopback, on ports the kernel picks.
bool enterPrivateLoopback(std::string& why);

} // namespace testing_support
