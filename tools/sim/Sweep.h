#pragma once

#include "GameRecord.h"
#include "rules/Tuning.h"

#include <string>
#include <utility>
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

// One setting of the swept numbers: (name, value) for each sweep, in the order given.
using GridPoint = std::vector<std::pair<std::string, std::string>>;
// Every combination of the sweeps' values once, the first sweep's values outermost: one
// sweep gives its values, two give the grid row by row.
std::vector<GridPoint> gridOf(const std::vector<Sweep>& sweeps);

// A figure of the games at one point: the mean over the finished games and its standard error.
struct FigureMean {
    double mean = 0;
    double se = 0;
};
std::vector<FigureMean> sweepFigures(const std::vector<GameRecord>& records);
// The figures a grid's tables and heat maps show (score, moves, continues, missions): each
// one's name, its place in sweepFigures' list, and its title in a picture.
struct GridFigure {
    const char* name;
    std::size_t index;
    const char* title;
};
const std::vector<GridFigure>& gridFigures();

// One CSV row per point: its names and values, the games played, the capped ones (left out
// of the means), and for each figure its mean and the standard error of that mean
// (`figures`, as sweepFigures gives them for the records, which the grid keeps too).
std::string sweepHeader(std::size_t dimensions);
std::string sweepRow(const GridPoint& point, const std::vector<GameRecord>& records,
                     const std::vector<FigureMean>& figures);

// The grid as text for standard error: for a few figures, a table with the first sweep's
// values down and the second's across, each cell "mean ± se".
std::string gridTables(const std::vector<Sweep>& sweeps, const std::vector<std::vector<FigureMean>>& cells);

} // namespace sim
