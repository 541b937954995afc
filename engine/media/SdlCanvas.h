#pragma once

#include <memory>
#include <vector>

#include "engine/core/Canvas.h"

namespace engine {

struct Image;

// The canvas over SDL_Renderer. Consecutive draws with the same texture and
// blend mode go to the renderer as one geometry call.
class SdlCanvas final : public Canvas {
public:
    SdlCanvas();
    ~SdlCanvas() override;

    void drawTriangles(const Texture* texture, const Vertex* vertices, int count, const int* indices,
                       int indexCount, BlendMode blend) override;
    Size viewportSize() const override;
    void beginFrame() override;
    void endFrame() override;

    // Drawing goes into the texture (made with Texture::createTarget) until the
    // matching pop; targets nest.
    bool pushRenderTarget(Texture* target) override;
    void popRenderTarget() override;
    void clear(const Color4B& color) override;
    // Limits drawing to a rectangle in target pixels (y up); nested rectangles intersect.
    void pushClipRect(const Rect& pixels) override;
    void popClipRect() override;
    bool applyMask(const Texture* mask, const Vertex* vertices, int count, const int* indices, int indexCount,
                   bool inverted) override;
    void setClearColor(const Color4B& color) { clearColor_ = color; }
    // Frames go into this texture instead of the window (headless runs, where
    // the offscreen surface cannot change size).
    void setBaseTarget(Texture* target);
    Texture* getBaseTarget() const { return base_; }

    // The current target's pixels, rows top to bottom.
    [[nodiscard]] bool readPixels(Image& out);
    void flush();
    // Sends everything and waits until the renderer has drawn it (reads one pixel back).
    void finish();

    // Geometry calls sent to the renderer since the last beginFrame.
    int drawCallsThisFrame() const { return drawCalls_; }

private:
    struct Batch;
    std::unique_ptr<Batch> batch_;
    std::vector<Texture*> targets_;
    std::vector<void*> previous_; // SDL target in force before each push
    Texture* base_ = nullptr;     // owned by the view
    std::vector<Rect> clips_;
    Color4B clearColor_{0, 0, 0, 255};
    int drawCalls_ = 0;
    void applyClip();
};

} // namespace engine
