#pragma once

#include "GameRecord.h"

#include <string>
#include <vector>

namespace sim {

// One page of histograms (score, game length, skill uses, diamonds per game) as PNG.
[[nodiscard]] bool drawReport(const std::vector<GameRecord>& records, const std::string& title,
                              const std::string& path, std::string& error);

} // namespace sim
