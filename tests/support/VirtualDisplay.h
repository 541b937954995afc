#pragma once

// A display for a real window: Xvfb on a free display number, stopped with the object.
// name() is empty when there is no Xvfb or it did not start.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace test_support {

class VirtualDisplay {
public:
    explicit VirtualDisplay(const char* screen = "600x1100x24", int firstNumber = 90) {
        if (access("/usr/bin/Xvfb", X_OK) != 0)
            return;
        for (int n = firstNumber + getpid() % 100; n < firstNumber + 200 && display_.empty(); ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (access(socket.c_str(), F_OK) == 0)
                continue; // taken
            const std::string name = ":" + std::to_string(n);
            const pid_t pid = fork();
            if (pid == 0) {
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
                execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                      static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int wait = 0; wait < 100 && access(socket.c_str(), F_OK) != 0; ++wait)
                usleep(50000);
            if (access(socket.c_str(), F_OK) == 0) {
                pid_ = pid;
                display_ = name;
            } else if (pid > 0) {
                kill(pid, SIGTERM); // another process took the number first
                waitpid(pid, nullptr, 0);
            }
        }
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace test_support
