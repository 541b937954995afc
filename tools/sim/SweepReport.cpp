/*
 * Draws the means of a sweep as heat maps, two to a row on one page, and hands the page to
 * finishPage() for writing. drawSweepReport() first checks that the cells fit the grid, because
 * heatMap() indexes them without checks of its own. The figures and their positions within a cell
 * come from gridFigures(), so every cell must hold the whole list that sweepFigures() returns.
 */
#include "SweepReport.h"
#include "ReportPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {
namespace {

// Whole numbers from 100 on; the se takes the digits of its mean.
std::string number(double v, double scale = 0) {
    char buffer[32];
    // A scale of 0 means that v is judged by itself. With a mean of 250 as scale, an error of 3.2
    // prints as 3.
    std::snprintf(buffer, sizeof buffer, std::fabs(scale != 0 ? scale : v) >= 100 ? "%.0f" : "%.2f", v);
    return buffer;
}

// Refers to the caller's sweeps without copying them, so it must not outlive them.
struct Axes {
    const Sweep* down; // null for a single sweep: one row
    const Sweep& across;
    std::size_t rows() const { return down != nullptr ? down->values.size() : 1; }
    std::size_t columns() const { return across.values.size(); }
};

// Pale for the lowest mean, deep teal for the highest.
void shade(cairo_t* cr, double t) {
    // A straight blend of each colour channel; t runs from 0 to 1.
    cairo_set_source_rgb(cr, 0.97 + (0.16 - 0.97) * t, 0.95 + (0.36 - 0.95) * t, 0.88 + (0.46 - 0.88) * t);
}

void heatMap(cairo_t* cr, const char* title, std::size_t figure, const Axes& axes,
             const std::vector<std::vector<FigureMean>>& cells, double x, double y, double w, double h) {
    // Reads the first cell at once, so cells must not be empty. The range is taken for this figure
    // alone, so shades can't be compared between two maps.
    double low = cells.front()[figure].mean, high = low;
    for (const auto& c : cells) {
        low = std::min(low, c[figure].mean);
        high = std::max(high, c[figure].mean);
    }
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.16);
    text(cr, x, y + 22, title, 20, true);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.36);
    text(cr, x, y + 46, "palest " + number(low) + ", deepest " + number(high) + "; in each cell the mean and its se", 14);
    // The left margin leaves room for the row values when there is a second axis. The 80 units
    // above hold the title and the range line, the 46 below the column values and the axis name.
    const double left = axes.down != nullptr ? 90 : 10, gx = x + left, gy = y + 80;
    const double gw = w - left - 10, gh = h - 80 - 46;
    // The height limit of 140 keeps the one row of a single sweep from filling the whole map.
    const double cw = gw / static_cast<double>(axes.columns()), ch = std::min(gh / static_cast<double>(axes.rows()), 140.0);
    // Text follows the tighter side of the cell: 78 wide and 64 high gives min(12, 20) = 12.
    const double size = std::clamp(std::min(cw / 6.5, ch / 3.2), 10.0, 20.0);
    for (std::size_t i = 0; i < axes.rows(); ++i) {
        for (std::size_t j = 0; j < axes.columns(); ++j) {
            const FigureMean& f = cells[i * axes.columns() + j][figure];
            // When all means are equal the range is zero, so the middle shade is used instead of
            // dividing by it.
            const double t = high > low ? (f.mean - low) / (high - low) : 0.5;
            const double cx = gx + cw * static_cast<double>(j), cy = gy + ch * static_cast<double>(i);
            shade(cr, t);
            cairo_rectangle(cr, cx + 1, cy + 1, cw - 2, ch - 2);
            cairo_fill(cr);
            // Dark cells get white text, pale ones dark text.
            if (t > 0.55) {
                cairo_set_source_rgb(cr, 1, 1, 1);
            } else {
                cairo_set_source_rgb(cr, 0.12, 0.12, 0.16);
            }
            text(cr, cx + cw / 2, cy + ch / 2, number(f.mean), size, true, 0.5);
            text(cr, cx + cw / 2, cy + ch / 2 + size * 1.2, "± " + number(f.se, f.mean), size * 0.75, false, 0.5);
        }
        if (axes.down != nullptr) {
            cairo_set_source_rgb(cr, 0.2, 0.2, 0.24);
            text(cr, gx - 8, gy + ch * (static_cast<double>(i) + 0.5) + 5, axes.down->values[i], 14, false, 1.0);
        }
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.24);
    const double bottom = gy + ch * static_cast<double>(axes.rows());
    for (std::size_t j = 0; j < axes.columns(); ++j) {
        text(cr, gx + cw * (static_cast<double>(j) + 0.5), bottom + 18, axes.across.values[j], 14, false, 0.5);
    }
    text(cr, gx + gw / 2, bottom + 38, axes.across.name, 13, false, 0.5);
    if (axes.down != nullptr) {
        text(cr, x, gy - 8, axes.down->name + " (down)", 13);
    }
}

} // namespace

bool drawSweepReport(const std::vector<Sweep>& sweeps, const std::vector<std::vector<FigureMean>>& cells,
                     const std::string& title, const std::string& path, std::string& error) {
    if (sweeps.empty() || sweeps.size() > 2 || cells.size() != gridOf(sweeps).size() || cells.empty()) {
        error = "no sweep to draw";
        return false;
    }
    // The last sweep goes across in both cases, matching gridOf's order, in which it changes
    // fastest.
    const Axes axes{sweeps.size() == 2 ? &sweeps[0] : nullptr, sweeps.back()};
    cairo_t* cr = beginPage(title, title.size() > 100 ? 19 : 23);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.4);
    std::string legend = sweeps.size() == 2 ? "down: " + sweeps[0].name + ", across: " + sweeps[1].name +
                                                  "; the same seeds at every point"
                                            : "across: " + sweeps[0].name + "; the same seeds at every value";
    text(cr, 40, 76, legend, 15);
    const double top = 100, cellW = (kPageWidth - 80) / 2.0, cellH = (kPageHeight - top - 30) / 2.0;
    const std::vector<GridFigure>& shown = gridFigures();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Maps 0 and 1 fill the upper row, 2 and 3 the lower; a fifth figure would fall below the
        // page.
        heatMap(cr, shown[i].title, shown[i].index, axes, cells, 40 + cellW * static_cast<double>(i % 2),
                top + cellH * static_cast<double>(i / 2), cellW - 30, cellH - 10);
    }
    return finishPage(cr, path, error);
}

} // namespace sim
