/*
 * Pins the exact texts that the Utils number, time, date and replacement helpers give. The cases
 * are mostly tables of input and expected output walked by a loop, so a new edge case is one more
 * row. Numbers past 64 bits are built with pow10, and the date test sets a fixed clock before each
 * reading.
 */
#include "state/BigInt.h"
#include "state/WallClock.h"
#include "text/Utils.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Multiplies in cpp_int because the exponents used here, up to 200, fit no built-in integer.
cpp_int pow10(int e) {
    cpp_int v = 1;
    for (int i = 0; i < e; ++i) {
        v *= 10;
    }
    return v;
}

TEST(SuffixTable, FiftySevenMagnitudes) {
    // An ASSERT, since the lines below index up to 56 and must not run on a shorter table. Index i
    // stands for 10^(3i): "T" at 4 is 10^12 and "ZZZ" at 56 is 10^168.
    ASSERT_EQ(Utils::en.size(), 57u);
    EXPECT_EQ(Utils::en[0], "");
    EXPECT_EQ(Utils::en[1], "K");
    EXPECT_EQ(Utils::en[4], "T");
    EXPECT_EQ(Utils::en[5], "AA");
    EXPECT_EQ(Utils::en[30], "ZZ");
    EXPECT_EQ(Utils::en[31], "AAA");
    EXPECT_EQ(Utils::en[56], "ZZZ");
}

TEST(FormatNumber, GroupsOfThree) {
    // 1005 needs its last group padded with zeros, and INT_MIN has no positive int to be negated
    // into.
    const std::pair<int, const char*> ints[] = {{0, "0"},
                                                {7, "7"},
                                                {999, "999"},
                                                {1000, "1,000"},
                                                {1005, "1,005"},
                                                {1234567, "1,234,567"},
                                                {-1234, "-1,234"},
                                                {INT_MAX, "2,147,483,647"},
                                                {INT_MIN, "-2,147,483,648"}};
    for (auto [value, text] : ints) {
        EXPECT_EQ(Utils::formatNumber(value), text);
        EXPECT_EQ(Utils::formatNumber(cpp_int(value)), text) << "both forms agree";
    }
    EXPECT_EQ(Utils::formatNumber(pow10(21)), "1,000,000,000,000,000,000,000");
    EXPECT_EQ(Utils::formatNumber(pow10(21) + 7), "1,000,000,000,000,000,000,007");
}

struct ShortCase {
    cpp_int value;
    const char* text;
};

// Digits are cut, not rounded: 1999 gives 1.99K, and 999999 stays 999.99K instead of reaching the
// next suffix. Past the last suffix the form changes to a three-digit number with an exponent, so
// 10^171 is 100E+169.
TEST(FormatNumberK, CutsToTwoDecimalsWithASuffix) {
    const ShortCase cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.00K"},
        {1009, "1.00K"},
        {1010, "1.01K"},
        {1999, "1.99K"},
        {12345, "12.34K"},
        {99999, "99.99K"},
        {999999, "999.99K"},
        {1000000, "1.00M"},
        {12345678, "12.34M"},
        {pow10(12), "1.00T"},
        {pow10(15), "1.00AA"},
        {pow10(90), "1.00ZZ"},
        {pow10(93), "1.00AAA"},
        {pow10(168), "1.00ZZZ"},
        {pow10(171) - 1, "999.99ZZZ"},
        {pow10(171), "100E+169"},
        {pow10(200) * 3 + 5, "300E+198"},
        {-12345, "-12.34K"},
        {-999, "-999"},
    };
    for (const ShortCase& c : cases) {
        EXPECT_EQ(Utils::formatNumberK(c.value), c.text) << c.value;
    }
}

TEST(TimeTexts, MinutesSecondsOrHours) {
    // The hour field appears at 3600 seconds and does not wrap at a day: 90000 is 25 hours.
    const std::pair<int, const char*> cases[] = {{0, "00:00"},      {59, "00:59"},      {61, "01:01"},
                                                 {300, "05:00"},    {3599, "59:59"},    {3600, "1:00:00"},
                                                 {3661, "1:01:01"}, {90000, "25:00:00"}};
    for (auto [seconds, text] : cases) {
        EXPECT_EQ(Utils::intToHMS2(seconds), text) << seconds;
    }
    EXPECT_EQ(Utils::intToMS(125), "02:05");
    EXPECT_EQ(Utils::intToHMS(59), "0:00:59");
}

TEST(TodayUtc, StepsAtMidnightUtcAcrossMonthsAndYears) {
    struct Case {
        std::time_t midnight; // 00:00:00 UTC of the later day
        int before, after;
    };
    const Case cases[] = {
        {1718841600, 20240619, 20240620}, // an ordinary day
        {1719792000, 20240630, 20240701}, // end of a month
        {1709164800, 20240228, 20240229}, // into a leap day
        {1735689600, 20241231, 20250101}, // end of a year
    };
    WallClock::ScopedFixedClock clock(0);
    for (const Case& c : cases) {
        clock.set(static_cast<double>(c.midnight) - 1);
        EXPECT_EQ(Utils::todayUtc(), c.before);
        // A millisecond before midnight still belongs to the earlier day; rounding to the nearest
        // second would give the later one.
        clock.set(static_cast<double>(c.midnight) - 0.001);
        EXPECT_EQ(Utils::todayUtc(), c.before);
        clock.set(static_cast<double>(c.midnight));
        EXPECT_EQ(Utils::todayUtc(), c.after);
    }
}

TEST(StrReplace, EveryOccurrenceAndNeverTheInsertedText) {
    struct Case {
        std::string text, from, to, expected;
    };
    const Case cases[] = {
        {"%s of %s", "%s", "12", "12 of 12"},
        {"no placeholder", "%s", "12", "no placeholder"},
        {"a%sb", "%s", "[%s]", "a[%s]b"},
        {"%s%s", "%s", "%s%s", "%s%s%s%s"},
        {"aaa", "aa", "b", "ba"},
        {"x", "", "y", "x"},
        {"cut %s here", "%s", "", "cut  here"},
    };
    // Copied because strReplace changes its text in place and the table is const.
    for (Case c : cases) {
        Utils::strReplace(c.text, c.from, c.to);
        EXPECT_EQ(c.text, c.expected);
    }
}

} // namespace
