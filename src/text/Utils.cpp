/*
 * Turns numbers and durations into display text and replaces substrings. Both formatNumber() forms
 * share groupDigits(), which takes digits without a sign, so the sign is split off first.
 */
#include "text/Utils.h"

#include "state/BigInt.h"
#include "state/WallClock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kLastSuffix = 56;

std::vector<std::string> makeSuffixes() {
    // Indexes 0 to 4 are these five, 5 to 30 are "AA" to "ZZ" and 31 to 56 are "AAA" to "ZZZ";
    // kLastSuffix must stay the last index.
    std::vector<std::string> table = {"", "K", "M", "B", "T"};
    for (int repeat = 2; repeat <= 3; ++repeat) {
        for (char c = 'A'; c <= 'Z'; ++c) {
            table.emplace_back(static_cast<std::size_t>(repeat), c);
        }
    }
    return table;
}

// Commas between groups of three, counted from the right, of plain decimal digits.
std::string groupDigits(const std::string& digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    // The first group takes what is left over: 7 digits give 1, then 3 and 3. A multiple of three
    // starts with a full group, so no comma leads.
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out.push_back(',');
        out.append(digits, i, 3);
    }
    return out;
}

} // namespace

const std::vector<std::string> Utils::en = makeSuffixes();

std::string Utils::formatNumber(int value) {
    // Widened before negating, because the lowest int has no positive counterpart in int.
    const long long wide = value;
    if (wide < 0) {
        return "-" + groupDigits(std::to_string(-wide));
    }
    return groupDigits(std::to_string(wide));
}

std::string Utils::formatNumber(cpp_int value) {
    if (value < 0) {
        return "-" + groupDigits(cpp_int(-value).str());
    }
    return groupDigits(value.str());
}

std::string Utils::formatNumberK(cpp_int x) {
    if (x < 0) {
        return "-" + formatNumberK(-x);
    }
    cpp_int unit = 1;
    int i = 0;
    // Ends with unit equal to 1000 to the power i and, unless the last suffix stopped it, x below
    // the next unit.
    while (true) {
        cpp_int next = unit * 1000;
        if (x < next) {
            break;
        }
        unit = std::move(next);
        ++i;
        if (i >= kLastSuffix) {
            break;
        }
    }
    if (i == 0) {
        return formatNumber(x);
    }
    const std::string q = cpp_int(x / unit).str();
    const std::string digits = x.str();
    // Only past the last suffix can the quotient have four digits: 10 to the power 171 has 172
    // digits and gives "100E+169".
    if (q.size() > 3) {
        return digits.substr(0, 3) + "E+" + std::to_string(digits.size() - 3);
    }
    // The decimals are the two digits after the quotient: 12345 has q "12" and then "34", so
    // "12.34K".
    return q + "." + digits.substr(q.size(), 2) + en[static_cast<std::size_t>(i)];
}

int Utils::todayUtc() {
    return WallClock::todayUtc();
}

std::string Utils::intToHMS2(int seconds) {
    return seconds > 3599 ? intToHMS(seconds) : intToMS(seconds);
}

std::string Utils::intToMS(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::string Utils::intToHMS(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    return text;
}

void Utils::strReplace(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return;
    }
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Steps over the inserted text; otherwise replacing "a" with "aa" would never end.
        at += to.size();
    }
}
