/*
 * Serves canned HTTP answers to the tests from one background thread, one connection at a time.
 * The thread sleeps in poll() on the listening socket and a wake pipe, reads the request head,
 * records it and then answers as the mode demands. The mutex guards the recorded requests and the
 * release flag, which the test's thread also uses. Destruction wakes the thread, joins it and then
 * closes the descriptors.
 */
#include "platform/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace testing_support {
namespace {

// Binding to port 0 lets the kernel choose a free port, which getsockname() reads back. On failure
// it returns -1 and leaves `port` as it was.
int listenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Reads up to the blank line that ends the request head (GET has no body).
std::string readHead(int fd) {
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 64 * 1024) {
        pollfd p{fd, POLLIN, 0};
        // Waits at most two seconds for each piece. A silent or closed connection ends the loop,
        // and whatever has arrived is returned, possibly nothing.
        if (::poll(&p, 1, 2000) <= 0) {
            break;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        head.append(buffer, static_cast<size_t>(n));
    }
    return head;
}

// Sends `bytes` in pieces of `step`, 100 ms apart when there is more than one; false once the peer is gone.
bool sendAll(int fd, const std::string& bytes, size_t step, const std::atomic<bool>& stopping) {
    for (size_t sent = 0; sent < bytes.size() && !stopping;) {
        // No pause before the first piece: ten bytes in steps of one take about 0.9 s. A stop
        // request also ends the loop, with true as the result.
        if (sent > 0 && step < bytes.size()) {
            ::usleep(100 * 1000);
        }
        const size_t piece = std::min(step, bytes.size() - sent);
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE
        // and kill the test process.
        const ssize_t n = ::send(fd, bytes.data() + sent, piece, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

LoopbackServer::LoopbackServer(std::string response, Mode mode)
    : response_(std::move(response)), mode_(mode) {
    listenFd_ = listenOnLoopback(port_);
    // The pipe has to exist before the thread starts, because serve() polls its read end.
    if (::pipe2(wakeFd_, O_CLOEXEC) != 0) {
        wakeFd_[0] = wakeFd_[1] = -1;
    }
    if (listenFd_ >= 0) {
        thread_ = std::thread([this] { serve(); });
    }
}

LoopbackServer::~LoopbackServer() {
    {
        // Setting the flag under the mutex keeps it from slipping in between the waiting thread's
        // check and its sleep, where the notification would be lost.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    releasedCv_.notify_all();
    if (wakeFd_[1] >= 0) {
        const char byte = 0;
        (void)!::write(wakeFd_[1], &byte, 1);
    }
    if (thread_.joinable()) {
        // Join before closing: until then the thread may still use these descriptors and add to
        // `held_`.
        thread_.join();
    }
    for (int fd : held_) {
        ::close(fd);
    }
    for (int fd : {listenFd_, wakeFd_[0], wakeFd_[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::string LoopbackServer::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void LoopbackServer::release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
    }
    releasedCv_.notify_all();
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

// The length comes from the body, so a 17-byte body gives "Content-Length: 17". An empty content
// type leaves that header out.
std::string LoopbackServer::httpResponse(int status, const std::string& contentType,
                                         const std::string& body) {
    std::string text = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") + "\r\n";
    if (!contentType.empty()) {
        text += "Content-Type: " + contentType + "\r\n";
    }
    text += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return text;
}

void LoopbackServer::serve() {
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
        // The wake pipe wins over a waiting client, so no new connection is accepted once the
        // server is stopping.
        if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN) != 0) {
            return;
        }
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        std::string head = readHead(client);
        {
            // Recorded before any waiting or answering, so requests() also lists a request whose
            // answer is being held.
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(std::move(head));
        }
        if (mode_ == Mode::AnswerWhenReleased) {
            std::unique_lock<std::mutex> lock(mutex_);
            releasedCv_.wait(lock, [this] { return released_ || stopping_.load(); });
        }
        if (mode_ == Mode::NeverAnswer) {
            held_.push_back(client); // open and silent until the server goes away
            continue;
        }
        // Drip sends single bytes; the other modes pass the whole response as one piece and so
        // never pause.
        const size_t step = mode_ == Mode::Drip ? 1 : response_.size();
        bool open = sendAll(client, response_, step, stopping_);
        // Until the client gives up or the server stops.
        const std::string chunk = "400\r\n" + std::string(0x400, ' ') + "\r\n";
        while (open && mode_ == Mode::EndlessChunks && !stopping_) {
            open = sendAll(client, chunk, chunk.size(), stopping_);
        }
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }
}

// Takes a free port from the kernel and gives it up at once, so a connection to it is refused.
// Returns 0 if no port could be had.
int closedPort() {
    int port = 0;
    const int fd = listenOnLoopback(port);
    if (fd >= 0) {
        ::close(fd);
    }
    return port;
}

} // namespace testing_support
