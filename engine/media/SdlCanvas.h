#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/core/Ref.h"

namespace engine {

struct Image;

// The canvas over SDL_Renderer. Consecutive draws with the same texture and
// blend mode go to the renderer as one geometry call.
//
// Retained, a frame's calls are kept until endFrame and compared with the frame
// before: a frame that draws the same as the last is not sent at all, and one in
// which only a small part changed is sent clipped to that part. This needs a base
// target, which keeps the last frame's pixels.
class SdlCanvas final : public Canvas {
public:
    enum class FrameDraw { Immediate, Skipped, Partial, Whole };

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

    void setRetained(bool retained);
    bool isRetained() const { return retained_; }
    // The next retained frame is drawn whole (the target was resized or shown elsewhere).
    void invalidate() { wholeNext_ = true; }
    // What the last endFrame sent, and the rectangles of target pixels (y up) it redrew.
    FrameDraw lastFrameDraw() const { return lastDraw_; }
    const std::vector<Rect>& lastRedrawnRects() const { return redrawn_; }
    // Counts endFrame calls, so a reader of the above knows it saw every frame.
    unsigned long long framesEnded() const { return framesEnded_; }

private:
    struct Batch;
    struct Op;
    struct Frame;
    std::unique_ptr<Batch> batch_;
    std::unique_ptr<Frame> recorded_; // this frame, while retained
    std::unique_ptr<Frame> previous_; // the last frame sent whole or in part
    bool retained_ = false;
    bool recording_ = false;
    bool wholeNext_ = true;
    std::vector<Texture*> recordedTargets_; // targets open while recording, for viewportSize
    FrameDraw lastDraw_ = FrameDraw::Immediate;
    std::vector<Rect> redrawn_;
    unsigned long long framesEnded_ = 0;
    bool scissor_ = false; // a partial frame: base-target drawing limited to scissorRect_
    Rect scissorRect_;
    RefPtr<Texture> underlay_; // the frame's opening draws, unchanged for a while, as one picture
    size_t underlayOps_ = 0;   // how many of the frame's first calls it holds; 0 when none
    void drawNow(const Texture* texture, const Vertex* vertices, int count, const int* indices,
                 int indexCount, BlendMode blend);
    bool pushTargetNow(Texture* target);
    void popTargetNow();
    void clearNow(const Color4B& color);
    void pushClipNow(const Rect& pixels);
    void popClipNow();
    bool maskNow(const Texture* mask, const Vertex* vertices, int count, const int* indices, int indexCount,
                 bool inverted);
    void startTarget(); // binds the base target (or the window) with no clip
    void replay(const Frame& frame, bool partial, bool unwind = true);
    static void hashOps(Frame& frame);
    FrameDraw compare(std::vector<Rect>& dirty, size_t& stable);
    std::vector<std::uint16_t> common_; // compare's table, kept for the next frame
    void prepareUnderlay(const Frame& frame, size_t stable);
    void copyUnderlay();
    void stopRecording();
    std::vector<Texture*> targets_;
    std::vector<void*> previous_targets_; // SDL target in force before each push
    Texture* base_ = nullptr;             // owned by the view
    std::vector<Rect> clips_;
    Color4B clearColor_{0, 0, 0, 255};
    int drawCalls_ = 0;
    void applyClip();
};

} // namespace engine
