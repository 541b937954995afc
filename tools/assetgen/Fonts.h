#pragma once

#include <string>

struct FontStyle {
    std::string name; // path without extension, e.g. "fonts/corporate-logo3"
    double size;      // pixel size of the face
    double outline;   // dark rim width
    double round;     // width of the rounding stroke
    double tracking;  // extra advance per glyph
};

// Panel numbers: compact and heavy. Unit levels: larger, shown at scale 0.6.
// The labels add kerning of -6 and -9; the extra advance makes up for it.
inline const FontStyle kPanelNumberFont{"fonts/corporate-logo3", 38, 2.5, 1.5, 5};
inline const FontStyle kLevelFont{"fonts/corporate-logo2", 60, 3.5, 2.0, 8};

// Writes name.fnt (text format) and its page name.png for printable ASCII.
[[nodiscard]] bool writeBitmapFont(const std::string& outDir, const FontStyle& font);
