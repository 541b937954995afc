#pragma once

#include <memory>
#include <string>

namespace screens {

// A time service on the loopback address for the login-bonus check: it answers
// every request with the given server time. Stops when it goes out of scope.
class TimeAnswer {
public:
    explicit TimeAnswer(double serverTime);
    ~TimeAnswer();
    TimeAnswer(const TimeAnswer&) = delete;
    TimeAnswer& operator=(const TimeAnswer&) = delete;

    bool isListening() const { return port_ > 0; }
    std::string url() const;

    // A loopback address where nothing listens: the check finds no network.
    static std::string closedUrl();

private:
    struct Server;
    std::unique_ptr<Server> server_;
    int port_ = 0;
};

} // namespace screens
