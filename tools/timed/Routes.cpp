/*
 * Picks the answer for a parsed request and writes it out as HTTP bytes. Routes are kept in the
 * order they were added and answer uses the first that matches, so a prefix added before a longer
 * path beneath it hides that path. Refusals are built by statusResponse and take the same way out
 * through responseBytes.
 */
#include "Routes.h"

namespace timed {

void Routes::add(std::string path, Handler handler) {
    routes_.push_back(Route{std::move(path), false, std::move(handler)});
}

void Routes::addPrefix(std::string prefix, Handler handler) {
    routes_.push_back(Route{std::move(prefix), true, std::move(handler)});
}

Response Routes::answer(const RequestHead& head) const {
    for (const Route& route : routes_) {
        // A path shorter than the prefix compares unequal instead of failing: "/a" does not match
        // the prefix "/a/".
        const bool matches = route.prefix ? head.path.compare(0, route.path.size(), route.path) == 0
                                          : head.path == route.path;
        if (!matches)
            continue;
        // The method is checked only after a path matched, so POST to an unknown path gets 404,
        // not 405.
        if (head.method != "GET" && head.method != "HEAD") {
            Response refusal = statusResponse(405);
            refusal.headers.emplace_back("Allow", "GET, HEAD");
            return refusal;
        }
        return route.handler(head);
    }
    return statusResponse(404);
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
    }
}

Response statusResponse(int status) {
    Response response;
    response.status = status;
    response.body = std::to_string(status) + " " + reasonPhrase(status) + "\n";
    return response;
}

std::string responseBytes(const Response& response, bool keepAlive, bool withBody) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    // Gives the full body size even when the body is left out, so HEAD reports the length GET
    // would have.
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (withBody)
        out += response.body;
    return out;
}

} // namespace timed
