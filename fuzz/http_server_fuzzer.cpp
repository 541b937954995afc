// The time server over a real loopback socket: any bytes a client sends on one
// connection, in pieces, then the client's end of sending.
//  - The server answers exactly what its request-head reader makes of the bytes:
//    each complete request in order, a refusal and the close at the first fault,
//    nothing for an unfinished head, and no answer after a "Connection: close".
//  - It ends the connection within its deadlines, and stays up for the next client.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "HttpServer.h"
#include "TimeServer.h"
#include "support/FuzzSupport.h"

namespace {

constexpr double kNow = 1'800'000'000.25;

timed::ServerSettings settings() {
    timed::ServerSettings s;
    // Small enough that a few kilobytes of input reach every bound.
    s.limits.maxRequestLine = 128;
    s.limits.maxHeaderLine = 128;
    s.limits.maxHeadBytes = 512;
    s.limits.maxHeaderCount = 6;
    s.maxRequestsPerConnection = 8;
    return s;
}

// One server for the whole run, on its own thread, stopped at exit.
class Served {
public:
    Served() : server_(timed::timeRoutes([] { return kNow; }), settings()) {
        port_ = server_.listen("127.0.0.1", 0);
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        if (port_ <= 0 || stop_ < 0)
            fuzz::fail("cannot start the time server: %s", std::strerror(errno));
        thread_ = std::thread([this] { ran_ = server_.run(stop_); });
    }
    ~Served() {
        const std::uint64_t one = 1;
        (void)::write(stop_, &one, sizeof one);
        thread_.join();
        ::close(stop_);
    }
    int port() const { return port_; }

private:
    timed::HttpServer server_;
    int port_ = -1;
    int stop_ = -1;
    bool ran_ = false;
    std::thread thread_;
};

// What the server must send back for these bytes, from its own reader and routes.
std::string expectedAnswer(std::string_view sent) {
    static const timed::Routes routes = timed::timeRoutes([] { return kNow; });
    const timed::ServerSettings s = settings();
    std::string expected;
    for (int requests = 1;; ++requests) {
        // The server holds one byte past the head limit, and decides on what it holds.
        const timed::HeadParse parse = timed::parseRequestHead(sent.substr(0, s.limits.maxHeadBytes + 1), s.limits);
        if (parse.status == timed::HeadStatus::Incomplete)
            return expected;
        if (parse.status == timed::HeadStatus::Refused)
            return expected + timed::responseBytes(timed::statusResponse(parse.refusal), false, true);
        const bool keepAlive = parse.head.keepAlive && requests < s.maxRequestsPerConnection;
        expected += timed::responseBytes(routes.answer(parse.head), keepAlive, parse.head.method != "HEAD");
        if (!keepAlive)
            return expected;
        sent.remove_prefix(parse.consumed);
    }
}

using Clock = std::chrono::steady_clock;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Served served;
    if (size == 0)
        return 0;
    // The first byte: the size of the pieces the rest is sent in.
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes = fuzz::bytes(data + 1, size - 1);

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(served.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS)
        fuzz::fail("the server takes no connection: %s", std::strerror(errno));

    // Well inside the server's request deadline, so only its reader decides.
    const auto giveUp = Clock::now() + std::chrono::seconds(4);
    std::size_t sent = 0;
    bool sending = true;
    std::string answer;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now()).count();
        FUZZ_CHECK(left > 0, "the server held the connection: %zu of %zu bytes sent, %zu answered", sent,
                   bytes.size(), answer.size());
        pollfd p{fd, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
        if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            fuzz::fail("poll: %s", std::strerror(errno));
        if (sending && (p.revents & POLLOUT)) {
            const std::size_t n = std::min(piece, bytes.size() - sent);
            const ssize_t put = n == 0 ? 0 : ::send(fd, bytes.data() + sent, n, MSG_NOSIGNAL);
            if (put > 0)
                sent += static_cast<std::size_t>(put);
            else if (put < 0 && errno != EAGAIN && errno != EINTR)
                sending = false; // the server closed: what it answered says why
            if (sending && sent == bytes.size()) {
                ::shutdown(fd, SHUT_WR);
                sending = false;
            }
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got > 0) {
                answer.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got == 0 || (errno != EAGAIN && errno != EINTR))
                break;
        }
    }
    ::close(fd);

    const std::string expected = expectedAnswer(bytes);
    FUZZ_CHECK(answer == expected, "the server answered\n%s\ninstead of\n%s", answer.c_str(), expected.c_str());
    return 0;
}
