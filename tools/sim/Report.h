#pragma once

#include "GameRecord.h"
#include "ReportPage.h"

#include <string>
#include <vector>

namespace sim {

// The timeline by move: over every game, the missions done by each move (a game that ended
// keeps its count), and over the games still playing, the gauge points the merges brought by
// then (before the gauge's cap); each as the mean over the 10th to 90th percentile band, up to
// the move that a tenth of the games still reach.
struct Timeline {
    BandChart missions;
    BandChart gauge;
};
Timeline timelineOf(const std::vector<GameRecord>& records);

// One page (as PNG): histograms of score, game length, skill uses and diamonds per game, and
// the timeline's two charts.
[[nodiscard]] bool drawReport(const std::vector<GameRecord>& records, const std::string& title,
                              const std::string& path, std::string& error);

} // namespace sim
