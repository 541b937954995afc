/*
 * Flushes the canvas, then reads one rectangle of the target SDL has bound into tightly packed
 * RGBA rows of width * 4 bytes; false means no renderer, an empty size or a failed read.
 */
#include "engine/media/PixelRegion.h"

#include "engine/media/SdlCanvas.h"
#include "engine/media/detail/SdlBackend.h"

namespace engine {

bool readPixelRegion(SdlCanvas& canvas, int x, int y, int width, int height, Image& out) {
    SDL_Renderer* r = media_detail::renderer();
    if (r == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    canvas.flush();
    out.width = width;
    out.height = height;
    out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    const SDL_Rect rect{x, y, width, height};
    return SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), width * 4) == 0;
}

} // namespace engine
