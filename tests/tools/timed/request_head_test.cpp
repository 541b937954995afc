#include "RequestHead.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using timed::HeadStatus;
using timed::parseRequestHead;

constexpr const char* kTimeCheck =
    "GET /ntpjson/?1800000000 HTTP/1.1\r\nHost: 127.0.0.1:47123\r\nAccept: */*\r\n"
    "Content-Type: application/json; charset=utf-8\r\n\r\n";

struct HeadCase {
    const char* name;
    std::string bytes;
    HeadStatus status;
    int refusal; // when Refused
};

class RequestHeadTest : public ::testing::TestWithParam<HeadCase> {};

TEST_P(RequestHeadTest, ReadsOrRefuses) {
    const HeadCase& c = GetParam();
    const timed::HeadParse parse = parseRequestHead(c.bytes);
    EXPECT_EQ(parse.status, c.status);
    if (c.status == HeadStatus::Refused) {
        EXPECT_EQ(parse.refusal, c.refusal);
    }
}

const std::string kLongHeader = "X: " + std::string(3000, 'a') + "\r\n";

const std::string kManyHeaders = [] {
    std::string head = "GET / HTTP/1.1\r\n";
    for (int i = 0; i < 33; ++i)
        head += "X-" + std::to_string(i) + ": 1\r\n";
    return head + "\r\n";
}();

INSTANTIATE_TEST_SUITE_P(
    Heads, RequestHeadTest,
    ::testing::Values(
        HeadCase{"gameTimeCheck", kTimeCheck, HeadStatus::Complete, 0},
        HeadCase{"bareLineFeeds", "GET /ntpjson/ HTTP/1.0\nHost: a\n\n", HeadStatus::Complete, 0},
        HeadCase{"emptyLinesBeforeTheRequest", "\r\n\r\nGET / HTTP/1.1\r\n\r\n", HeadStatus::Complete, 0},
        HeadCase{"zeroLengthBody", "GET / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", HeadStatus::Complete, 0},
        HeadCase{"noBlankLineYet", "GET / HTTP/1.1\r\nHost: a\r\n", HeadStatus::Incomplete, 0},
        HeadCase{"halfARequestLine", "GET /ntp", HeadStatus::Incomplete, 0},
        // A body is refused at its header, before any of it is read.
        HeadCase{"announcedBody", "POST / HTTP/1.1\r\nContent-Length: 100000000000\r\n", HeadStatus::Refused, 413},
        HeadCase{"chunkedBody", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n", HeadStatus::Refused, 413},
        HeadCase{"lengthNotANumber", "GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", HeadStatus::Refused, 400},
        // Limits: refused as soon as the bytes pass them, terminated or not.
        HeadCase{"requestLinePastItsLimit", "GET /" + std::string(2100, 'a'), HeadStatus::Refused, 414},
        HeadCase{"headerLinePastItsLimit", "GET / HTTP/1.1\r\nX: " + std::string(4100, 'a'), HeadStatus::Refused,
                 431},
        // Three header lines of 3000 bytes: each within its own limit, the head past 8 KiB.
        HeadCase{"headPastItsLimit", "GET / HTTP/1.1\r\n" + kLongHeader + kLongHeader + kLongHeader,
                 HeadStatus::Refused, 431},
        HeadCase{"tooManyHeaders", kManyHeaders, HeadStatus::Refused, 431},
        // Malformed heads.
        HeadCase{"notHttp", "hello\r\n\r\n", HeadStatus::Refused, 400},
        HeadCase{"absoluteTarget", "GET http://a/ HTTP/1.1\r\n\r\n", HeadStatus::Refused, 400},
        HeadCase{"spaceInTarget", "GET /a b HTTP/1.1\r\n\r\n", HeadStatus::Refused, 400},
        HeadCase{"foldedHeader", "GET / HTTP/1.1\r\nX: a\r\n b\r\n\r\n", HeadStatus::Refused, 400},
        HeadCase{"spaceBeforeColon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", HeadStatus::Refused, 400},
        HeadCase{"bareCarriageReturn", "GET / HTTP/1.1\r\nX: a\rb\r\n\r\n", HeadStatus::Refused, 400},
        HeadCase{"controlInValue", std::string("GET / HTTP/1.1\r\nX: a\0b\r\n\r\n", 27), HeadStatus::Refused, 400},
        HeadCase{"httpTwo", "GET / HTTP/2.0\r\n\r\n", HeadStatus::Refused, 505}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestHeadTest, ReadsTheFieldsTheServerAnswersBy) {
    const std::string bytes = std::string(kTimeCheck) + "GET /next HTTP/1.1\r\n";
    const timed::HeadParse parse = parseRequestHead(bytes);
    ASSERT_EQ(parse.status, HeadStatus::Complete);
    EXPECT_EQ(parse.consumed, std::string(kTimeCheck).size()); // the pipelined request stays unread
    EXPECT_EQ(parse.head.method, "GET");
    EXPECT_EQ(parse.head.target, "/ntpjson/?1800000000");
    EXPECT_EQ(parse.head.path, "/ntpjson/");
    EXPECT_TRUE(parse.head.keepAlive);

    EXPECT_FALSE(parseRequestHead("GET / HTTP/1.1\r\nConnection: foo, Close\r\n\r\n").head.keepAlive);
    EXPECT_FALSE(parseRequestHead("GET / HTTP/1.0\r\n\r\n").head.keepAlive);
}

} // namespace
