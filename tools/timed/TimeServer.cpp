/*
 * Supplies the time route and helpers for starting the server; the route's handler owns the clock
 * and calls it anew for each request it answers.
 */
#include "TimeServer.h"

#include <cstdio>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace timed {

// Three decimals are kept: 1800000000.25 becomes {"st":1800000000.250}.
std::string timeAnswer(double unixSeconds) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "{\"st\":%.3f}", unixSeconds);
    return buffer;
}

Routes timeRoutes(std::function<double()> clock) {
    Routes routes;
    routes.add("/ntpjson/", [clock = std::move(clock)](const RequestHead&) {
        Response response;
        response.contentType = "application/json; charset=utf-8";
        response.body = timeAnswer(clock());
        response.headers.emplace_back("Cache-Control", "no-store");
        return response;
    });
    return routes;
}

bool parsePort(const std::string& text, int& port) {
    // Five digits make 99999 at most, so the sum below cannot overflow an int. On failure, port
    // keeps its old value.
    if (text.empty() || text.size() > 5) {
        return false;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value > 65535) {
        return false;
    }
    port = value;
    return true;
}

void exclusiveSocketOptions(int socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

} // namespace timed
