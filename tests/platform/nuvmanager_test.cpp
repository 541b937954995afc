/*
 * Checks Nuvmanager's size fitting, its minutes-and-seconds text and its two cooldown counters,
 * mostly from tables of cases. The fitting and the text depend on their arguments alone. The
 * counters compare the current time with a stored one, so their test fixes WallClock and writes
 * both keys before reading.
 */
#include "platform/Nuvmanager.h"

#include "engine/io/UserDefault.h"
#include "state/WallClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct ShowAllCase {
    const char* name;
    float minW, maxW, minH, maxH, aspect;
    float width, height; // expected; the inputs start at 1 and 2
};

class ShowAllTest : public ::testing::TestWithParam<ShowAllCase> {};

TEST_P(ShowAllTest, PicksTheFirstMatchingCase) {
    const ShowAllCase& c = GetParam();
    // Neither value lies in a range of the table, so untouched outputs are easy to recognise. The
    // NaN aspect relies on this: comparisons such as less-than are false with NaN, so no case
    // matches.
    float width = 1.0f;
    float height = 2.0f;
    // The widest size is preferred if its height fits. For "widestTooTall", 600 / 0.5 = 1200
    // exceeds 1100, so width 500 with height 1000 is taken. For "neitherEndFits", 1000 is too
    // short and 1200 too tall, so the height becomes 1100 and the width 1100 * 0.5 = 550.
    Nuvmanager::SHOW_ALL(c.minW, c.maxW, c.minH, c.maxH, c.aspect, width, height);
    EXPECT_FLOAT_EQ(width, c.width);
    EXPECT_FLOAT_EQ(height, c.height);
}

// With aspect 0.5, h = 2 * minW and l = 2 * maxW.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowAllTest,
    ::testing::Values(ShowAllCase{"bothFit", 500, 600, 800, 1300, 0.5f, 600, 1200},
                      ShowAllCase{"widestTooTall", 500, 600, 800, 1100, 0.5f, 500, 1000},
                      ShowAllCase{"narrowestTooShort", 500, 600, 1100, 1300, 0.5f, 600, 1200},
                      ShowAllCase{"tallerThanAllowed", 500, 600, 800, 900, 0.5f, 500, 900},
                      ShowAllCase{"shorterThanAllowed", 500, 600, 1300, 1400, 0.5f, 600, 1300},
                      ShowAllCase{"neitherEndFits", 500, 600, 1100, 1150, 0.5f, 550, 1100},
                      ShowAllCase{"noCaseKeepsInputs", 500, 600, 1100, 1150, std::nanf(""), 1, 2},
                      // The launch: a 1200 x 2200 screen has the design height 1148.
                      ShowAllCase{"launch", 600, 600, 1148, 1148, 1200.0f / 2200.0f, 600, 1148}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NuvmanagerTest, FormatTimeShowsMinutesAndSecondsWithinTheHour) {
    EXPECT_EQ(Nuvmanager::formatTime(0), "00:00");
    EXPECT_EQ(Nuvmanager::formatTime(300), "05:00");
    EXPECT_EQ(Nuvmanager::formatTime(3599), "59:59");
    // Whole hours are dropped, so 3600 starts again at zero and 3661 shows only its last 61
    // seconds.
    EXPECT_EQ(Nuvmanager::formatTime(3600), "00:00");
    EXPECT_EQ(Nuvmanager::formatTime(3661), "01:01");
}

struct CooldownCase {
    const char* name;
    bool stored;
    int offset; // stored time relative to now
    int expected;
};

class CooldownTest : public ::testing::TestWithParam<CooldownCase> {};

TEST_P(CooldownTest, CountsSecondsSinceTheStoredTime) {
    const double now = 1'800'000'000.0;
    WallClock::ScopedFixedClock clock(now);
    const CooldownCase& c = GetParam();
    for (const char* key : {"CD", "CD1"}) {
        // Stored values last from case to case, so "nothing stored" is written as 0, for which the
        // counters give 300. The largest sum, 1800000120, still fits a 32-bit int.
        const int value = c.stored ? static_cast<int>(now) + c.offset : 0;
        engine::UserDefault::getInstance().setIntegerForKey(key, value);
    }
    Nuvmanager* nuv = Nuvmanager::getInstance();
    // A stored time 120 seconds ahead gives 0, not -120.
    EXPECT_EQ(nuv->getcd(), c.expected);
    EXPECT_EQ(nuv->getcd1(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CooldownTest,
                         ::testing::Values(CooldownCase{"nothingStored", false, 0, 300},
                                           CooldownCase{"justSent", true, 0, 0},
                                           CooldownCase{"fortyTwoSecondsAgo", true, -42, 42},
                                           CooldownCase{"anHourAgo", true, -3600, 3600},
                                           CooldownCase{"inTheFuture", true, 120, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
