#include "TimeServer.h"

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace {

double unixNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int usage() {
    std::fprintf(stderr, "usage: velquor-timed PORT   (0 picks a free port)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    if (argc != 2 || !timed::parsePort(argv[1], port)) {
        return usage();
    }

    // Block the stop signals before any thread starts, so only the waiter below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    server.set_socket_options([](socket_t sock) { timed::exclusiveSocketOptions(sock); });
    server.Get("/ntpjson/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(timed::timeAnswer(unixNow()), "application/json; charset=utf-8");
    });

    const char* host = "127.0.0.1";
    int bound = port;
    if (port == 0) {
        bound = server.bind_to_any_port(host);
    } else if (!server.bind_to_port(host, port)) {
        bound = -1;
    }
    if (bound <= 0) {
        // errno still holds the bind's reason, for example "Address already in use".
        std::fprintf(stderr, "velquor-timed: cannot listen on %s:%d: %s\n", host, port, std::strerror(errno));
        return 1;
    }
    // One line on stdout so a caller that asked for port 0 learns the port.
    std::printf("velquor-timed listening on %s:%d\n", host, bound);
    std::fflush(stdout);

    std::atomic<bool> stopRequested{false};
    std::thread waiter([&server, &stopRequested, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        stopRequested = true;
        server.stop();
    });
    const bool served = server.listen_after_bind();
    if (!stopRequested) {
        // The server ended on its own; wake the waiter so it can be joined.
        kill(getpid(), SIGTERM);
    }
    waiter.join();
    return served ? 0 : 1;
}
