#pragma once

#include <string>
#include <vector>

#include "engine/media/Image.h"

namespace screens {

// A picture shrunk by an area average to the given width, keeping its shape.
engine::Image shrink(const engine::Image& picture, int width);

struct Tile {
    std::string caption;
    engine::Image picture; // already shrunk
};

// The tiles in rows under a title, each captioned; the text is drawn with the
// engine's own labels, so a view must be open.
engine::Image contactSheet(const std::string& title, const std::vector<Tile>& tiles, int columns);

} // namespace screens
