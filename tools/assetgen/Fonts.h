#pragma once

#include <string>

struct FontSpec {
  std::string name;     // path without extension, e.g. "fonts/corporate-logo3"
  double size;          // pixel size of the face
  double outline;       // dark rim width
  double round;         // width of the rounding stroke
  double tracking;      // extra advance per glyph
};

// Writes name.fnt (text format) and its page name.png for printable ASCII.
[[nodiscard]] bool writeBitmapFont(const std::string& outDir, const FontSpec& spec);
