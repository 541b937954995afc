#pragma once

#include <cairo.h>

#include <string>

namespace sim {

// The page both reports draw on: its size, its lettering, and its start and end.
constexpr int kPageWidth = 1400;
constexpr int kPageHeight = 1000;

// s at (x, y) in sans-serif; align 0 puts its start at x, 0.5 its middle, 1 its end.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool bold = false,
          double align = 0.0);

// A blank page with "velquor-sim: <title>" at its top, the ink left dark for what follows.
cairo_t* beginPage(const std::string& title, double titleSize);

// Writes the page to path as PNG and frees it, whether or not the write succeeds.
[[nodiscard]] bool finishPage(cairo_t* cr, const std::string& path, std::string& error);

} // namespace sim
