#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// RGBA pixels, 8 bits a channel, rows top to bottom.
struct Image {
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
    };

    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // Out-of-range coordinates give a transparent pixel.
    Pixel at(int x, int y) const;

    [[nodiscard]] bool savePng(const std::string& path) const;
    [[nodiscard]] bool load(const std::string& path);
};

} // namespace engine
