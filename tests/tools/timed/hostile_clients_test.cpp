// The time server against clients that try to exhaust it. Each attack is bounded in
// connections and time; while it runs, the game's own time check must still be
// answered, and the server's memory must stay near where it started.
#include "tools/timed/support/HostileClients.h"
#include "tools/timed/support/PrivateLoopback.h"
#include "tools/timed/support/TimeServerProcess.h"

#include "engine/core/Director.h"
#include "platform/DeviceTimeChecker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

// Before any test (and any thread): the attacks stay inside a loopback of this process.
class PrivateLoopbackEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The server under ASan keeps freed connection buffers in quarantine: a small one
        // keeps its growth to what it holds, not to the number of connections it has seen.
        const char* options = std::getenv("ASAN_OPTIONS");
        const std::string withQuarantine = std::string(options ? options : "") + ":quarantine_size_mb=4";
        ::setenv("ASAN_OPTIONS", withQuarantine.c_str(), 1);
#endif
        std::string why;
        if (!enterPrivateLoopback(why))
            std::printf("hostile clients on the machine's loopback: %s\n", why.c_str());
    }
};
::testing::Environment* const kPrivateLoopback =
    ::testing::AddGlobalTestEnvironment(new PrivateLoopbackEnvironment);

// What the server may grow by under any attack: its bounded buffers are well under
// 1 MiB, while each attack below offers it gigabytes. Sanitizer builds keep
// freed blocks in quarantine for a while, so they get more room.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long kGrowthBoundKiB = 64 * 1024;
#else
constexpr long kGrowthBoundKiB = 8 * 1024;
#endif

// The game's time check, stepped as the engine loop steps it; no result within the wait is none.
std::optional<DeviceTimeCheckerResult> gameTimeCheck(int port) {
    std::optional<DeviceTimeCheckerResult> result;
    DeviceTimeChecker* checker = DeviceTimeChecker::getInstance();
    checker->setServiceUrl("http://127.0.0.1:" + std::to_string(port));
    checker->check([&result](DeviceTimeCheckerResult r) { result = r; });
    const auto giveUp = Clock::now() + std::chrono::seconds(8);
    while (!result && Clock::now() < giveUp) {
        engine::Director::getInstance()->step(1.0f / 30.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return result;
}

class HostileClientTest : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& arguments) {
        server_.emplace(arguments);
        ASSERT_GT(server_->port(), 0) << server_->line();
        rssBefore_ = memoryKiB(server_->pid(), "VmRSS");
        ASSERT_GT(rssBefore_, 0);
    }

    // The game's checks, `count` of them spread over `seconds` while an attack runs.
    void expectGameAnsweredDuring(double seconds, int count) {
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(seconds * (i + 0.5) / count));
            const auto asked = Clock::now();
            const auto result = gameTimeCheck(server_->port());
            ASSERT_TRUE(result.has_value()) << "check " << i << " got no answer";
            EXPECT_EQ(*result, DeviceTimeCheckerResult::OK) << "check " << i;
            longestCheck_ = std::max(longestCheck_, std::chrono::duration<double>(Clock::now() - asked).count());
        }
    }

    void expectMemoryBounded(const char* attack, std::uint64_t bytesOffered) {
        const long peak = memoryKiB(server_->pid(), "VmHWM");
        const long after = memoryKiB(server_->pid(), "VmRSS");
        std::printf("%s: offered %llu bytes; server RSS %ld KiB before, peak %ld, after %ld; slowest check %.3f s\n",
                    attack, static_cast<unsigned long long>(bytesOffered), rssBefore_, peak, after,
                    longestCheck_);
        EXPECT_LT(peak - rssBefore_, kGrowthBoundKiB) << attack;
        EXPECT_LT(after - rssBefore_, kGrowthBoundKiB) << attack;
        EXPECT_TRUE(server_->stop()) << "the server did not stop cleanly after " << attack;
    }

    std::optional<TimeServerProcess> server_;
    long rssBefore_ = 0;
    double longestCheck_ = 0;
};

struct FloodCase {
    const char* name;
    std::string prefix;
    std::string filler; // sent again and again after the prefix
    int status;         // what the server answers before it closes
};

class FloodTest : public HostileClientTest, public ::testing::WithParamInterface<FloodCase> {};

std::string repeated(const std::string& piece, std::size_t size) {
    std::string out;
    while (out.size() < size)
        out += piece;
    return out;
}

TEST_P(FloodTest, RefusesEarlyAndStaysSmallWhileTheGameIsAnswered) {
    const FloodCase& c = GetParam();
    start({"0"});
    constexpr int kAttackers = 4;
    constexpr double kSeconds = 1.0;
    std::vector<AttackReport> reports(kAttackers);
    std::vector<std::thread> attackers;
    for (AttackReport& report : reports)
        attackers.emplace_back([&, port = server_->port()] {
            report = flood(port, c.prefix, c.filler, c.status, kSeconds);
        });
    expectGameAnsweredDuring(kSeconds, 2);
    for (std::thread& t : attackers)
        t.join();
    std::uint64_t offered = 0;
    for (const AttackReport& report : reports) {
        offered += report.bytesSent;
        // The server ends every connection, each after telling it why.
        EXPECT_GE(report.endedByServer, 1) << c.name;
        EXPECT_GE(report.endedByServer, report.connections - 1) << c.name;
        EXPECT_EQ(report.toldWhy, report.endedByServer) << c.name;
    }
    expectMemoryBounded(c.name, offered);
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, FloodTest,
    ::testing::Values(
        FloodCase{"streamingBody", "POST /ntpjson/ HTTP/1.1\r\nHost: a\r\nContent-Length: 100000000000\r\n\r\n",
                  std::string(65536, 'x'), 413},
        FloodCase{"streamingChunkedBody", "POST /ntpjson/ HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n",
                  repeated("8000\r\n" + std::string(0x8000, 'x') + "\r\n", 65536), 413},
        FloodCase{"endlessHeaderLines", "GET /ntpjson/ HTTP/1.1\r\nHost: a\r\n",
                  repeated("X-Filler: 0123456789\r\n", 65536), 431},
        FloodCase{"oneEndlessHeaderLine", "GET /ntpjson/ HTTP/1.1\r\nHost: a\r\nX-Filler: ",
                  std::string(65536, 'a'), 431},
        FloodCase{"endlessRequestLine", "GET /ntpjson/?", std::string(65536, '1'), 414}),
    [](const auto& info) { return std::string(info.param.name); });

struct SlowCase {
    const char* name;
    std::vector<std::string> arguments;
    int clients;
    bool pastTheBound; // so the server must drop some
};

class SlowClientTest : public HostileClientTest, public ::testing::WithParamInterface<SlowCase> {};

// Connections that send a header byte every 3 s: the game is answered while they are
// held, and past the connection bound the newcomers push the slowest out.
TEST_P(SlowClientTest, HoldNoOneElseBack) {
    const SlowCase& c = GetParam();
    start(c.arguments);
    constexpr double kSeconds = 3.3; // two bytes each
    AttackReport report;
    std::thread attacker([&, port = server_->port()] {
        report = drip(port, c.clients, "GET /ntpjson/ HTTP/1.1\r\nHost: a\r\n", 3.0, 0, kSeconds);
    });
    expectGameAnsweredDuring(kSeconds, 3);
    attacker.join();
    EXPECT_GE(report.connections, c.clients);
    EXPECT_EQ(report.endedByServer > 0, c.pastTheBound) << report.endedByServer << " dropped";
    std::printf("%s: %d connections, %d dropped\n", c.name, report.connections, report.endedByServer);
    expectMemoryBounded(c.name, report.bytesSent);
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, SlowClientTest,
    ::testing::Values(SlowCase{"thirtyTwoAtTheDefaults", {"0"}, 32, false},
                      SlowCase{"fortyPastABoundOfSixteen", {"0", "--max-connections", "16"}, 40, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct StormCase {
    const char* name;
    int clients;           // more than the server's bound of 64
    std::size_t bytesEach; // of a request head, then nothing
};

class StormTest : public HostileClientTest, public ::testing::WithParamInterface<StormCase> {};

// More clients than the bound, all from 127.0.0.1, that connect, say little or nothing
// and come back as soon as the server closes them: a client that sends its whole
// request at once is answered, every time, while the storm goes on.
TEST_P(StormTest, AWholeRequestIsAnsweredEveryTime) {
    const StormCase& c = GetParam();
    start({"0"});
    constexpr int kStormThreads = 2;
    std::atomic<bool> stop{false};
    std::atomic<int> ended{0};
    std::vector<AttackReport> reports(kStormThreads);
    std::vector<std::thread> stormers;
    for (AttackReport& report : reports)
        stormers.emplace_back([&, port = server_->port()] {
            report = storm(port, c.clients / kStormThreads, c.bytesEach, stop, ended);
        });
    // Asked only once the server is full and ends storm connections to take new ones.
    const auto giveUp = Clock::now() + std::chrono::seconds(30);
    while (ended.load() < c.clients && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int endedBefore = ended.load();

    // At least 400 requests, and on until the storm has turned over once more: as many
    // of its connections ended again as it has.
    constexpr int kLeastRounds = 400;
    const std::string request = "GET /ntpjson/ HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
    int rounds = 0, answered = 0, closedUnanswered = 0, unanswered = 0;
    const auto stopAsking = Clock::now() + std::chrono::seconds(30);
    for (; rounds < kLeastRounds || (ended.load() - endedBefore < c.clients && Clock::now() < stopAsking);
         ++rounds) {
        switch (askOnce(server_->port(), request, 10.0)) {
        case Asked::Answered: ++answered; break;
        case Asked::ClosedUnanswered: ++closedUnanswered; break;
        case Asked::NoAnswer: ++unanswered; break;
        }
    }
    const auto gameCheck = gameTimeCheck(server_->port());
    const int endedDuring = ended.load() - endedBefore;
    stop = true;
    for (std::thread& t : stormers)
        t.join();
    std::uint64_t offered = 0;
    for (const AttackReport& report : reports)
        offered += report.bytesSent;
    std::printf("%s: %d of %d whole requests answered, %d closed unanswered, %d unanswered; "
                "storm connections ended %d before, %d during\n",
                c.name, answered, rounds, closedUnanswered, unanswered, endedBefore, endedDuring);
    ASSERT_GE(endedBefore, c.clients) << "the storm never filled the server";
    EXPECT_GE(endedDuring, c.clients) << "the storm did not go on while the requests were asked";
    EXPECT_EQ(answered, rounds);
    ASSERT_TRUE(gameCheck.has_value()) << "the game's check got no answer";
    EXPECT_EQ(*gameCheck, DeviceTimeCheckerResult::OK);
    expectMemoryBounded(c.name, offered);
}

INSTANTIATE_TEST_SUITE_P(Attacks, StormTest,
                         ::testing::Values(StormCase{"silentStorm", 200, 0},
                                           StormCase{"aFewBytesStorm", 200, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileClientTest, AHeadTooSlowOrNeverStartedEndsAtItsDeadline) {
    start({"0", "--idle-timeout-ms", "500", "--request-deadline-ms", "1000"});
    // A head of 34 bytes at 4 a second would take 8 s: the deadline ends it first, with a 408.
    AttackReport dripping;
    std::thread attacker([&, port = server_->port()] {
        dripping = drip(port, 1, "GET /ntpjson/ HTTP/1.1\r\nHost: a\r\n", 0.25, 408, 3.0);
    });
    // The silent one waits about a second in the kernel (the server is handed connections
    // once they speak), then its idle time after accept.
    bool answered = true;
    const double silentFor = secondsUntilClosed(server_->port(), 4.0, answered);
    attacker.join();
    EXPECT_GT(silentFor, 0) << "a connection that sends nothing stayed open";
    EXPECT_FALSE(answered) << "a connection that asked nothing got an answer";
    EXPECT_GE(dripping.endedByServer, 2);
    EXPECT_EQ(dripping.toldWhy, dripping.endedByServer);
    std::printf("silent connection closed after %.2f s; dripping head ended %d times\n", silentFor,
                dripping.endedByServer);
}

} // namespace
