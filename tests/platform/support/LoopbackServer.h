#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A one-answer-per-connection HTTP server on 127.0.0.1 and an ephemeral port.
// Answers every request with the canned response, or never answers at all,
// or drips it a byte every 100 ms, or follows it with chunks for ever.
class LoopbackServer {
public:
    enum class Mode { Answer, NeverAnswer, Drip, EndlessChunks };

    // `response` is written as it stands (status line, headers and body).
    explicit LoopbackServer(std::string response, Mode mode = Mode::Answer);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url() const;
    // The raw request heads received so far.
    std::vector<std::string> requests() const;

    static std::string httpResponse(int status, const std::string& contentType, const std::string& body);

private:
    void serve();

    std::string response_;
    Mode mode_;
    int listenFd_ = -1;
    int wakeFd_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<int> held_;
    std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on.
int closedPort();

} // namespace testing_support
