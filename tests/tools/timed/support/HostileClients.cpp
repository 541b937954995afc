#include "tools/timed/support/HostileClients.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A non-blocking connection to 127.0.0.1:port, or -1: made before it returns when `wait`,
// else only begun (it is writable once made).
int openLoopback(int port, bool wait) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (wait ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        (wait || errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    if (wait)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

int connectTo(int port) {
    return openLoopback(port, true);
}

int startConnect(int port) {
    return openLoopback(port, false);
}

bool startsWithStatus(const std::string& answer, int status) {
    return answer.rfind("HTTP/1.1 " + std::to_string(status) + " ", 0) == 0;
}

// Reads what has arrived, keeping the first bytes; false once the server ended the connection.
bool readAnswer(int fd, std::string& answer) {
    char buffer[4096];
    while (true) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            if (answer.size() < 256)
                answer.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        return got < 0 && (errno == EAGAIN || errno == EINTR);
    }
}

} // namespace

AttackReport flood(int port, const std::string& prefix, const std::string& filler, int expectedStatus,
                   double seconds) {
    AttackReport report;
    const auto start = Clock::now();
    while (secondsSince(start) < seconds) {
        const int fd = connectTo(port);
        if (fd < 0)
            break;
        ++report.connections;
        std::string answer;
        bool open = true;
        std::size_t prefixSent = 0;
        while (open && secondsSince(start) < seconds) {
            pollfd watch{fd, POLLIN | POLLOUT, 0};
            if (::poll(&watch, 1, 50) <= 0)
                continue;
            if (watch.revents & (POLLIN | POLLHUP | POLLERR))
                open = readAnswer(fd, answer);
            if (open && (watch.revents & POLLOUT)) {
                const std::string& next = prefixSent < prefix.size() ? prefix : filler;
                const std::size_t from = prefixSent < prefix.size() ? prefixSent : 0;
                const ssize_t put = ::send(fd, next.data() + from, next.size() - from, MSG_NOSIGNAL);
                if (put > 0) {
                    report.bytesSent += static_cast<std::uint64_t>(put);
                    if (prefixSent < prefix.size())
                        prefixSent += static_cast<std::size_t>(put);
                } else if (errno != EAGAIN && errno != EINTR) {
                    readAnswer(fd, answer);
                    open = false;
                }
            }
        }
        report.endedByServer += open ? 0 : 1;
        report.toldWhy += !open && startsWithStatus(answer, expectedStatus) ? 1 : 0;
        ::close(fd);
    }
    return report;
}

AttackReport drip(int port, int clients, const std::string& head, double interval, int expectedStatus,
                  double seconds) {
    struct Client {
        int fd = -1;
        std::size_t next = 0;
        std::string answer;
    };
    AttackReport report;
    std::vector<Client> all(static_cast<std::size_t>(clients));
    auto sendByte = [&](Client& c) {
        if (::send(c.fd, head.data() + c.next % head.size(), 1, MSG_NOSIGNAL) == 1) {
            ++c.next;
            ++report.bytesSent;
        }
    };
    auto open = [&](Client& c) {
        c = Client{};
        c.fd = connectTo(port);
        if (c.fd >= 0) {
            ++report.connections;
            sendByte(c);
        }
    };
    for (Client& c : all)
        open(c);
    const auto start = Clock::now();
    double nextDrip = interval;
    while (secondsSince(start) < seconds) {
        std::vector<pollfd> watch;
        for (const Client& c : all)
            watch.push_back(pollfd{c.fd, POLLIN, 0});
        const double untilNext = std::min(nextDrip, seconds) - secondsSince(start);
        ::poll(watch.data(), watch.size(), untilNext > 0 ? static_cast<int>(untilNext * 1000) + 1 : 0);
        for (std::size_t i = 0; i < all.size(); ++i) {
            Client& c = all[i];
            if (c.fd < 0 || !(watch[i].revents & (POLLIN | POLLHUP | POLLERR)) || readAnswer(c.fd, c.answer))
                continue;
            ++report.endedByServer;
            report.toldWhy += startsWithStatus(c.answer, expectedStatus) ? 1 : 0;
            ::close(c.fd);
            c.fd = -1;
        }
        // Each tick: one more byte on every connection, and a new one for each the server dropped.
        if (secondsSince(start) >= nextDrip) {
            for (Client& c : all) {
                if (c.fd >= 0)
                    sendByte(c);
                else
                    open(c);
            }
            nextDrip += interval;
        }
    }
    for (Client& c : all)
        if (c.fd >= 0)
            ::close(c.fd);
    return report;
}

AttackReport storm(int port, int clients, std::size_t bytesEach, const std::atomic<bool>& stop,
                   std::atomic<int>& ended) {
    static const std::string head = "GET /ntpjson/ HTTP/1.1\r\nHost: a\r\n";
    struct Client {
        int fd = -1;
        bool connected = false;
    };
    AttackReport report;
    std::vector<Client> all(static_cast<std::size_t>(clients));
    auto open = [&](Client& c) {
        c = Client{};
        c.fd = startConnect(port);
        report.connections += c.fd >= 0 ? 1 : 0;
    };
    for (Client& c : all)
        open(c);
    std::vector<pollfd> watch(all.size());
    while (!stop.load()) {
        for (std::size_t i = 0; i < all.size(); ++i)
            watch[i] = pollfd{all[i].fd, static_cast<short>(all[i].connected ? POLLIN : POLLOUT), 0};
        ::poll(watch.data(), watch.size(), 20);
        for (std::size_t i = 0; i < all.size(); ++i) {
            Client& c = all[i];
            if (c.fd < 0) {
                open(c);
                continue;
            }
            const short what = watch[i].revents;
            if (!c.connected && (what & POLLOUT) && !(what & (POLLERR | POLLHUP))) {
                c.connected = true;
                const std::size_t n = std::min(bytesEach, head.size());
                if (n > 0 && ::send(c.fd, head.data(), n, MSG_NOSIGNAL) > 0)
                    report.bytesSent += n;
                continue;
            }
            std::string ignored;
            if (!(what & (POLLIN | POLLHUP | POLLERR)) || (c.connected && readAnswer(c.fd, ignored)))
                continue;
            // Ended by the server (or never made): at once a new one.
            ++report.endedByServer;
            ended.fetch_add(1);
            ::close(c.fd);
            open(c);
        }
    }
    for (Client& c : all)
        if (c.fd >= 0)
            ::close(c.fd);
    return report;
}

Asked askOnce(int port, const std::string& request, double patience) {
    const int fd = startConnect(port);
    if (fd < 0)
        return Asked::ClosedUnanswered;
    const auto start = Clock::now();
    std::size_t sent = 0;
    std::string answer;
    bool open = true;
    while (open && secondsSince(start) < patience) {
        pollfd watch{fd, static_cast<short>(sent < request.size() ? POLLOUT : POLLIN), 0};
        if (::poll(&watch, 1, 50) <= 0)
            continue;
        if (sent < request.size()) {
            const ssize_t put = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (put > 0)
                sent += static_cast<std::size_t>(put);
            else if (errno != EAGAIN && errno != EINTR)
                open = false;
            continue;
        }
        open = readAnswer(fd, answer);
    }
    ::close(fd);
    if (startsWithStatus(answer, 200))
        return Asked::Answered;
    return open ? Asked::NoAnswer : Asked::ClosedUnanswered;
}

double secondsUntilClosed(int port, double patience, bool& answered) {
    answered = false;
    const int fd = connectTo(port);
    if (fd < 0)
        return -1;
    const auto start = Clock::now();
    std::string answer;
    double closedAfter = -1;
    while (secondsSince(start) < patience) {
        pollfd watch{fd, POLLIN, 0};
        if (::poll(&watch, 1, 50) > 0 && !readAnswer(fd, answer)) {
            closedAfter = secondsSince(start);
            break;
        }
    }
    answered = !answer.empty();
    ::close(fd);
    return closedAfter;
}

long memoryKiB(pid_t pid, const char* field) {
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* status = std::fopen(path.c_str(), "r");
    if (!status)
        return -1;
    char line[256];
    long value = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            value = std::strtol(line + length + 1, nullptr, 10);
    std::fclose(status);
    return value;
}

} // namespace testing_support
