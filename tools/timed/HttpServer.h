#pragma once

#include "RequestHead.h"
#include "Routes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace timed {

// The bounds that keep one client, or many, from holding the server: every
// connection owns one head buffer of fixed size and nothing else grows with
// what a client sends.
struct ServerSettings {
    HeadLimits limits;
    std::size_t maxConnections = 64; // past it, the oldest idle or slowest connection is dropped
    int idleTimeoutMs = 5000;        // from accept or the last answer to the first byte of a request
    int requestDeadlineMs = 5000;    // from the first byte of a request to the end of its head
    int writeDeadlineMs = 5000;      // for the whole answer to leave
    int drainMs = 1000;              // after a refusal: unread input is read and dropped, then the socket closes
    std::size_t maxDrainBytes = 1 << 20;
    int maxRequestsPerConnection = 100;
};

// A small HTTP/1.1 server on one thread: an epoll loop over non-blocking
// sockets. It reads request heads only and answers each from its routes.
class HttpServer {
public:
    HttpServer(Routes routes, ServerSettings settings);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens on host:port (0 picks a free port); the bound port, or -1 with errno set.
    int listen(const char* host, int port);

    // Serves until `stopFd` (a signalfd or an eventfd) turns readable. False if the loop failed.
    bool run(int stopFd);

private:
    struct Connection;
    enum class Phase { Idle, Reading, Writing, Draining };

    void acceptAll(std::int64_t now);
    void onReadable(Connection& c, std::int64_t now);
    void onWritable(Connection& c, std::int64_t now);
    void serveBuffered(Connection& c, std::int64_t now);
    void startAnswer(Connection& c, const Response& response, bool keepAlive, bool withBody, std::int64_t now);
    void startNextRequest(Connection& c, std::int64_t now);
    void watch(Connection& c, bool forWriting);
    void expire(std::int64_t now);
    void evictOne();
    void close(std::uint64_t key);
    int nextTimeoutMs(std::int64_t now) const;

    Routes routes_;
    ServerSettings settings_;
    int listener_ = -1;
    int epoll_ = -1;
    std::uint64_t lastKey_ = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections_;
};

} // namespace timed
