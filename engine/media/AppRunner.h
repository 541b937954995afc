#pragma once

#include <string>

#include "engine/core/AppIdentity.h"
#include "engine/core/Types.h"
#include "engine/media/Image.h"

namespace engine {

class Application;
class SdlView;

// Owns the frame loop over an SdlView: a real window, or headless (offscreen
// video driver, hidden window) for tests, benchmarks and screenshots.
class AppRunner {
public:
    struct Options {
        std::string title = appIdentity().windowTitle;
        int width = 600;
        int height = 1024;
        bool headless = false;
    };

    // Opens the view and hands it to the director, which draws through its canvas.
    explicit AppRunner(const Options& options);
    ~AppRunner();
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    bool isOpen() const { return view_ != nullptr; }
    SdlView* getView() const { return view_; }

    // Launches the application (when given) and runs frames at the director's
    // interval until the view closes or the director ends; 0 frames = no limit.
    // A window is paced by the clock; headless frames run back to back, each
    // advancing the game by one interval.
    // Returns the exit code: 1 when launching failed or no view exists.
    int run(Application* app = nullptr, unsigned long long maxFrames = 0);
    // Steps n frames with the director's interval as dt, without waiting.
    void runFrames(int n);
    // Draws the running scene as it is now and reads the frame back.
    [[nodiscard]] bool grabFrame(Image& out);
    [[nodiscard]] bool saveScreenshot(const std::string& path);

    // Events through SDL's queue, as the window system would send them;
    // handled at the next frame. Screen pixels, top-left origin.
    void pushMouseDown(float x, float y);
    void pushMouseMove(float x, float y);
    void pushMouseUp(float x, float y);
    void pushKey(bool back, bool pressed);
    void pushWindowMinimised();
    void pushWindowRestored();

private:
    void frame(float dt);
    SdlView* view_ = nullptr;
};

} // namespace engine
