/*
 * Tests where log lines go. Fixture and tests share one route: capture() installs a sink that
 * copies lines into lines_, and a null sink sends them back to standard error. The second test
 * writes from several threads and reads lines_ only after joining them.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Line {
    std::string tag;
    std::string prefix;
    std::string message;
};

class LogTest : public ::testing::Test {
protected:
    // The sink captures this, so it has to be gone before the fixture is destroyed.
    void TearDown() override { engine::setLogSink(nullptr); }

    void capture() {
        // lines_ has no lock here: the threaded test relies on the engine calling the sink for one
        // line at a time.
        engine::setLogSink([this](const engine::LogChannel& channel, const std::string& message) {
            lines_.push_back({channel.tag, channel.prefix, message});
        });
    }

    std::vector<Line> lines_;
};

TEST_F(LogTest, TheSinkGetsEachLineWithItsChannelAndAnEmptySinkGoesBackToStandardError) {
    const engine::LogChannel media{"media", "[media] "};
    capture();
    ::testing::internal::CaptureStderr();
    engine::writeLogf(media, "picture not found: '%s'", "a.png");
    engine::writeLog(engine::LogChannel{"main", "D/main: "}, "started");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a sink set takes every line";
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0].tag, "media");
    EXPECT_EQ(lines_[0].prefix, "[media] ");
    EXPECT_EQ(lines_[0].message, "picture not found: 'a.png'");
    EXPECT_EQ(lines_[1].tag, "main");

    engine::setLogSink(nullptr);
    ::testing::internal::CaptureStderr();
    engine::writeLogf(media, "frame list not found: '%s'", "b.plist");
    // Standard error gets prefix, message and a newline; the tag is not printed.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[media] frame list not found: 'b.plist'\n");
    EXPECT_EQ(lines_.size(), 2u);
}

// Pictures decode on other threads and log from there: each line reaches the sink whole.
TEST_F(LogTest, LinesFromSeveralThreadsReachTheSinkOneAtATime) {
    capture();
    const engine::LogChannel channel{"io", "app io: "};
    constexpr int kThreads = 4;
    constexpr int kLines = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&channel, t] {
            for (int i = 0; i < kLines; ++i) {
                engine::writeLogf(channel, "thread %d line %d", t, i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_EQ(lines_.size(), static_cast<std::size_t>(kThreads * kLines));
    // next[t] is the line number due from thread t. Threads may interleave, but a lost, repeated
    // or swapped line breaks that thread's count from 0 to 249.
    std::vector<int> next(kThreads, 0);
    for (const Line& line : lines_) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(line.message.c_str(), "thread %d line %d", &t, &i), 2) << line.message;
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(i, next[t]++) << "each thread's lines in its order";
    }
}

} // namespace
