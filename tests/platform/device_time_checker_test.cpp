/*
 * Runs DeviceTimeChecker against servers on the local machine and checks which result its callback
 * gets, how often, and on which thread. Most tests fix the device clock, point the checker at a
 * server with a prepared answer, start a check and step the Director until the callback has run,
 * because answers are delivered during frames. The checker and the HTTP client are shared
 * singletons, so TearDown puts back the address and time limits that tests change. Other tests use
 * the client directly or start the project's own time server.
 */
#include "platform/DeviceTimeChecker.h"

#include "BuildConfig.h"
#include "engine/core/Director.h"
#include "engine/io/HttpClient.h"
#include "platform/support/LoopbackServer.h"
#include "tools/timed/support/TimeServerProcess.h"
#include "state/WallClock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using testing_support::LoopbackServer;

namespace {

// A whole number of seconds, so it appears unchanged as 1800000000 in the request line and in the
// literal answers.
constexpr double kDeviceNow = 1'800'000'000.0;

std::string answerWithBody(const std::string& body, const std::string& type = "application/json") {
    return LoopbackServer::httpResponse(200, type, body);
}

// A valid answer padded with white space to `size` bytes.
std::string paddedAnswer(std::size_t size) {
    std::string body = "{\"st\":1800000000}";
    // White space after the object leaves the JSON valid, so only the length changes. The size
    // must be at least the object's own 17 bytes, or resize would cut it.
    body.resize(size, ' ');
    return answerWithBody(body);
}

std::string stAnswer(double serverTime) {
    char body[64];
    // Three decimals keep the half second of the 299.5 case: the body then holds 1799999700.500.
    std::snprintf(body, sizeof body, "{\"st\":%.3f}", serverTime);
    return answerWithBody(body);
}

class DeviceTimeCheckerTest : public ::testing::Test {
protected:
    void TearDown() override {
        DeviceTimeChecker::getInstance()->setServiceUrl(build_config::kTimeServiceUrl);
        engine::HttpClient::getInstance()->setTimeoutForRead(engine::HttpClient::kDefaultReadTimeout);
        engine::HttpClient::getInstance()->setDeadline(engine::HttpClient::kDefaultDeadline);
    }

    struct Outcome {
        // A list rather than a single value, so that a missing answer and a repeated one can both
        // be told from a correct one.
        std::vector<DeviceTimeCheckerResult> results;
        // Set when the callback had already run by the time check returned, before any frame.
        bool calledInsideCheck = false;
        bool calledOffTheMainThread = false;
        // Shows whether the loop kept running during a slow request; a blocking call would leave
        // it near zero.
        int framesWhileWaiting = 0;
    };

    // Steps frames, as the engine loop does, until `done` or the time is up; the number of frames stepped.
    static int stepFramesUntil(const std::function<bool()>& done, double timeoutSeconds = 10.0) {
        int frames = 0;
        // The steady clock moves on even while a test holds WallClock fixed, so the limit counts
        // real time.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        // The condition is tested before the first step, so one that already holds costs no frame.
        // Running out of time returns in the same way, so callers must check their condition
        // afterwards.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            engine::Director::getInstance()->step(1.0f / 30.0f);
            ++frames;
            // Gives the network side time to work and keeps the loop from spinning; frames pass
            // much faster than the 1/30 second they report.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frames;
    }

    // Starts a check against `url` and steps frames, as the engine loop does, until the answer comes.
    static Outcome checkAgainst(const std::string& url, double timeoutSeconds = 10.0) {
        Outcome outcome;
        const std::thread::id mainThread = std::this_thread::get_id();
        DeviceTimeChecker* checker = DeviceTimeChecker::getInstance();
        checker->setServiceUrl(url);
        checker->check([&outcome, mainThread](DeviceTimeCheckerResult result) {
            outcome.results.push_back(result);
            outcome.calledOffTheMainThread |= std::this_thread::get_id() != mainThread;
        });
        // Must be read before the first frame is stepped, or a normal delivery would look like an
        // early one.
        outcome.calledInsideCheck = !outcome.results.empty();
        outcome.framesWhileWaiting =
            stepFramesUntil([&outcome] { return !outcome.results.empty(); }, timeoutSeconds);
        // A few more frames: a second delivery would show here.
        for (int i = 0; i < 3; ++i) {
            engine::Director::getInstance()->step(1.0f / 30.0f);
        }
        return outcome;
    }

    static void expectOne(const Outcome& outcome, DeviceTimeCheckerResult expected) {
        // Stops this helper when the count is wrong, so results[0] is not read from an empty list.
        // The ASSERT macros need a function that returns void.
        ASSERT_EQ(outcome.results.size(), 1u);
        EXPECT_EQ(outcome.results[0], expected);
        EXPECT_FALSE(outcome.calledInsideCheck);
        EXPECT_FALSE(outcome.calledOffTheMainThread);
    }
};

// The response is the raw text the server sends, headers included, so a case can also send
// something that is not HTTP. The name becomes part of the test's name, so it must be a plain
// identifier.
struct AnswerCase {
    const char* name;
    std::string response;
    DeviceTimeCheckerResult expected;
};

// Adds the parameter to the common fixture, so the table cases use the same helpers and the same
// TearDown.
class DeviceTimeCheckerAnswerTest : public DeviceTimeCheckerTest,
                                    public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(DeviceTimeCheckerAnswerTest, JudgesTheAnswer) {
    // Has to outlive the wait for the answer, since the device time is compared only then.
    WallClock::ScopedFixedClock clock(kDeviceNow);
    LoopbackServer server(GetParam().response);
    expectOne(checkAgainst(server.url()), GetParam().expected);
}

// The limit is strict and the same both ways: differences of 299 and 299.5 seconds pass, 300 does
// not. An answer that parses but holds no number under "st" counts as a mismatch, while one that
// cannot be read as JSON is a network error. A body of exactly kDefaultMaxBodyBytes is still
// accepted, and one byte more is refused.
INSTANTIATE_TEST_SUITE_P(
    Answers, DeviceTimeCheckerAnswerTest,
    ::testing::Values(
        AnswerCase{"sameTime", stAnswer(kDeviceNow), DeviceTimeCheckerResult::OK},
        AnswerCase{"ahead299", stAnswer(kDeviceNow + 299), DeviceTimeCheckerResult::OK},
        AnswerCase{"behind299AndAHalf", stAnswer(kDeviceNow - 299.5), DeviceTimeCheckerResult::OK},
        AnswerCase{"ahead300", stAnswer(kDeviceNow + 300), DeviceTimeCheckerResult::TIME_MISMATCH},
        AnswerCase{"behind300", stAnswer(kDeviceNow - 300), DeviceTimeCheckerResult::TIME_MISMATCH},
        AnswerCase{"otherMembersIgnored", answerWithBody("{\"x\":1,\"st\":1800000010,\"y\":[]}"),
                   DeviceTimeCheckerResult::OK},
        AnswerCase{"emptyObject", answerWithBody("{}"), DeviceTimeCheckerResult::TIME_MISMATCH},
        AnswerCase{"stAsDigits", answerWithBody("{\"st\":\"1800000000\"}"),
                   DeviceTimeCheckerResult::TIME_MISMATCH},
        AnswerCase{"rootNotObject", answerWithBody("[1800000000]"), DeviceTimeCheckerResult::TIME_MISMATCH},
        AnswerCase{"htmlPage", answerWithBody("<html><body>502 Bad Gateway</body></html>", "text/html"),
                   DeviceTimeCheckerResult::NETWORK_ERROR},
        AnswerCase{"emptyBody", answerWithBody(""), DeviceTimeCheckerResult::NETWORK_ERROR},
        AnswerCase{"jsonThenMarkup", answerWithBody("{\"st\":1800000000}<br>"),
                   DeviceTimeCheckerResult::NETWORK_ERROR},
        AnswerCase{"trailingNewline", answerWithBody("{\"st\":1800000000}\n"), DeviceTimeCheckerResult::OK},
        AnswerCase{"notHttp", "hello\r\n\r\n", DeviceTimeCheckerResult::NETWORK_ERROR},
        // picojson throws for a number no double holds; it must not leave the engine thread.
        AnswerCase{"numberBeyondADouble", answerWithBody("{\"st\":1e999}"), DeviceTimeCheckerResult::NETWORK_ERROR},
        AnswerCase{"negativeBeyondADouble", answerWithBody("[-1e999]"), DeviceTimeCheckerResult::NETWORK_ERROR},
        AnswerCase{"nestedPastTheDepthLimit", answerWithBody(std::string(5000, '[') + std::string(5000, ']')),
                   DeviceTimeCheckerResult::NETWORK_ERROR},
        AnswerCase{"bodyAtTheLimit", paddedAnswer(engine::HttpClient::kDefaultMaxBodyBytes),
                   DeviceTimeCheckerResult::OK},
        AnswerCase{"bodyPastTheLimit", paddedAnswer(engine::HttpClient::kDefaultMaxBodyBytes + 1),
                   DeviceTimeCheckerResult::NETWORK_ERROR}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTimeCheckerTest, SendsOneGetWithTheDeviceTimeAndTheJsonContentType) {
    WallClock::ScopedFixedClock clock(kDeviceNow);
    LoopbackServer server(stAnswer(kDeviceNow));
    // The added slash checks that an address ending in one does not give a doubled slash in the
    // path.
    checkAgainst(server.url() + "/");
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& head = requests[0];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(head.rfind("GET /ntpjson/?1800000000 HTTP/1.1\r\n", 0), 0u) << head;
    const std::string header = "\r\nContent-Type: application/json; charset=utf-8\r\n";
    EXPECT_NE(head.find(header), std::string::npos) << head;
    // The first and last occurrence are the same, so the header is sent once, with no second
    // default beside it.
    EXPECT_EQ(head.find("Content-Type:"), head.rfind("Content-Type:")) << head;
    // Set on the shared client, where it stays for later requests.
    EXPECT_EQ(engine::HttpClient::getInstance()->getTimeoutForConnect(), 5);
}

TEST_F(DeviceTimeCheckerTest, DeviceTimeIsReadWhenTheAnswerArrives) {
    WallClock::ScopedFixedClock clock(kDeviceNow);
    LoopbackServer server(stAnswer(kDeviceNow));
    DeviceTimeChecker* checker = DeviceTimeChecker::getInstance();
    checker->setServiceUrl(server.url());
    std::optional<DeviceTimeCheckerResult> result;
    checker->check([&result](DeviceTimeCheckerResult r) { result = r; });
    clock.advance(400); // the device clock moves on while the request runs
    stepFramesUntil([&result] { return result.has_value(); });
    // By delivery the clock reads 1800000400 against the server's 1800000000, a gap of 400. Had
    // the time been taken when check was called, the gap would be 0 and the result OK.
    EXPECT_EQ(result, DeviceTimeCheckerResult::TIME_MISMATCH);
}

TEST_F(DeviceTimeCheckerTest, ClosedPortIsANetworkError) {
    expectOne(checkAgainst("http://127.0.0.1:" + std::to_string(testing_support::closedPort())),
              DeviceTimeCheckerResult::NETWORK_ERROR);
}

TEST_F(DeviceTimeCheckerTest, OnlyHttpAndHttpsAddressesAreAsked) {
    // A refused address is reported like any other failure: one callback, in a later frame, not
    // from inside check.
    expectOne(checkAgainst("file:///etc/hostname"), DeviceTimeCheckerResult::NETWORK_ERROR);
}

TEST_F(DeviceTimeCheckerTest, ServerThatNeverAnswersEndsAtTheReadTimeOut) {
    // Finite by default, so such a server cannot hold the shop's lock for ever; shortened here.
    EXPECT_EQ(engine::HttpClient::getInstance()->getTimeoutForRead(), 30);
    engine::HttpClient::getInstance()->setTimeoutForRead(1);
    LoopbackServer server("", LoopbackServer::Mode::NeverAnswer);
    // The 15 seconds lie well above the read time-out of 1, so the client gives up before the test
    // does.
    const Outcome outcome = checkAgainst(server.url(), 15.0);
    expectOne(outcome, DeviceTimeCheckerResult::NETWORK_ERROR);
    // The frames went on while the request hung.
    EXPECT_GT(outcome.framesWhileWaiting, 10);
    // A request that timed out is not sent again.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(DeviceTimeCheckerTest, EndlessAnswerEndsAtTheBodyLimit) {
    WallClock::ScopedFixedClock clock(kDeviceNow);
    // No length is announced, so the size limit has to act on the bytes as they arrive.
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n",
                          LoopbackServer::Mode::EndlessChunks);
    expectOne(checkAgainst(server.url()), DeviceTimeCheckerResult::NETWORK_ERROR);
}

TEST_F(DeviceTimeCheckerTest, DrippingServerEndsAtTheDeadline) {
    // A byte every 100 ms never trips the read time-out; only the whole request's deadline ends it.
    EXPECT_LE(engine::HttpClient::getInstance()->getDeadline(), 30);
    // At that pace about ten bytes arrive in one second, less than the status line, so no answer
    // can be complete.
    engine::HttpClient::getInstance()->setDeadline(1);
    WallClock::ScopedFixedClock clock(kDeviceNow);
    LoopbackServer server(stAnswer(kDeviceNow), LoopbackServer::Mode::Drip);
    const Outcome outcome = checkAgainst(server.url(), 15.0);
    expectOne(outcome, DeviceTimeCheckerResult::NETWORK_ERROR);
    EXPECT_GT(outcome.framesWhileWaiting, 10);
}

TEST_F(DeviceTimeCheckerTest, StuckRequestDoesNotHoldBackTheNext) {
    engine::HttpClient* client = engine::HttpClient::getInstance();
    // Long enough for the quick answer to come first, short enough for the stuck one to fail
    // within the 15 seconds waited below.
    client->setDeadline(3);
    LoopbackServer stuck(stAnswer(kDeviceNow), LoopbackServer::Mode::Drip);
    LoopbackServer quick(stAnswer(kDeviceNow));
    // Shared, so an answer that comes after the test cannot reach a dead frame.
    auto order = std::make_shared<std::vector<std::string>>();
    // The outer lambda is used only in this function and may hold a reference; the response
    // callback outlives it and copies the shared pointer.
    auto request = [&order](const std::string& url, const std::string& tag) {
        engine::HttpRequest r;
        r.url = url + "/ntpjson/?1";
        r.tag = tag;
        r.onResponse = [order](const engine::HttpResponse& response) {
            order->push_back(response.tag + (response.succeeded ? ":ok" : ":failed"));
        };
        return r;
    };
    // The stuck request goes first on purpose: if requests ran one after another, "quick" would
    // come last.
    client->send(request(stuck.url(), "stuck"));
    client->send(request(quick.url(), "quick"));
    stepFramesUntil([&order] { return order->size() >= 2; }, 15.0);
    EXPECT_EQ(*order, (std::vector<std::string>{"quick:ok", "stuck:failed"}));
}

TEST_F(DeviceTimeCheckerTest, SecondCheckBeforeTheAnswerTakesBothAnswers) {
    WallClock::ScopedFixedClock clock(kDeviceNow);
    LoopbackServer server(stAnswer(kDeviceNow));
    DeviceTimeChecker* checker = DeviceTimeChecker::getInstance();
    checker->setServiceUrl(server.url());
    int first = 0;
    int second = 0;
    checker->check([&first](DeviceTimeCheckerResult) { ++first; });
    // Replaces the first callback without cancelling the first request. Both answers then go to
    // the callback in place when they arrive, which gives 0 and 2.
    checker->check([&second](DeviceTimeCheckerResult) { ++second; });
    stepFramesUntil([&second] { return second >= 2; });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST_F(DeviceTimeCheckerTest, CallbackMayStartTheNextCheck) {
    WallClock::ScopedFixedClock clock(kDeviceNow);
    LoopbackServer server(stAnswer(kDeviceNow));
    DeviceTimeChecker* checker = DeviceTimeChecker::getInstance();
    checker->setServiceUrl(server.url());
    std::vector<DeviceTimeCheckerResult> results;
    checker->check([&](DeviceTimeCheckerResult r) {
        results.push_back(r);
        // Sets a new callback while the old one is still running, so the checker must not clear
        // its callback after calling it, or the second answer would be lost.
        checker->check([&results](DeviceTimeCheckerResult again) { results.push_back(again); });
    });
    stepFramesUntil([&results] { return results.size() >= 2; });
    EXPECT_EQ(results, (std::vector<DeviceTimeCheckerResult>{DeviceTimeCheckerResult::OK,
                                                             DeviceTimeCheckerResult::OK}));
}

TEST_F(DeviceTimeCheckerTest, OwnServerAgreesWithTheDeviceClockAndStopsOnSigterm) {
    testing_support::TimeServerProcess server;
    ASSERT_GT(server.port(), 0) << "velquor-timed did not start";
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
    // The clock is not fixed here: server and test run on the same machine, so their times agree
    // well within the limit.
    expectOne(checkAgainst(url), DeviceTimeCheckerResult::OK);
    {
        // A device clock a day ahead, against a working network.
        WallClock::ScopedFixedClock clock(WallClock::nowSeconds() + 86400.0);
        expectOne(checkAgainst(url), DeviceTimeCheckerResult::TIME_MISMATCH);
    }
    EXPECT_TRUE(server.stop());
}

} // namespace
