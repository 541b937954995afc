#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace timed {

// How much of a request head the server reads before it refuses it. The time
// request is one short line and a handful of headers; a browser's head is a few
// hundred bytes. Anything past these is refused, never buffered.
struct HeadLimits {
    std::size_t maxRequestLine = 2048; // "GET /path?query HTTP/1.1", without its line end
    std::size_t maxHeaderLine = 4096;  // one "Name: value", without its line end
    std::size_t maxHeadBytes = 8192;   // the request line, every header and the blank line
    std::size_t maxHeaderCount = 32;
};

// What the server needs of a request that passed every check.
struct RequestHead {
    std::string method;      // "GET", "HEAD", ...: any token
    std::string target;      // as sent: "/ntpjson/?1800000000"
    std::string path;        // the target up to '?': "/ntpjson/"
    int minorVersion = 1;    // HTTP/1.0 or HTTP/1.1
    bool keepAlive = true;   // HTTP/1.1 without "Connection: close"
};

enum class HeadStatus {
    Incomplete, // no blank line yet and no limit passed: read more
    Complete,   // `head` and `consumed` hold the request
    Refused,    // answer `refusal` and close the connection
};

struct HeadParse {
    HeadStatus status = HeadStatus::Incomplete;
    std::size_t consumed = 0; // bytes of the head, blank line included, when Complete
    RequestHead head;
    int refusal = 0; // HTTP status when Refused: 400, 413, 414, 431 or 505
};

// Reads one request head from the start of `bytes`, the bytes received so far.
// A request is refused as soon as its bytes show a fault: a line or head past a
// limit, a malformed line, or any announced body (this server takes none).
// Lines end in CRLF or a bare LF; empty lines before the request line are skipped.
HeadParse parseRequestHead(std::string_view bytes, const HeadLimits& limits = HeadLimits{});

} // namespace timed
