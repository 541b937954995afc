#include "state/WallClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace {

// Bounds from the same clock: std::time may read a coarser clock that lags a tick behind,
// which puts it a second behind just after a second begins.
TEST(WallClock, FollowsTheSystemClockByDefault) {
    using std::chrono::system_clock;
    const std::time_t before = system_clock::to_time_t(system_clock::now());
    const std::time_t now = WallClock::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, system_clock::to_time_t(system_clock::now()));
}

TEST(WallClock, FixedClockMovesByHandAndRestores) {
    {
        WallClock::ScopedFixedClock clock(1000.75);
        EXPECT_EQ(WallClock::now(), 1000);
        EXPECT_DOUBLE_EQ(WallClock::nowSeconds(), 1000.75);
        clock.advance(0.5);
        EXPECT_EQ(WallClock::now(), 1001);
        clock.set(-0.5);
        EXPECT_EQ(WallClock::now(), -1) << "whole seconds round down";
    }
    EXPECT_GT(WallClock::now(), 1700000000);
}

} // namespace
