/*
 * Holds the single application object and runs the main loop. Each pass polls the view, then
 * either sleeps until the next frame is due or steps the director and presents the result.
 * Background changes arrive separately and reach the delegate's callbacks.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <thread>

#include "engine/core/Director.h"

namespace engine {

namespace {

Application* g_application = nullptr;
GLContextAttrs g_contextAttrs;

} // namespace

Application::Application() {
    assert(g_application == nullptr && "one application at a time");
    g_application = this;
}

Application::~Application() {
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::getInstance() {
    return g_application;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    g_contextAttrs = attrs;
}

GLContextAttrs Application::getGLContextAttrs() {
    return g_contextAttrs;
}

void Application::enterBackground() {
    // Repeated calls are ignored, so the two callbacks strictly alternate.
    if (background_) {
        return;
    }
    background_ = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!background_) {
        return;
    }
    background_ = false;
    applicationWillEnterForeground();
}

int Application::run() {
    using Clock = std::chrono::steady_clock;
    // Comes before launching, so the attributes are set by the time launch code may create a view.
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) {
        return 1;
    }
    Director* director = Director::getInstance();
    auto last = Clock::now();
    unsigned long long frames = 0;
    while (!director->isEnded()) {
        View* view = director->getView();
        if (view != nullptr) {
            view->pollEvents();
        }
        if (view != nullptr && view->windowShouldClose()) {
            director->end();
            // A step of zero time lets the director carry out the end before the loop is left.
            director->step(0.0f);
            break;
        }
        const auto now = Clock::now();
        const float elapsed = std::chrono::duration<float>(now - last).count();
        const float interval = director->getAnimationInterval();
        if (elapsed < interval) {
            std::this_thread::sleep_for(std::chrono::duration<float>(interval - elapsed));
            // Goes round again instead of stepping, so events are polled and the time is measured
            // afresh.
            continue;
        }
        // With an interval of 0.02 s, a stall of 0.5 s steps the game by 0.08 s; the rest is
        // dropped.
        last = now;
        // A long stall (debugger, swapped out) must not fast-forward the game.
        director->step(std::min(elapsed, 4.0f * interval));
        if (view != nullptr) {
            view->present();
        }
        if (maxFrames_ != 0 && ++frames >= maxFrames_) {
            break;
        }
    }
    return 0;
}

} // namespace engine
