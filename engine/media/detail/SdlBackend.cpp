#include "engine/media/detail/SdlBackend.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/media/detail/MediaLog.h"

namespace engine::media_detail {

Backend& backend() {
    static Backend b;
    return b;
}

namespace {

// Mesa's software rasteriser starts one thread per core and wakes every one of them for each
// batch it draws. A window runs at a fixed frame rate, where a phone-sized frame keeps about
// four busy and the rest cost wake-ups: about a fifth of the game's CPU at rest in a 540x960
// window on 15 cores. Hidden windows (tests, tools) draw as fast as they can and keep them all.
// A value the user set is left alone.
void limitSoftwareRasterThreads() {
    constexpr int kMostThreads = 4;
    int cores = kMostThreads;
#ifdef __linux__
    cpu_set_t usable;
    if (sched_getaffinity(0, sizeof usable, &usable) == 0)
        cores = CPU_COUNT(&usable); // the cores this process may run on, as the driver counts them
#endif
    const std::string threads = std::to_string(std::clamp(cores, 1, kMostThreads));
    setenv("LP_NUM_THREADS", threads.c_str(), 0);
}

} // namespace

bool initVideo() {
    static bool done = false;
    static bool ok = false;
    if (done)
        return ok;
    done = true;
#ifdef ENGINE_HEADLESS
    if (!std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#endif
    // Touch comes from the left mouse button only (a touch screen reaches us as that
    // mouse); mouse events must not come back a second time as touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // Without a display SDL usually falls back by itself; make sure of it.
        const std::string first = SDL_GetError();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            logLine("video: cannot start SDL (%s)", SDL_GetError());
            return false;
        }
        logLine("video: %s; drawing offscreen", first.c_str());
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (TTF_Init() != 0)
        logLine("video: cannot start SDL_ttf (%s)", TTF_GetError());
    ok = true;
    return ok;
}

namespace {
SDL_Renderer* makeRenderer(SDL_Window* w, std::string& name) {
    const char* forced = std::getenv("SDL_RENDER_DRIVER");
    const char* order[] = {"opengl", "opengles2", "software"};
    auto tryDriver = [&](const char* driver) -> SDL_Renderer* {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
        if (std::string(driver) != "software")
            flags |= SDL_RENDERER_ACCELERATED;
        return SDL_CreateRenderer(w, -1, flags);
    };
    SDL_Renderer* r = nullptr;
    if (forced && *forced)
        r = tryDriver(forced);
    for (const char* d : order) {
        if (r)
            break;
        r = tryDriver(d);
    }
    if (!r)
        return nullptr;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0)
        name = info.name;
    return r;
}
} // namespace

bool openWindow(const std::string& title, int width, int height, bool resizable, bool visible) {
    if (!initVideo())
        return false;
    Backend& b = backend();
    if (b.window) {
        // Textures belong to the renderer, so the window is reused, never replaced.
        SDL_SetWindowTitle(b.window, title.c_str());
        SDL_SetWindowSize(b.window, width, height);
        SDL_SetWindowResizable(b.window, resizable ? SDL_TRUE : SDL_FALSE);
        if (visible)
            SDL_ShowWindow(b.window);
        SDL_PumpEvents();
        // Not every video driver reports the new size back; reset the viewport to it.
        if (b.renderer)
            SDL_RenderSetViewport(b.renderer, nullptr);
        b.ownsHiddenWindow = b.ownsHiddenWindow && !visible;
        return true;
    }
    if (visible)
        limitSoftwareRasterThreads(); // before the GL driver starts
    Uint32 flags = (resizable ? SDL_WINDOW_RESIZABLE : 0) | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    b.window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!b.window) {
        logLine("video: cannot open a window (%s)", SDL_GetError());
        return false;
    }
    b.renderer = makeRenderer(b.window, b.rendererName);
    if (!b.renderer) {
        logLine("video: no renderer (%s)", SDL_GetError());
        SDL_DestroyWindow(b.window);
        b.window = nullptr;
        return false;
    }
    b.ownsHiddenWindow = !visible;
    return true;
}

void closeWindow() {
    Backend& b = backend();
    if (b.renderer)
        SDL_DestroyRenderer(b.renderer);
    if (b.window)
        SDL_DestroyWindow(b.window);
    b = Backend{};
}

SDL_Renderer* renderer() {
    Backend& b = backend();
    if (!b.renderer && !openWindow("", 16, 16, false, false))
        return nullptr;
    return b.renderer;
}

bool isSoftwareRenderer() {
    return backend().rendererName == "software";
}

} // namespace engine::media_detail
