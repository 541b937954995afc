#pragma once

#include "BuildConfig.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// Our time server in a child process, started as the play command starts it. Its first
// stdout line, "velquor-timed listening on 127.0.0.1:PORT", tells the port it took.
class TimeServerProcess {
public:
    static std::string binary() {
        return std::string(build_config::kBinaryDir) + "/tools/timed/velquor-timed";
    }

    explicit TimeServerProcess(const std::string& port = "0") : TimeServerProcess(std::vector<std::string>{port}) {}

    // The port, then any options (see velquor-timed --help).
    explicit TimeServerProcess(const std::vector<std::string>& arguments) {
        // Built before the fork: the child of a threaded process only execs.
        const std::string path = binary();
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execv(path.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line_ += c;
        ::close(out[0]);
        const auto colon = line_.rfind(':');
        if (colon != std::string::npos)
            port_ = std::atoi(line_.c_str() + colon + 1);
    }
    ~TimeServerProcess() { stop(); }
    TimeServerProcess(const TimeServerProcess&) = delete;
    TimeServerProcess& operator=(const TimeServerProcess&) = delete;

    // Stops it with SIGTERM; true when it ended cleanly.
    bool stop() {
        if (pid_ <= 0)
            return false;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& line() const { return line_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string line_;
};

} // namespace testing_support
