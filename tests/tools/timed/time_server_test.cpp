#include "tools/timed/support/TimeServerProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Runs the server to its end; gives the exit code and what it wrote on stderr.
int runToEnd(const std::string& port, std::string& errors) {
    // A server that wrongly shares the port would run for good: the timeout ends it.
    const std::string command =
        "timeout 5 '" + testing_support::TimeServerProcess::binary() + "' " + port + " 2>&1 >/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        errors += buffer;
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TimeServerTest, ASecondServerOnATakenPortFailsWithAClearLine) {
    testing_support::TimeServerProcess first;
    ASSERT_GT(first.port(), 0) << first.line();
    const std::string port = std::to_string(first.port());
    std::string errors;
    EXPECT_EQ(runToEnd(port, errors), 1);
    EXPECT_NE(errors.find("cannot listen on 127.0.0.1:" + port + ": Address already in use"),
              std::string::npos)
        << errors;
}

} // namespace
