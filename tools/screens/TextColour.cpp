/*
 * Works out how well text stands out from a pixel behind it. textColourOf() reads a label's colour
 * and opacity, against() blends them over the pixel, and contrastOf() compares the luminances.
 * Bitmap-font labels come back with known false and zero values, so test known first.
 */
#include "TextColour.h"

#include "engine/media/Label.h"

#include <algorithm>
#include <cmath>

namespace screens {

double luminance(const std::uint8_t* p) {
    auto lin = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
}

double contrastOf(const std::uint8_t* a, const std::uint8_t* b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The order of the arguments does not matter. White and black give 1.05 / 0.05 = 21, equal
    // colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A system-font label's colour as drawn (node tint times text colour, and opacity).
double TextColour::against(const std::uint8_t* behind) const {
    const auto over = [this](double text, std::uint8_t back) {
        // At alpha 0.5, text 200 over 100 is drawn as 150.
        return static_cast<std::uint8_t>(std::lround(text * alpha + back * (1.0 - alpha)));
    };
    const std::uint8_t drawn[3] = {over(r, behind[0]), over(g, behind[1]), over(b, behind[2])};
    return contrastOf(drawn, behind);
}

bool TextColour::light() const {
    const std::uint8_t drawn[3] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                   static_cast<std::uint8_t>(b)};
    // Opacity is ignored. At 0.18 black and white contrast about equally, each near 4.6.
    return luminance(drawn) > 0.18;
}

TextColour textColourOf(const engine::Label& label) {
    TextColour c;
    if (label.isBitmapFont()) {
        return c;
    }
    const engine::Color3B tint = label.getDisplayedColor();
    const engine::Color4B& text = label.getTextColor();
    c.known = true;
    c.r = tint.r * text.r / 255.0;
    c.g = tint.g * text.g / 255.0;
    c.b = tint.b * text.b / 255.0;
    c.alpha = label.getDisplayedOpacity() * text.a / (255.0 * 255.0);
    return c;
}

} // namespace screens
