#pragma once

#include "engine/media/Image.h"

namespace engine {

class SdlCanvas;

// Reads a rectangle of the canvas's current target (pixels from the top-left) once
// what is queued has been drawn; out holds its rows top to bottom. Reading a small
// part is much cheaper than the whole frame on a software rasteriser.
[[nodiscard]] bool readPixelRegion(SdlCanvas& canvas, int x, int y, int width, int height, Image& out);

} // namespace engine
