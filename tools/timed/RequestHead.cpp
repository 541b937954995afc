/*
 * Turns the bytes received so far into one checked request head, or into the status to refuse it
 * with. parseRequestHead cuts the buffer into lines, gives the first non-empty one to
 * readRequestLine and later ones to readHeaderLine, and makes a non-zero return from either a
 * Refused result. No state survives a call, so after Incomplete the same bytes are passed again
 * with more behind them. The fields are copies, so a result does not point into the buffer.
 */
#include "RequestHead.h"

#include <cctype>

namespace timed {
namespace {

bool isTokenChar(unsigned char c) {
    if (std::isalnum(c))
        return true;
    switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
        return true;
    default:
        return false;
    }
}

// Space is no token character, so "Host : x" fails this test, as does a name that is empty because
// the line starts with its colon.
bool isToken(std::string_view text) {
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Starts from a fresh result, so nothing of a half-read head leaves with a refusal.
HeadParse refused(int status) {
    HeadParse result;
    result.status = HeadStatus::Refused;
    result.refusal = status;
    return result;
}

// "METHOD SP origin-form SP HTTP/1.x"; 0 when it is well formed, else the status to refuse with.
int readRequestLine(std::string_view line, RequestHead& head) {
    // Taking the outermost spaces puts any extra one inside the target: "GET /a b HTTP/1.1" gives
    // "/a b", which the byte check below refuses.
    const auto firstSpace = line.find(' ');
    const auto lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace)
        return 400;
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = line.substr(lastSpace + 1);
    if (!isToken(method) || target.empty() || target.front() != '/')
        return 400;
    for (unsigned char c : target)
        if (c <= ' ' || c >= 0x7f)
            return 400;
    // The size test comes first because the indexes 5 to 7 rely on it. "http/1.1" gets 400 here,
    // while "HTTP/2.0" is well formed and gets 505 below.
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' ||
        !std::isdigit(static_cast<unsigned char>(version[5])) ||
        !std::isdigit(static_cast<unsigned char>(version[7])))
        return 400;
    if (version[5] != '1' || (version[7] != '0' && version[7] != '1'))
        return 505;
    head.method.assign(method);
    head.target.assign(target);
    head.path.assign(target.substr(0, target.find('?')));
    head.minorVersion = version[7] - '0';
    // Only a default: a Connection header can turn it off but never on, so HTTP/1.0 closes even
    // when it asks for keep-alive.
    head.keepAlive = head.minorVersion == 1;
    return 0;
}

// One "Name: value" line; 0 when it is well formed and asks for nothing refused.
int readHeaderLine(std::string_view line, RequestHead& head) {
    // A line starting with white space would continue the previous one (obsolete folding).
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
        return 400;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trimmed(line.substr(colon + 1));
    for (unsigned char c : value)
        if ((c < ' ' && c != '\t') || c == 0x7f)
            return 400;
    if (equalsIgnoringCase(name, "Content-Length")) {
        if (value.empty())
            return 400;
        // Zeros alone announce no body, so "0" and "000" pass. The first other character decides:
        // "12" gives 413, "-1" gives 400.
        for (char c : value) {
            if (c < '0' || c > '9')
                return 400;
            if (c != '0')
                return 413; // a body: nothing here takes one
        }
    } else if (equalsIgnoringCase(name, "Transfer-Encoding")) {
        return 413;
    } else if (equalsIgnoringCase(name, "Connection")) {
        // The value is a comma-separated list: "keep-alive, Close" is read as two options, and the
        // second clears keepAlive.
        std::string_view rest = value;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            const std::string_view option = trimmed(rest.substr(0, comma));
            if (equalsIgnoringCase(option, "close"))
                head.keepAlive = false;
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
    }
    return 0;
}

} // namespace

HeadParse parseRequestHead(std::string_view bytes, const HeadLimits& limits) {
    HeadParse result;
    std::size_t pos = 0;
    bool haveRequestLine = false;
    std::size_t headers = 0;
    while (true) {
        const auto end = bytes.find('\n', pos);
        const std::size_t lineLimit = haveRequestLine ? limits.maxHeaderLine : limits.maxRequestLine;
        const int tooLong = haveRequestLine ? 431 : 414;
        // The one byte of slack is for a CR whose LF has not arrived. With a limit of 2048, 2049
        // pending bytes still wait and 2050 are refused.
        if (end == std::string_view::npos) {
            // An unfinished line: refuse it as soon as it cannot fit any more.
            if (bytes.size() - pos > lineLimit + 1)
                return refused(tooLong);
            if (bytes.size() > limits.maxHeadBytes)
                return refused(431);
            // The head may already hold the request line here, so its fields count only once the
            // status is Complete.
            return result;
        }
        // Counted from the start of the buffer, so skipped empty lines use up the head limit too
        // and cannot go on forever.
        if (end + 1 > limits.maxHeadBytes)
            return refused(431);
        std::string_view line = bytes.substr(pos, end - pos);
        // Takes off one CR at most; a second one, as in "a\r\r\n", stays in the line and is
        // refused below.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = end + 1;
        if (line.size() > lineLimit)
            return refused(tooLong);
        if (line.find('\r') != std::string_view::npos || line.find('\0') != std::string_view::npos)
            return refused(400);
        if (!haveRequestLine) {
            if (line.empty())
                continue;
            if (const int status = readRequestLine(line, result.head))
                return refused(status);
            haveRequestLine = true;
            continue;
        }
        if (line.empty()) {
            result.status = HeadStatus::Complete;
            // Bytes past this point belong to whatever follows the head, such as the next request
            // on the connection.
            result.consumed = pos;
            return result;
        }
        // Counts before comparing: with a limit of 32, the 32nd header passes and the 33rd is
        // refused.
        if (++headers > limits.maxHeaderCount)
            return refused(431);
        if (const int status = readHeaderLine(line, result.head))
            return refused(status);
    }
}

} // namespace timed
