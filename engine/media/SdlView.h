#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/View.h"

namespace engine {

class SdlCanvas;
class Texture;

// The SDL window. Left mouse button = touch 0; Escape and Backspace = Back;
// minimise or focus loss sends the application to the background, restore or
// focus back brings it to the foreground (each change once).
class SdlView : public View {
public:
    // Null (one log line) when no window or renderer can be made. With
    // headless the window stays hidden and the offscreen video driver is used
    // unless SDL_VIDEODRIVER says otherwise.
    static SdlView* create(const std::string& title, float frameWidth, float frameHeight,
                           bool headless = false);

    bool isHeadless() const override { return headless_; }
    void setFrameSize(float width, float height) override;
    Canvas* getCanvas() override;
    SdlCanvas* getSdlCanvas() { return canvas_.get(); }
    void pollEvents() override;
    void present() override;
    bool windowShouldClose() const override { return closed_; }
    void close() override { closed_ = true; }

    // The SDL renderer in use ("opengl", "opengles2", "software", ...).
    const std::string& getRendererName() const;
    // Replaces the forwarding to Application::enterBackground / enterForeground.
    void setBackgroundHandler(std::function<void(bool background)> handler) {
        backgroundHandler_ = std::move(handler);
    }
    bool isInBackground() const { return background_; }

protected:
    SdlView();
    ~SdlView() override;

private:
    void setBackground(bool background);
    void resizeBaseTarget(int width, int height);

    std::unique_ptr<SdlCanvas> canvas_;
    RefPtr<Texture> base_;              // frames are drawn here and kept
    bool shown_ = false;                // the window shows the kept frame
    unsigned long long shownFrame_ = 0; // the canvas's frame count when it was shown
    std::function<void(bool)> backgroundHandler_;
    bool headless_ = false;
    bool closed_ = false;
    bool background_ = false;
    bool touching_ = false;
};

} // namespace engine
