#pragma once

#include "GameRecord.h"

#include <string>
#include <vector>

namespace sim {

// One page of careers by the game's place in them (as PNG): the lead unit's level after
// each game, the missions done, the diamonds at the start and the score, each as the mean
// over the careers with the band from the lowest to the highest.
[[nodiscard]] bool drawCareerReport(const std::vector<GameRecord>& records, int perCareer, const std::string& title,
                                    const std::string& path, std::string& error);

} // namespace sim
