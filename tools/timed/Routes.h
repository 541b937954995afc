#pragma once

#include "RequestHead.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace timed {

struct Response {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // beyond type, length and connection
};

// What the server answers, by path. A route is a function of the request head
// alone: no route reads a body, as none is ever accepted. A folder of files
// would be one more prefix route beside the time answer.
class Routes {
public:
    using Handler = std::function<Response(const RequestHead&)>;

    // Answers exactly this path (the query is not part of it).
    void add(std::string path, Handler handler);
    // Answers every path that starts with `prefix`.
    void addPrefix(std::string prefix, Handler handler);

    // The route's answer; 404 for a path no route takes, 405 for a method other than GET or HEAD.
    Response answer(const RequestHead& head) const;

private:
    struct Route {
        std::string path;
        bool prefix = false;
        Handler handler;
    };
    std::vector<Route> routes_;
};

// A short plain-text answer for a status: "404 Not Found\n".
Response statusResponse(int status);
const char* reasonPhrase(int status);

// The bytes on the wire: status line, headers and, unless `withBody` is false (HEAD), the body.
std::string responseBytes(const Response& response, bool keepAlive, bool withBody);

} // namespace timed
