#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

namespace engine {

struct Image;

// A picture on the renderer. Linear filtering by default; repeat makes a
// sprite whose rectangle is larger than the picture tile it.
class Texture : public Ref {
public:
    // Autoreleased; null when the file is missing or damaged (logged once).
    static Texture* createFromFile(const std::string& path);
    static Texture* createFromImage(const Image& image);
    // A texture that can be drawn into (render textures).
    static Texture* createTarget(int width, int height);
    // The magenta box shown where a picture or frame is missing.
    static Texture* placeholder();

    ~Texture() override;

    int width() const { return width_; }
    int height() const { return height_; }
    bool isRenderTarget() const { return target_; }
    // Every texel fully opaque (checked at upload): drawn at full opacity it needs no blending.
    bool isOpaque() const { return opaque_; }
    // Changes whenever what the texture shows may have changed; unique across textures, so
    // a frame that samples the same serials samples the same pixels.
    std::uint64_t serial() const { return serial_; }
    // Records a change of content made behind the texture's back (drawing into a target).
    void touch();

    void setLinearFilter(bool linear);
    bool linearFilter() const { return linear_; }
    void setRepeat(bool repeat) { repeat_ = repeat; }
    bool repeat() const { return repeat_; }
    // Mixed-case shorthand the scenes use: linear filtering plus repeat in both directions.
    void setTexParametersLinearRepeat() {
        setLinearFilter(true);
        setRepeat(true);
    }

    // The backend's handle (an SDL_Texture*); opaque above engine/media.
    void* nativeHandle() const { return handle_; }

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

private:
    Texture() = default;
    void* handle_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool linear_ = true;
    bool repeat_ = false;
    bool target_ = false;
    bool opaque_ = false;
    std::uint64_t serial_ = 0;
};

} // namespace engine
