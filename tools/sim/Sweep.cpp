/*
 * Turns sweep arguments into grid points, and the game records of each point into means with
 * standard errors, written as CSV rows or text tables. The list in figures() fixes the order of
 * the header's columns, of sweepFigures' results and of the indices in gridFigures(), so a figure
 * added there reaches all of them in step. gridTables() expects its cells in gridOf's order, where
 * the last sweep's value changes fastest.
 */
#include "Sweep.h"

#include "Tunables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

namespace sim {
namespace {

// The name serves both as the CSV column and as the key by which gridFigures() finds the figure.
struct Figure {
    const char* name;
    std::function<double(const GameRecord&)> of;
};

const std::vector<Figure>& figures() {
    // Game time counts 30 frames to the second, so 900 frames make 30 s.
    static const std::vector<Figure> list = {
        {"moves", [](const GameRecord& r) { return static_cast<double>(r.moves); }},
        {"game_time_s", [](const GameRecord& r) { return static_cast<double>(r.frames) / 30.0; }},
        {"score", [](const GameRecord& r) { return r.scoreValue(); }},
        {"exp", [](const GameRecord& r) { return r.expValue(); }},
        {"skill_uses", [](const GameRecord& r) { return static_cast<double>(r.skillUses); }},
        {"missions", [](const GameRecord& r) { return static_cast<double>(r.missions); }},
        {"diamonds_earned", [](const GameRecord& r) { return static_cast<double>(r.diamondsEarned); }},
        {"diamonds_spent", [](const GameRecord& r) { return static_cast<double>(r.diamondsSpent); }},
        {"continues", [](const GameRecord& r) { return static_cast<double>(r.continues()); }},
        {"continue_offers", [](const GameRecord& r) { return static_cast<double>(r.continueOffers); }},
    };
    return list;
}

std::string number(double value) {
    char buffer[64];
    // Plain decimals, which every sheet reads.
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

} // namespace

// The name is checked along with the values, since setTunable refuses an unknown one. An empty
// value between two commas is refused as not a number, while a single comma at the very end adds
// no value. On a fault the sweep may already hold its name and the values before the bad one.
bool parseSweep(const std::string& text, const rules::Tuning& base, Sweep& sweep, std::string& error) {
    const auto at = text.find('=');
    if (at == std::string::npos || at == 0 || at + 1 >= text.size()) {
        error = "--sweep wants name=a,b,c, not \"" + text + "\"";
        return false;
    }
    sweep.name = text.substr(0, at);
    sweep.values.clear();
    std::stringstream in(text.substr(at + 1));
    for (std::string value; std::getline(in, value, ',');) {
        // Each value starts from a fresh copy of base, so the values are judged independently and
        // base stays as it was.
        rules::Tuning trial = base;
        if (!setTunable(trial, sweep.name, value, error)) {
            error = "--sweep: " + error;
            return false;
        }
        sweep.values.push_back(value);
    }
    if (sweep.values.empty()) {
        error = "--sweep wants at least one value";
        return false;
    }
    return true;
}

std::vector<GridPoint> gridOf(const std::vector<Sweep>& sweeps) {
    // Starts from one empty point, which every sweep then multiplies by its values: a=1,2 and
    // b=5,6 grow it to two points and then to (1,5), (1,6), (2,5), (2,6).
    std::vector<GridPoint> points{GridPoint{}};
    for (const Sweep& sweep : sweeps) {
        std::vector<GridPoint> longer;
        for (const GridPoint& point : points) {
            for (const std::string& value : sweep.values) {
                GridPoint next = point;
                next.emplace_back(sweep.name, value);
                longer.push_back(std::move(next));
            }
        }
        points = std::move(longer);
    }
    // Without sweeps the empty starting point would be left over, so the answer is no points at
    // all.
    return sweeps.empty() ? std::vector<GridPoint>{} : points;
}

const std::vector<GridFigure>& gridFigures() {
    static const std::vector<GridFigure> shown = [] {
        const std::pair<const char*, const char*> chosen[] = {
            {"score", "Score"}, {"moves", "Moves"}, {"continues", "Continues a game"}, {"missions", "Missions a game"}};
        const std::vector<Figure>& all = figures();
        std::vector<GridFigure> out;
        // Each name chosen here must also stand in figures(): the position found is stored without
        // a check, so rename a figure in both places.
        for (const auto& [name, title] : chosen) {
            const auto at = std::find_if(all.begin(), all.end(),
                                         [name = name](const Figure& f) { return std::string(f.name) == name; });
            out.push_back({name, static_cast<std::size_t>(at - all.begin()), title});
        }
        return out;
    }();
    return shown;
}

std::vector<FigureMean> sweepFigures(const std::vector<GameRecord>& records) {
    std::vector<FigureMean> out;
    for (const Figure& f : figures()) {
        std::vector<double> values;
        double sum = 0;
        for (const auto& r : records) {
            // Capped games stopped at the move limit, not at their own end, and would distort the
            // means. If every game was capped, the mean is given as 0.
            if (!r.capped()) {
                values.push_back(f.of(r));
                sum += values.back();
            }
        }
        out.push_back({values.empty() ? 0 : sum / static_cast<double>(values.size()), standardError(values)});
    }
    return out;
}

// Two dimensions give name,value,name2,value2,games,capped and then each figure with its _se
// column. sweepRow() must write its cells in the same order.
std::string sweepHeader(std::size_t dimensions) {
    std::string header = "name,value";
    for (std::size_t d = 2; d <= dimensions; ++d) {
        header += ",name" + std::to_string(d) + ",value" + std::to_string(d);
    }
    header += ",games,capped";
    for (const Figure& f : figures()) {
        header += std::string(",") + f.name + "," + f.name + "_se";
    }
    return header;
}

std::string sweepRow(const GridPoint& point, const std::vector<GameRecord>& records,
                     const std::vector<FigureMean>& figures) {
    const long long capped = std::count_if(records.begin(), records.end(), [](const GameRecord& r) { return r.capped(); });
    std::ostringstream row;
    for (std::size_t i = 0; i < point.size(); ++i) {
        row << (i ? "," : "") << point[i].first << "," << point[i].second;
    }
    // The games column counts the capped ones too, so the means rest on games minus capped.
    row << "," << records.size() << "," << capped;
    for (const FigureMean& f : figures) {
        row << "," << number(f.mean) << "," << number(f.se);
    }
    return row.str();
}

std::string gridTables(const std::vector<Sweep>& sweeps, const std::vector<std::vector<FigureMean>>& cells) {
    // Anything but a full two-way grid gives an empty string, which also keeps the index below
    // within cells.
    if (sweeps.size() != 2 || cells.size() != sweeps[0].values.size() * sweeps[1].values.size()) {
        return {};
    }
    std::ostringstream out;
    for (const GridFigure& figure : gridFigures()) {
        const std::size_t k = figure.index;
        out << figure.name << " (mean ± se): " << sweeps[0].name << " down, " << sweeps[1].name << " across\n";
        char cell[64];
        std::snprintf(cell, sizeof cell, "%14s", "");
        out << cell;
        for (const std::string& v : sweeps[1].values) {
            // A heading takes 21 columns, just as a cell below does: 1 + 11 for the mean, 3 for
            // the sign with its spaces, 6 for the error.
            std::snprintf(cell, sizeof cell, " %20s", v.c_str());
            out << cell;
        }
        out << "\n";
        for (std::size_t i = 0; i < sweeps[0].values.size(); ++i) {
            std::snprintf(cell, sizeof cell, "%14s", sweeps[0].values[i].c_str());
            out << cell;
            for (std::size_t j = 0; j < sweeps[1].values.size(); ++j) {
                // Cells lie row by row: with three values across, row 1 and column 2 is cell 1 * 3
                // + 2 = 5.
                const FigureMean& f = cells[i * sweeps[1].values.size() + j][k];
                // The mean sets the decimals for both numbers, so 1234.6 with an error of 12.34
                // shows as 1235 ± 12.
                const int digits = std::fabs(f.mean) >= 100 ? 0 : 2;
                std::snprintf(cell, sizeof cell, " %11.*f ± %-6.*f", digits, f.mean, digits, f.se);
                out << cell;
            }
            out << "\n";
        }
    }
    return out.str();
}

} // namespace sim
