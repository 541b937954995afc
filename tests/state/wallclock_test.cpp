#include "state/WallClock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(WallClock, FollowsTheSystemClockByDefault) {
    // time() reads the kernel's coarse clock, which may lag the precise one by a tick
    // and so, across a second's boundary, by one whole second.
    const std::time_t before = std::time(nullptr);
    const std::time_t now = WallClock::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr) + 1);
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
