#pragma once

#include "rules/Tuning.h"

#include <string>
#include <vector>

namespace sim {

// The rule numbers by the names a tuning file, --set and --sweep use.
std::vector<std::string> tunableNames();
// A tuning file: one "name = value" line per number, '#' starts a comment.
std::string formatTuning(const rules::Tuning& numbers);
// Changes one number; on a fault (unknown name, a value out of its range) error says why.
[[nodiscard]] bool setTunable(rules::Tuning& numbers, const std::string& name, const std::string& value,
                              std::string& error);
// "name=value", as --set takes it.
[[nodiscard]] bool applyTuningChange(rules::Tuning& numbers, const std::string& change, std::string& error);
[[nodiscard]] bool readTuningFile(const std::string& path, rules::Tuning& numbers, std::string& error);

} // namespace sim
