#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A one-answer-per-connection HTTP server on 127.0.0.1 and an ephemeral port.
// Answers every request with the canned response, or never answers at all,
// or drips it a byte every 100 ms, or follows it with chunks for ever, or
// holds its answer until the test releases it (so a test decides when the
// answer comes, whatever the machine's load).
class LoopbackServer {
public:
    enum class Mode { Answer, NeverAnswer, Drip, EndlessChunks, AnswerWhenReleased };

    // `response` is written as it stands (status line, headers and body).
    explicit LoopbackServer(std::string response, Mode mode = Mode::Answer);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url() const;
    // The raw request heads received so far.
    std::vector<std::string> requests() const;
    // In AnswerWhenReleased mode: the held request, and every later one, is answered.
    void release();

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
    std::condition_variable releasedCv_;
    bool released_ = false;
    std::vector<std::string> requests_;
    std::vector<int> held_;
    std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on.
int closedPort();

} // namespace testing_support
