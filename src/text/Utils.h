#pragma once

#include "state/BigIntFwd.h"

#include <string>
#include <vector>

class Utils {
public:
    // Magnitude suffixes: index i stands for 1000 to the power i.
    static const std::vector<std::string> en;

    // "1,234,567"; a negative value is "-" and the form of its absolute value.
    static std::string formatNumber(int value);
    static std::string formatNumber(cpp_int value);
    // "12.34K": cut, never rounded; "100E+169" past the last suffix.
    static std::string formatNumberK(cpp_int value);

    // The current UTC date as yyyymmdd, from the wall clock.
    static int todayUtc();
    static std::string intToHMS2(int seconds);
    static std::string intToMS(int seconds);
    static std::string intToHMS(int seconds);
    // Replaces every occurrence; inserted text is never searched again. from must not be empty.
    static void strReplace(std::string& text, const std::string& from, const std::string& to);
};
