#pragma once

#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

namespace sim {

// The page both reports draw on: its size, its lettering, and its start and end.
constexpr int kPageWidth = 1400;
constexpr int kPageHeight = 1000;

// s at (x, y) in sans-serif; align 0 puts its start at x, 0.5 its middle, 1 its end.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool bold = false,
          double align = 0.0);

// A blank page with "velquor-sim: <title>" at its top, the ink left dark for what follows.
cairo_t* beginPage(const std::string& title, double titleSize);

// The left and bottom edges of the plot area (x, y, w, h) in grey, which the axis labels
// written next keep.
void axes(cairo_t* cr, double x, double y, double w, double h);

// A line over a band in the box (x, y, w, h): a title, a line of text under it, then the
// series' mean as a line over the band from its low to its high, from 0 to the highest high,
// with a label under each tick of the horizontal axis and the axis' name.
struct BandChart {
    std::string title;
    std::string subtitle;
    std::string axis;
    std::vector<double> x, mean, low, high;
    std::vector<std::pair<double, std::string>> ticks;
};
void bandChart(cairo_t* cr, const BandChart& chart, double x, double y, double w, double h);
// A value as a tick or subtitle shows it: whole from 100 on (and when whole), else one decimal.
std::string shortNumber(double v);

// Writes the page to path as PNG and frees it, whether or not the write succeeds.
[[nodiscard]] bool finishPage(cairo_t* cr, const std::string& path, std::string& error);

} // namespace sim
