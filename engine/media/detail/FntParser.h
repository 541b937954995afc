#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::media_detail {

struct FntGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

// The text form of a bitmap font description.
struct FntData {
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    std::vector<std::string> pages; // picture file names, relative to the .fnt
    std::map<uint32_t, FntGlyph> glyphs;
    std::map<uint64_t, int> kernings; // (first << 32 | second) -> amount

    int kerning(uint32_t first, uint32_t second) const {
        auto it = kernings.find((uint64_t{first} << 32) | second);
        return it == kernings.end() ? 0 : it->second;
    }
};

// Fails (with the reason in `error`) on anything a renderer could not use:
// no common line, no page, a glyph on a page that does not exist, bad numbers.
std::optional<FntData> parseFnt(std::string_view text, std::string* error = nullptr);

} // namespace engine::media_detail
