/*
 * Loads pictures into tightly packed RGBA bytes, reads single pixels from them and writes them out
 * as PNG, using SDL surfaces as the go-between.
 */
#include "engine/media/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "engine/media/detail/MediaLog.h"

namespace engine {

Image::Pixel Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {};
    // Four bytes a pixel: at width 10, pixel (3, 2) starts at (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Image::savePng(const std::string& path) const {
    if (empty())
        return false;
    // The surface borrows the pixels without copying them, so rgba must not change until it is
    // freed; freeing it leaves rgba alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s)
        return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok)
        media_detail::logLine("cannot write picture '%s' (%s)", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

// The members are written only after decoding and converting succeed, so a failed load keeps the
// previous picture.
bool Image::load(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s)
        return false;
    // Most pictures decode in this format already; only the others need a converted copy.
    if (s->format->format != SDL_PIXELFORMAT_ABGR8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        s = converted;
        if (!s)
            return false;
    }
    width = s->w;
    height = s->h;
    const size_t row = static_cast<size_t>(width) * 4;
    const auto* pixels = static_cast<const uint8_t*>(s->pixels);
    // Surface rows may carry padding. At width 3 a row has 12 bytes; with a pitch of 16 the copy
    // goes row by row and skips the last 4.
    if (s->pitch == static_cast<int>(row)) {
        rgba.assign(pixels, pixels + row * height);
    } else {
        rgba.resize(row * height);
        for (int y = 0; y < height; ++y)
            std::memcpy(&rgba[y * row], pixels + static_cast<size_t>(y) * s->pitch, row);
    }
    SDL_FreeSurface(s);
    return true;
}

} // namespace engine
