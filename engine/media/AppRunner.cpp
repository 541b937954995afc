/*
 * Drives the director and an SDL view through the frame loop. The constructor gives the view the
 * director's design size and the director the view; run and runFrames then repeat frame, which
 * polls, steps and presents. A window is stepped by measured time, a headless run by the fixed
 * interval. The push methods queue SDL events that the next frame's poll collects.
 */
#include "engine/media/AppRunner.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/SdlCanvas.h"
#include "engine/media/SdlView.h"
#include "engine/media/TextureCache.h"
#include "engine/media/detail/MediaLog.h"
#include "engine/media/detail/SdlBackend.h"

namespace engine {

AppRunner::AppRunner(const Options& options) {
    view_ = SdlView::create(options.title, static_cast<float>(options.width),
                            static_cast<float>(options.height), options.headless);
    // view_ stays null, which isOpen reports and the frame and capture methods check before doing
    // anything.
    if (!view_)
        return;
    // Balanced by the release in the destructor, so the raw pointer stays valid for the runner's
    // lifetime.
    view_->retain();
    Director* d = Director::getInstance();
    const Size design = d->getWinSize(); // a design resolution set before the window carries over
    view_->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::ShowAll);
    d->setView(view_);
}

AppRunner::~AppRunner() {
    // Before the process's exit tears down the libraries a reading thread still uses.
    TextureCache::getInstance()->dropReadAhead();
    if (!view_)
        return;
    Director* d = Director::getInstance();
    // If another view has since been given to the director, its canvas must stay. Otherwise the
    // canvas is taken away before the view it belongs to is released.
    if (d->getView() == view_)
        d->setCanvas(nullptr);
    view_->release();
}

// Events come before the step so that input acts in the same frame. Callers make sure view_ is not
// null.
void AppRunner::frame(float dt) {
    view_->pollEvents();
    Director* d = Director::getInstance();
    d->step(dt);
    view_->present();
}

void AppRunner::runFrames(int n) {
    if (!view_)
        return;
    const float dt = Director::getInstance()->getAnimationInterval();
    for (int i = 0; i < n; ++i)
        frame(dt);
}

int AppRunner::run(Application* app, unsigned long long maxFrames) {
    if (!view_)
        return 1;
    if (app && !app->applicationDidFinishLaunching())
        return 1;
    using Clock = std::chrono::steady_clock;
    Director* d = Director::getInstance();
    // The first frame has no predecessor to time, so it takes the plain interval; measured steps
    // begin with the second.
    auto last = Clock::now();
    for (unsigned long long n = 0; maxFrames == 0 || n < maxFrames; ++n) {
        if (view_->windowShouldClose() || d->isEnded())
            break;
        // The 1 ms floor keeps a zero or negative interval from giving a loop without pauses and
        // headless frames that do not advance.
        const float interval = std::max(d->getAnimationInterval(), 0.001f);
        const auto now = Clock::now();
        // A long stall (a breakpoint, a dragged window) must not fast-forward the game.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.25f);
        last = now;
        // Headless runs do not wait: every frame is one interval of game time.
        frame(n == 0 || view_->isHeadless() ? interval : dt);
        if (!view_->isHeadless()) {
            // Counted from the frame's start, so its work is part of the interval: at 16 ms with 5
            // ms of work it sleeps about 11 ms. A frame that overran does not sleep, and the lost
            // time is not made up.
            const auto next =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(interval));
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

bool AppRunner::grabFrame(Image& out) {
    if (!view_)
        return false;
    SdlCanvas* canvas = view_->getSdlCanvas();
    // Neither step nor present is called, so taking a picture does not run a frame.
    Director::getInstance()->draw();
    canvas->flush();
    return canvas->readPixels(out);
}

bool AppRunner::saveScreenshot(const std::string& path) {
    Image img;
    if (!grabFrame(img))
        return false;
    return img.savePng(path);
}

namespace {
void pushButton(Uint32 type, float x, float y) {
    // Zeroed so that fields not set below hold no garbage. SDL_PushEvent copies the event, so a
    // local is enough.
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // The fraction is dropped: 10.9 becomes 10.
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    e.button.windowID = SDL_GetWindowID(media_detail::backend().window);
    SDL_PushEvent(&e);
}
void pushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(media_detail::backend().window);
    SDL_PushEvent(&e);
}
} // namespace

void AppRunner::pushMouseDown(float x, float y) {
    pushButton(SDL_MOUSEBUTTONDOWN, x, y);
}
void AppRunner::pushMouseUp(float x, float y) {
    pushButton(SDL_MOUSEBUTTONUP, x, y);
}

void AppRunner::pushMouseMove(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(x);
    e.motion.y = static_cast<Sint32>(y);
    // Marks the left button as held, so the motion reads as a drag and not a hover.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.windowID = SDL_GetWindowID(media_detail::backend().window);
    SDL_PushEvent(&e);
}

void AppRunner::pushKey(bool back, bool pressed) {
    SDL_Event e{};
    e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    // Escape stands for back and Return for the other key.
    e.key.keysym.sym = back ? SDLK_ESCAPE : SDLK_RETURN;
    e.key.windowID = SDL_GetWindowID(media_detail::backend().window);
    SDL_PushEvent(&e);
}

void AppRunner::pushWindowMinimised() {
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
}
void AppRunner::pushWindowRestored() {
    pushWindow(SDL_WINDOWEVENT_RESTORED);
}

} // namespace engine
