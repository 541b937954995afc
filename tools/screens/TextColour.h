#pragma once

#include <cstdint>

namespace engine {
class Label;
}

namespace screens {

// Relative luminance of an sRGB pixel, and the contrast ratio of two (1..21).
double luminance(const std::uint8_t* p);
double contrastOf(const std::uint8_t* a, const std::uint8_t* b);

// A system-font label's colour as drawn (node tint times text colour, and opacity).
struct TextColour {
    bool known = false;
    double r = 0, g = 0, b = 0, alpha = 0;
    double against(const std::uint8_t* behind) const;
    bool light() const;
};

TextColour textColourOf(const engine::Label& label);

} // namespace screens
