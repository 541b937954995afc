#include "TimeAnswer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace screens {

struct TimeAnswer::Server {
    httplib::Server http;
    std::thread thread;
};

TimeAnswer::TimeAnswer(double serverTime) : server_(std::make_unique<Server>()) {
    char body[64];
    // Three decimals: 1800000000 becomes {"st":1800000000.000}.
    std::snprintf(body, sizeof body, "{\"st\":%.3f}", serverTime);
    const std::string answer = body;
    server_->http.Get(R"(/ntpjson/.*)", [answer](const httplib::Request&, httplib::Response& res) {
        res.set_content(answer, "application/json");
    });
    port_ = server_->http.bind_to_any_port("127.0.0.1");
    if (port_ > 0) {
        server_->thread = std::thread([this] { server_->http.listen_after_bind(); });
    }
}

TimeAnswer::~TimeAnswer() {
    // stop() makes listen_after_bind() return, so the join can end; after a failed bind there is
    // no thread to join.
    server_->http.stop();
    if (server_->thread.joinable()) {
        server_->thread.join();
    }
}

std::string TimeAnswer::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string TimeAnswer::closedUrl() {
    // A port bound and closed again: nothing listens there now.
    int port = 9;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0) {
        // The zeroed port lets the system pick a free one, which getsockname reads back; 9 stays
        // if a step fails.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
        ::close(fd);
    }
    return "http://127.0.0.1:" + std::to_string(port);
}

} // namespace screens
