#pragma once

#include <string>
#include <vector>

#include "engine/media/Image.h"

namespace engine::media_detail {

struct TextStyle {
    std::string font;    // file name or "/system/fonts/..." path
    float size = 12;     // pixels
    float wrapWidth = 0; // 0: lines only break at '\n'
    float boxHeight = 0; // 0: as tall as the text
    int hAlign = 0;      // 0 left, 1 centre, 2 right
    int vAlign = 0;      // 0 top, 1 centre, 2 bottom
    // Only the layout: the image gets its size but no pixels (nothing will draw it).
    bool measureOnly = false;
};

struct TextResult {
    Image image; // white glyphs, coverage in alpha
    int lines = 0;
    std::vector<std::u32string> lineTexts; // the text of each line as wrapped, spaces at breaks dropped
    int missingGlyphs = 0; // code points no font could draw (shown as boxes)
};

// Lays out and renders UTF-8 text, taking each code point from the first font
// that has it: the requested one, then the CJK fallback.
[[nodiscard]] bool renderText(const std::string& utf8, const TextStyle& style, TextResult& out);

// Path of the file actually used for a requested font name ("" if none).
std::string resolveFontPath(const std::string& font);
std::string fallbackFontPath();
// Invalid bytes become U+FFFD; carriage returns are dropped.
std::vector<char32_t> decodeUtf8(const std::string& utf8);
// One code point (below U+110000) as UTF-8.
void appendUtf8(std::string& s, char32_t c);

} // namespace engine::media_detail
