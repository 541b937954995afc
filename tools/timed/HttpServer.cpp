#include "HttpServer.h"

#include "TimeServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace timed {
namespace {

// epoll keys: connections have serial numbers from 1, so a stale event for a
// closed connection never reaches a new one that took the same descriptor.
constexpr std::uint64_t kListenerKey = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kStopKey = kListenerKey - 1;

// Connections the kernel holds before accept, made and waiting or not yet made: the
// silent ones wait there (see listen), so this many clients that send nothing stay out
// of the server's own bound. Past it the kernel hands them over as they connect.
constexpr int kBacklog = 1024;

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

struct HttpServer::Connection {
    std::uint64_t key = 0;
    int fd = -1;
    Phase phase = Phase::Idle;
    std::unique_ptr<char[]> in; // limits.maxHeadBytes + 1: one byte past a head that fits
    std::size_t used = 0;
    std::string out;
    std::size_t sent = 0;
    bool closeAfter = false;
    bool dead = false; // closed at the end of the event that found it so
    int requests = 0;
    std::size_t drained = 0;
    std::int64_t since = 0;    // when the current phase began
    std::int64_t waitingSince = 0; // accept or the last answer: how long this request has been awaited
    std::int64_t deadline = 0; // when the current phase ends the connection
};

HttpServer::HttpServer(Routes routes, ServerSettings settings)
    : routes_(std::move(routes)), settings_(std::move(settings)) {}

HttpServer::~HttpServer() {
    for (auto& entry : connections_)
        ::close(entry.second->fd);
    if (listener_ >= 0)
        ::close(listener_);
    if (epoll_ >= 0)
        ::close(epoll_);
}

int HttpServer::listen(const char* host, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, host, &address.sin_addr) != 1) {
        errno = EINVAL;
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    exclusiveSocketOptions(fd);
    // The kernel hands over a connection once its first bytes have come, or after about
    // a second of silence: a client that sends its request as it connects is accepted
    // with the request in hand and answered in the same turn, so a crowd of silent
    // connections that come back as soon as they are dropped cannot push it out in the
    // moment between its connect and its request. Should the option be refused, the
    // server still works, with that moment open.
    const int deferSeconds = 1;
    (void)::setsockopt(fd, IPPROTO_TCP, TCP_DEFER_ACCEPT, &deferSeconds, sizeof deferSeconds);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, kBacklog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return -1;
    }
    listener_ = fd;
    return ntohs(address.sin_port);
}

bool HttpServer::run(int stopFd) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0 || listener_ < 0)
        return false;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kListenerKey;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &event) != 0)
        return false;
    event.data.u64 = kStopKey;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, stopFd, &event) != 0)
        return false;

    std::vector<epoll_event> events(64);
    while (true) {
        const int ready = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), nextTimeoutMs(nowMs()));
        if (ready < 0 && errno != EINTR)
            return false;
        const std::int64_t now = nowMs();
        bool newcomers = false;
        for (int i = 0; i < ready; ++i) {
            const std::uint64_t key = events[i].data.u64;
            if (key == kStopKey)
                return true;
            if (key == kListenerKey) {
                newcomers = true;
                continue;
            }
            const auto found = connections_.find(key);
            if (found == connections_.end())
                continue;
            Connection& c = *found->second;
            const std::uint32_t what = events[i].events;
            if (what & EPOLLOUT)
                onWritable(c, now);
            else if (what & (EPOLLIN | EPOLLHUP | EPOLLERR))
                onReadable(c, now);
            if (c.dead)
                close(key);
        }
        // After the connections held have been read: a newcomer evicts only connections
        // that already had a turn of the loop to show their request.
        if (newcomers)
            acceptAll(now);
        expire(nowMs());
    }
}

void HttpServer::acceptAll(std::int64_t now) {
    // Fewer than the bound in one turn, so a burst of connects cannot push out a
    // connection accepted in the previous turn before its request has been read.
    const std::size_t batch = std::max<std::size_t>(1, settings_.maxConnections / 2);
    for (std::size_t accepted = 0; accepted < batch; ++accepted) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if ((errno == EMFILE || errno == ENFILE) && !connections_.empty()) {
                evictOne();
                continue;
            }
            return;
        }
        if (connections_.size() >= settings_.maxConnections)
            evictOne();
        auto c = std::make_unique<Connection>();
        c->key = ++lastKey_;
        c->fd = fd;
        c->in = std::make_unique<char[]>(settings_.limits.maxHeadBytes + 1);
        c->since = now;
        c->waitingSince = now;
        c->deadline = now + settings_.idleTimeoutMs;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = c->key;
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
            ::close(fd);
            continue;
        }
        // Its request may be there already (a connection waits in the backlog while
        // others are accepted): served now, it is never at risk of eviction.
        Connection& added = *c;
        connections_.emplace(c->key, std::move(c));
        onReadable(added, now);
        if (added.dead)
            close(added.key);
    }
}

void HttpServer::onReadable(Connection& c, std::int64_t now) {
    if (c.phase == Phase::Draining) {
        // Input after a refusal is dropped as it comes, so the client reads the refusal
        // instead of a reset; a client that keeps sending is cut off at the bound.
        char discard[16384];
        const ssize_t got = ::recv(c.fd, discard, sizeof discard, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        c.drained += got > 0 ? static_cast<std::size_t>(got) : 0;
        if (got <= 0 || c.drained > settings_.maxDrainBytes)
            c.dead = true;
        return;
    }
    const std::size_t capacity = settings_.limits.maxHeadBytes + 1;
    const ssize_t got = ::recv(c.fd, c.in.get() + c.used, capacity - c.used, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0) {
        c.dead = true;
        return;
    }
    if (c.phase == Phase::Idle) {
        c.phase = Phase::Reading;
        c.since = now;
        c.deadline = now + settings_.requestDeadlineMs;
    }
    c.used += static_cast<std::size_t>(got);
    serveBuffered(c, now);
}

void HttpServer::serveBuffered(Connection& c, std::int64_t now) {
    const HeadParse parse = parseRequestHead(std::string_view(c.in.get(), c.used), settings_.limits);
    if (parse.status == HeadStatus::Incomplete)
        return;
    if (parse.status == HeadStatus::Refused) {
        c.used = 0;
        startAnswer(c, statusResponse(parse.refusal), false, true, now);
        return;
    }
    ++c.requests;
    const Response response = routes_.answer(parse.head);
    // Pipelined bytes after this head are the start of the next request.
    std::memmove(c.in.get(), c.in.get() + parse.consumed, c.used - parse.consumed);
    c.used -= parse.consumed;
    const bool keepAlive = parse.head.keepAlive && c.requests < settings_.maxRequestsPerConnection;
    startAnswer(c, response, keepAlive, parse.head.method != "HEAD", now);
}

void HttpServer::startAnswer(Connection& c, const Response& response, bool keepAlive, bool withBody,
                             std::int64_t now) {
    c.out = responseBytes(response, keepAlive, withBody);
    c.sent = 0;
    c.closeAfter = !keepAlive;
    c.phase = Phase::Writing;
    c.since = now;
    c.deadline = now + settings_.writeDeadlineMs;
    onWritable(c, now);
}

void HttpServer::onWritable(Connection& c, std::int64_t now) {
    while (c.sent < c.out.size()) {
        const ssize_t put = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && errno == EAGAIN) {
            watch(c, true);
            return;
        }
        if (put <= 0) {
            c.dead = true;
            return;
        }
        c.sent += static_cast<std::size_t>(put);
    }
    std::string().swap(c.out);
    c.sent = 0;
    if (c.closeAfter) {
        ::shutdown(c.fd, SHUT_WR);
        c.phase = Phase::Draining;
        c.since = now;
        c.deadline = now + settings_.drainMs;
        c.drained = 0;
        watch(c, false);
        return;
    }
    startNextRequest(c, now);
}

void HttpServer::startNextRequest(Connection& c, std::int64_t now) {
    c.phase = c.used > 0 ? Phase::Reading : Phase::Idle;
    c.since = now;
    c.waitingSince = now;
    c.deadline = now + (c.used > 0 ? settings_.requestDeadlineMs : settings_.idleTimeoutMs);
    watch(c, false);
    if (c.used > 0 && !c.dead)
        serveBuffered(c, now);
}

void HttpServer::watch(Connection& c, bool forWriting) {
    epoll_event event{};
    event.events = forWriting ? EPOLLOUT : EPOLLIN;
    event.data.u64 = c.key;
    if (::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &event) != 0)
        c.dead = true;
}

void HttpServer::expire(std::int64_t now) {
    std::vector<std::uint64_t> ended;
    for (auto& entry : connections_) {
        Connection& c = *entry.second;
        if (c.deadline > now)
            continue;
        if (c.phase == Phase::Reading) {
            // One try, without waiting: a client too slow to finish its head may be too slow to read.
            const std::string timeout = responseBytes(statusResponse(408), false, true);
            (void)::send(c.fd, timeout.data(), timeout.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        ended.push_back(entry.first);
    }
    for (std::uint64_t key : ended)
        close(key);
}

void HttpServer::evictOne() {
    // First what is finished (draining), then connections idle between requests (a
    // reconnect costs their client little), then the request awaited longest, from
    // accept or the last answer, whether it has sent a byte yet or not; an answer being
    // written goes last. Ties leave in the order they were accepted: many connections
    // come in one millisecond, and one just accepted, its request perhaps a moment
    // behind, must not go before the older ones that had their turn to speak.
    auto rank = [](const Connection& c) {
        switch (c.phase) {
        case Phase::Draining: return 0;
        case Phase::Idle: return c.requests > 0 ? 1 : 2;
        case Phase::Reading: return 2;
        case Phase::Writing: return 3;
        }
        return 3;
    };
    auto before = [&rank](const Connection& a, const Connection& b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        if (a.waitingSince != b.waitingSince)
            return a.waitingSince < b.waitingSince;
        return a.key < b.key;
    };
    const Connection* victim = nullptr;
    for (const auto& entry : connections_) {
        const Connection& c = *entry.second;
        if (!victim || before(c, *victim))
            victim = &c;
    }
    if (victim)
        close(victim->key);
}

void HttpServer::close(std::uint64_t key) {
    const auto found = connections_.find(key);
    if (found == connections_.end())
        return;
    ::close(found->second->fd); // also leaves the epoll set
    connections_.erase(found);
}

int HttpServer::nextTimeoutMs(std::int64_t now) const {
    if (connections_.empty())
        return -1;
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    for (const auto& entry : connections_)
        earliest = std::min(earliest, entry.second->deadline);
    return static_cast<int>(std::clamp<std::int64_t>(earliest - now, 0, 60'000));
}

} // namespace timed
