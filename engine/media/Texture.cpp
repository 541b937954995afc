/*
 * Makes textures on the SDL renderer from a picture file, from decoded pixels or as a blank draw
 * target. Each path checks the renderer, creates the SDL texture, and only then allocates the
 * object that owns it, so a failed step returns null with nothing left to release. All of them
 * finish through one helper that stamps a serial and hands the object to autorelease. Later
 * changes of filtering or content take a fresh serial from the same counter.
 */
#include "engine/media/Texture.h"

#include <SDL2/SDL_image.h>

#include <cstring>

#include "engine/media/Image.h"
#include "engine/media/detail/MediaLog.h"
#include "engine/media/detail/SdlBackend.h"

namespace engine {

using media_detail::logLine;

namespace {
// Counts up before returning, so the first serial is 1 and the 0 of an unstamped texture is never
// given out. The counter has no lock, so textures must be made and touched on one thread.
std::uint64_t nextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

// The caller receives a pointer it does not own and must retain it to keep it past the
// autorelease.
Texture* adopt(Texture* t) {
    t->touch();
    t->autorelease();
    return t;
}

// Rows of 32-bit pixels with the alpha in the given mask; stops at the first see-through one.
bool allOpaque(const unsigned char* pixels, int width, int height, int pitch, std::uint32_t alphaMask) {
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and can exceed width * 4, so the row start is worked out in bytes
        // before the cast to pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < width; ++x)
            if ((row[x] & alphaMask) != alphaMask)
                return false;
    }
    return true;
}

bool surfaceOpaque(SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    if (f->Amask == 0 && f->palette == nullptr)
        return true;
    // False is the cautious answer: it only forgoes the shortcut that isOpaque() offers.
    if (f->BytesPerPixel != 4 || f->palette != nullptr || SDL_MUSTLOCK(s))
        return false; // not worth converting just to find out
    return allOpaque(static_cast<const unsigned char*>(s->pixels), s->w, s->h, s->pitch, f->Amask);
}
} // namespace

// Takes a new global number instead of raising its own, since a private count could collide with
// another texture's serial.
void Texture::touch() {
    serial_ = nextSerial();
}

Texture::~Texture() {
    // The renderer may already be gone at process exit; its textures went with it.
    if (handle_ && media_detail::backend().renderer)
        SDL_DestroyTexture(static_cast<SDL_Texture*>(handle_));
}

Texture* Texture::createFromFile(const std::string& path) {
    SDL_Renderer* r = media_detail::renderer();
    if (!r)
        return nullptr;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        logLine("cannot load picture '%s' (%s)", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r, surface);
    const int w = surface->w, h = surface->h;
    // The scan reads the surface's pixels, so it has to come before the surface is freed; it is
    // skipped when the upload failed.
    const bool opaque = tex && surfaceOpaque(surface);
    SDL_FreeSurface(surface);
    if (!tex) {
        logLine("cannot upload picture '%s' (%s)", path.c_str(), SDL_GetError());
        return nullptr;
    }
    auto* t = new Texture();
    t->handle_ = tex;
    t->width_ = w;
    t->height_ = h;
    t->opaque_ = opaque;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // linear_ already starts true, so no serial is spent here. The call is still needed to pass
    // the mode to SDL, whose own default depends on a hint.
    t->setLinearFilter(true);
    return adopt(t);
}

Texture* Texture::createFromImage(const Image& image) {
    SDL_Renderer* r = media_detail::renderer();
    if (!r || image.empty())
        return nullptr;
    SDL_Texture* tex =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!tex) {
        logLine("cannot make a %dx%d texture (%s)", image.width, image.height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    auto* t = new Texture();
    t->handle_ = tex;
    t->width_ = image.width;
    t->height_ = image.height;
    std::uint32_t alpha = 0;
    // Copying bytes gives a mask that fits the machine's byte order: 0xFF000000 on little-endian,
    // 0x000000FF on big-endian.
    std::memcpy(&alpha, "\0\0\0\xff", 4); // RGBA bytes: alpha is the fourth
    t->opaque_ = allOpaque(image.rgba.data(), image.width, image.height, image.width * 4, alpha);
    t->setLinearFilter(true);
    return adopt(t);
}

Texture* Texture::createTarget(int width, int height) {
    SDL_Renderer* r = media_detail::renderer();
    if (!r || width <= 0 || height <= 0)
        return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!tex) {
        logLine("cannot make a %dx%d render target (%s)", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    auto* t = new Texture();
    t->handle_ = tex;
    t->width_ = width;
    t->height_ = height;
    // opaque_ stays false, because what will be drawn into the target is not known here.
    t->target_ = true;
    t->setLinearFilter(true);
    return adopt(t);
}

Texture* Texture::placeholder() {
    static Texture* shared = nullptr;
    if (shared && media_detail::backend().renderer)
        return shared;
    Image img;
    img.width = img.height = 32;
    img.rgba.resize(32 * 32 * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = 255;
        img.rgba[i + 1] = 0;
        img.rgba[i + 2] = 255;
        img.rgba[i + 3] = 255;
    }
    shared = createFromImage(img);
    if (shared) {
        shared->setLinearFilter(false);
        // adopt() left only an autoreleased reference; without this one the static pointer would
        // dangle once that is dropped.
        shared->retain(); // kept for the whole run
    }
    return shared;
}

void Texture::setLinearFilter(bool linear) {
    // The same texels sampled with another filter give other pixels, so a real change needs a new
    // serial. Setting the current mode again keeps the old one.
    if (linear != linear_)
        touch();
    linear_ = linear;
    if (handle_)
        SDL_SetTextureScaleMode(static_cast<SDL_Texture*>(handle_),
                                linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

} // namespace engine
