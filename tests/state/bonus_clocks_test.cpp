/*
 * Checks the two waits that depend on the wall clock, the daily login bonus and the pause between
 * diamond videos, without real time passing. Each test fixes the clock with ScopedFixedClock
 * before it builds a state without a save file, then moves time with advance(). That order matters
 * where the state records a time: the record and the later comparison must come from the same
 * fixed clock.
 */
#include "state/DataManager.h"
#include "state/WallClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double kMinute = 60;
constexpr double kDay = 86400;
constexpr double kNewYearsEve2359 = 1798761540; // 2026-12-31 23:59:00 UTC
constexpr double kJune15At0001 = 1781481660;    // 2026-06-15 00:01:00 UTC

// The bonus stays closed up to and including TUTORIAL_LAST_STATE, so one past it is the lowest
// state that can receive it.
std::unique_ptr<DataManager> afterTutorial() {
    std::unique_ptr<DataManager> dm = DataManager::createWithoutStore();
    dm->setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
    return dm;
}

TEST(LoginBonus, OncePerUtcDay) {
    struct Case {
        double collectedAt;
        double checkedAfter;
        bool again;
    };
    // From 00:01, 86280 s later is 23:59 and 86340 s later is 00:00, so the bonus reopens a minute
    // short of 24 hours: the calendar day decides, not the elapsed time.
    const Case cases[] = {
        {kNewYearsEve2359, kMinute, true},          // across midnight, month and year
        {kNewYearsEve2359, 59, false},              // 23:59:59, same day
        {kJune15At0001, kDay - 2 * kMinute, false}, // 23:59 the same day
        {kJune15At0001, kDay - kMinute, true},      // 00:00 the next day
    };
    for (const Case& c : cases) {
        WallClock::ScopedFixedClock clock(c.collectedAt);
        auto dm = afterTutorial();
        ASSERT_TRUE(dm->canReceiveLoginBonus());
        dm->receiveLoginBonus();
        EXPECT_FALSE(dm->canReceiveLoginBonus());
        clock.advance(c.checkedAfter);
        EXPECT_EQ(dm->canReceiveLoginBonus(), c.again)
            << "collected " << c.collectedAt << ", +" << c.checkedAfter;
    }
}

TEST(LoginBonus, ClockSetBackKeepsItClosedUntilTheStoredDayPasses) {
    WallClock::ScopedFixedClock clock(kJune15At0001);
    auto dm = afterTutorial();
    dm->receiveLoginBonus();
    clock.advance(-kDay);
    EXPECT_FALSE(dm->canReceiveLoginBonus());
    clock.advance(kDay);
    EXPECT_FALSE(dm->canReceiveLoginBonus()) << "back on the day it was collected";
    clock.advance(kDay);
    EXPECT_TRUE(dm->canReceiveLoginBonus());
}

TEST(LoginBonus, NotDuringTheTutorial) {
    WallClock::ScopedFixedClock clock(kJune15At0001);
    auto dm = DataManager::createWithoutStore();
    dm->setTutorialState(DataManager::TUTORIAL_LAST_STATE);
    EXPECT_FALSE(dm->canReceiveLoginBonus());
}

TEST(MovieDiamond, WaitsFiveMinutes) {
    WallClock::ScopedFixedClock clock(kJune15At0001);
    auto dm = afterTutorial();
    EXPECT_LE(dm->getMovieDiamondWaitTime(), 0) << "offered before the first video";
    dm->startMovieDiamondWaitTime();
    EXPECT_EQ(dm->getMovieDiamondWaitTime(), 300);
    // The fraction is dropped, so 300 - 299 leaves 1. At 301 s the result is -1, not clamped to
    // zero, and moving the clock back a day adds 86400 to that: 86399.
    clock.advance(299.9);
    EXPECT_EQ(dm->getMovieDiamondWaitTime(), 1) << "whole seconds of the clock";
    clock.advance(1.1);
    EXPECT_EQ(dm->getMovieDiamondWaitTime(), -1);
    clock.advance(-kDay);
    EXPECT_EQ(dm->getMovieDiamondWaitTime(), 86399) << "a clock set back lengthens the wait";
}

} // namespace
