#include "BuildConfig.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kServer = std::string(build_config::kBinaryDir) + "/tools/timed/velquor-timed";

// A started server; its first stdout line tells the port it took.
class RunningServer {
public:
    explicit RunningServer(const std::string& port) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(kServer.c_str(), kServer.c_str(), port.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line_ += c;
        ::close(out[0]);
    }
    ~RunningServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    std::string port() const { return line_.substr(line_.rfind(':') + 1); }
    const std::string& line() const { return line_; }

private:
    pid_t pid_ = -1;
    std::string line_;
};

// Runs the server to its end; gives the exit code and what it wrote on stderr.
int runToEnd(const std::string& port, std::string& errors) {
    // A server that wrongly shares the port would run for good: the timeout ends it.
    const std::string command = "timeout 5 '" + kServer + "' " + port + " 2>&1 >/dev/null";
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
    RunningServer first("0");
    ASSERT_NE(first.line().find("listening on 127.0.0.1:"), std::string::npos) << first.line();
    std::string errors;
    EXPECT_EQ(runToEnd(first.port(), errors), 1);
    EXPECT_NE(errors.find("cannot listen on 127.0.0.1:" + first.port() + ": Address already in use"),
              std::string::npos)
        << errors;
}

} // namespace
