#pragma once

#include "engine/core/Types.h"

namespace engine {

class Texture; // defined by the media layer

struct Vertex {
    Vec2 pos; // target pixels, origin bottom-left, y up
    Color4B color;
    Vec2 uv; // 0..1 across the texture; ignored for solid colour
};

// Premultiplied: the source colour already carries its alpha (off-screen layers drawn back).
enum class BlendMode { Alpha, Additive, Multiply, Screen, Premultiplied };

// What the core draws through. The director visits the running scene with the transform
// from design coordinates to target pixels, so vertices arrive in pixels (y up); the
// implementation flips y if its backend wants y down.
class Canvas {
public:
    virtual ~Canvas() = default;

    // texture null draws solid colour; indices address the vertices (three per triangle).
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int count, const int* indices,
                               int indexCount, BlendMode blend) = 0;
    // Pixel size of the current target.
    virtual Size viewportSize() const = 0;

    // Around each frame's draw; the default does nothing.
    virtual void beginFrame() {}
    virtual void endFrame() {}

    // Off-screen drawing (render textures, clipping masks). The target is a texture made
    // as a render target by the media layer; targets nest. False where unsupported.
    virtual bool pushRenderTarget(Texture* target) { return false; }
    virtual void popRenderTarget() {}
    // Fills the whole current target.
    virtual void clear(const Color4B& color) {}
    // Limits drawing to a rectangle of target pixels (y up); nested rectangles intersect.
    virtual void pushClipRect(const Rect& pixels) {}
    virtual void popClipRect() {}
    // Multiplies the current target's colour and alpha by the mask texture's alpha (or, inverted,
    // by one minus it) under the given triangles. False where the backend cannot (software).
    virtual bool applyMask(const Texture* mask, const Vertex* vertices, int count, const int* indices,
                           int indexCount, bool inverted) {
        return false;
    }
};

} // namespace engine
