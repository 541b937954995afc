#pragma once

#include "GameRecord.h"
#include "rules/Tuning.h"

#include <string>
#include <vector>

namespace sim {

// --sweep name=a,b,c: one rule number and the values to try.
struct Sweep {
    std::string name;
    std::vector<std::string> values;
};
// Every value is checked against the number's range on `base` before anything is played.
[[nodiscard]] bool parseSweep(const std::string& text, const rules::Tuning& base, Sweep& sweep,
                              std::string& error);

// One CSV row per value: the games played, the capped ones (left out of the means), and
// for each figure its mean and the standard error of that mean.
std::string sweepHeader();
std::string sweepRow(const std::string& name, const std::string& value,
                     const std::vector<GameRecord>& records);

} // namespace sim
