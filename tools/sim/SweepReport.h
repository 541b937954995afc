#pragma once

#include "Sweep.h"

#include <string>
#include <vector>

namespace sim {

// One page of heat maps (as PNG) for a sweep: score, moves, continues and missions at each
// point, the first sweep's values down and the second's across (one row for a single sweep),
// each cell shaded from the figure's lowest mean to its highest and marked with mean and se.
// cells holds the points in gridOf's order.
[[nodiscard]] bool drawSweepReport(const std::vector<Sweep>& sweeps, const std::vector<std::vector<FigureMean>>& cells,
                                   const std::string& title, const std::string& path, std::string& error);

} // namespace sim
