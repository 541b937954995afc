/*
 * Connects the engine to an SDL window: it opens the window, turns SDL events into touches, keys
 * and background changes, and shows finished frames. The canvas draws into base_, a texture the
 * view owns and keeps at the size of the output. present must follow the canvas's endFrame, since
 * it asks what that frame redrew and copies as little as it can. shown_ and shownFrame_ record
 * which frame the window holds; a resize or an expose event clears shown_, which forces a full
 * copy.
 */
#include "engine/media/SdlView.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/AppIdentity.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/SdlCanvas.h"
#include "engine/media/Texture.h"
#include "engine/media/detail/MediaLog.h"
#include "engine/media/detail/SdlBackend.h"
#include "engine/media/detail/WindowPresent.h"

namespace engine {

namespace {

// Serves key presses and releases alike, so the two ends of a keystroke carry the same code. Keys
// without a code of their own are still reported, as Other.
KeyCode keyOf(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_MENU:
        return KeyCode::Menu;
    case SDLK_TAB:
        return KeyCode::Tab;
    default:
        return KeyCode::Other;
    }
}

} // namespace

// Defined here, where SdlCanvas is a complete type, which destroying canvas_ requires.
SdlView::SdlView() = default;
SdlView::~SdlView() = default;

// Returns null if the window cannot be opened. The view is autoreleased, so a caller that keeps it
// must retain it.
SdlView* SdlView::create(const std::string& title, float frameWidth, float frameHeight, bool headless) {
    // The hint only works before the video driver starts, so it precedes openWindow. A driver
    // named in the environment takes precedence.
    if (headless && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const int w = static_cast<int>(frameWidth), h = static_cast<int>(frameHeight);
    if (!media_detail::openWindow(title, w, h, true, !headless))
        return nullptr;
    auto* v = new SdlView();
    v->setViewName(title);
    const char* driver = SDL_GetCurrentVideoDriver();
    // A driver without a screen makes the view headless even if the caller did not ask for it.
    v->headless_ =
        headless || (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0));
    v->canvas_ = std::make_unique<SdlCanvas>();
    int ow = w, oh = h;
    // The output can have more pixels than the window size asked for, as on high-density displays,
    // so a real window is measured; a headless view keeps the requested size.
    if (!v->headless_)
        SDL_GetRendererOutputSize(media_detail::backend().renderer, &ow, &oh);
    // Frames are drawn into a target that keeps them, so a frame that shows what the last
    // one did is not drawn again; a window gets a copy of it when it changed.
    v->resizeBaseTarget(ow, oh);
    const char* all = std::getenv(appIdentity().variable("REDRAW_ALL").c_str());
    // Unset, empty or exactly "0" leaves retained drawing on; any other value, even "no", has
    // every frame drawn in full.
    v->canvas_->setRetained(!(all && *all && std::strcmp(all, "0") != 0));
    // The base class version only; the view's own would resize the window again.
    v->View::setFrameSize(static_cast<float>(ow), static_cast<float>(oh));
    v->autorelease();
    return v;
}

// An unchanged size keeps the texture and its pixels, so repeated size events cost nothing. A new
// texture holds no frame yet, so shown_ is cleared. The canvas does not own the target and has to
// be told of each new one.
void SdlView::resizeBaseTarget(int width, int height) {
    if (base_ && base_->width() == width && base_->height() == height)
        return;
    Texture* t = Texture::createTarget(std::max(1, width), std::max(1, height));
    base_ = t;
    canvas_->setBaseTarget(t);
    shown_ = false;
}

void SdlView::setFrameSize(float width, float height) {
    if (headless_) {
        resizeBaseTarget(static_cast<int>(width), static_cast<int>(height));
        View::setFrameSize(width, height);
        return;
    }
    if (SDL_Window* win = media_detail::backend().window) {
        SDL_SetWindowSize(win, static_cast<int>(width), static_cast<int>(height));
        // Lets the system act on the new size before the output is measured, as it may grant
        // another size than the one asked for. The measured size is used; the requested one is
        // only a fallback.
        SDL_PumpEvents();
        SDL_RenderSetViewport(media_detail::backend().renderer, nullptr);
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(media_detail::backend().renderer, &ow, &oh) == 0 && ow > 0 && oh > 0) {
            resizeBaseTarget(ow, oh);
            View::setFrameSize(static_cast<float>(ow), static_cast<float>(oh));
            return;
        }
    }
    View::setFrameSize(width, height);
}

Canvas* SdlView::getCanvas() {
    return canvas_.get();
}

const std::string& SdlView::getRendererName() const {
    return media_detail::backend().rendererName;
}

void SdlView::setBackground(bool background) {
    // Minimizing can bring a focus-lost event as well, so repeats are dropped and the application
    // hears of each change once.
    if (background == background_)
        return;
    background_ = background;
    if (backgroundHandler_) {
        backgroundHandler_(background);
    } else if (Application* app = Application::getInstance()) {
        if (background)
            app->enterBackground();
        else
            app->enterForeground();
    }
}

// Empties the event queue. The left mouse button plays the part of touch 0: touching_ is true from
// press to release, and motion outside that span is not passed on.
void SdlView::pollEvents() {
    Director* d = Director::getInstance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !touching_) {
                touching_ = true;
                d->injectScreenTouchBegan(
                    0, Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (touching_)
                d->injectScreenTouchMoved(
                    0, Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && touching_) {
                touching_ = false;
                d->injectScreenTouchEnded(
                    0, Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_KEYDOWN:
            // Holding a key makes SDL repeat the event; only the first press counts.
            if (!e.key.repeat)
                d->injectKeyPressed(keyOf(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            d->injectKeyReleased(keyOf(e.key.keysym.sym));
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // A touch in progress cannot end while the window is away.
                if (touching_) {
                    // Cleared so that a button release arriving later is not reported as the end
                    // of a cancelled touch.
                    touching_ = false;
                    d->injectTouchCancelled(0, Vec2::ZERO);
                }
                // A headless run has no visible window, so being hidden does not mean the
                // application went to the background.
                if (!headless_ || e.window.event != SDL_WINDOWEVENT_HIDDEN)
                    setBackground(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                setBackground(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                if (headless_)
                    break; // the frame is the base target's size
                int ow = e.window.data1, oh = e.window.data2;
                // The event gives the size in window units, the renderer in pixels: an 800 by 600
                // window at double density gives 1600 by 1200. The event's numbers remain if the
                // query fails.
                SDL_GetRendererOutputSize(media_detail::backend().renderer, &ow, &oh);
                resizeBaseTarget(ow, oh);
                View::setFrameSize(static_cast<float>(ow), static_cast<float>(oh));
                break;
            }
            case SDL_WINDOWEVENT_EXPOSED:
                shown_ = false; // the window lost its pixels: show the kept frame again
                break;
            case SDL_WINDOWEVENT_CLOSE:
                closed_ = true;
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
}

void SdlView::present() {
    SDL_Renderer* r = media_detail::backend().renderer;
    if (!r)
        return;
    const SdlCanvas::FrameDraw draw = canvas_->lastFrameDraw();
    const bool drawn = draw != SdlCanvas::FrameDraw::Skipped;
    if (!headless_) {
        // Only the parts redrawn since the frame the window shows need to reach it.
        const bool inPart =
            shown_ && draw == SdlCanvas::FrameDraw::Partial && canvas_->framesEnded() == shownFrame_ + 1;
        // Updated after the test above, and for skipped frames too, as the window matches them as
        // well. If it shows frame 7, the parts of frame 8 suffice; if frame 8 was never presented,
        // frame 9 is copied whole, because its rectangles leave out what 8 changed.
        shownFrame_ = canvas_->framesEnded();
        // A skipped frame is still copied when shown_ is false, for example after an expose event.
        if (!drawn && shown_)
            return; // the window still shows this frame
        if (base_) {
            SDL_Texture* frame = static_cast<SDL_Texture*>(base_->nativeHandle());
            // The canvas may have left its own target and clip in force; the copy has to reach the
            // whole window.
            SDL_SetRenderTarget(r, nullptr);
            SDL_RenderSetClipRect(r, nullptr);
            // Pixel for pixel and opaque: the plainest copy the renderer has.
            SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(frame, SDL_ScaleModeNearest);
            if (inPart && media_detail::canPresentRects()) {
                // Copying and showing the whole window each frame costs more than a small
                // redraw; the window outside these rectangles already shows the kept frame.
                std::vector<SDL_Rect> rects;
                for (const Rect& part : canvas_->lastRedrawnRects()) {
                    // Rows are counted from the top here: with a height of 480, a part from y 20
                    // to 60 starts at row 420.
                    const SDL_Rect area{
                        static_cast<int>(part.getMinX()), base_->height() - static_cast<int>(part.getMaxY()),
                        static_cast<int>(part.size.width), static_cast<int>(part.size.height)};
                    SDL_RenderCopy(r, frame, &area, &area);
                    rects.push_back(area);
                }
                // If showing the parts fails, the full copy below overwrites them and the window
                // is presented as usual.
                if (media_detail::presentRects(rects.data(), static_cast<int>(rects.size())))
                    return;
            }
            SDL_RenderCopy(r, frame, nullptr, nullptr);
        }
        SDL_RenderPresent(r);
        shown_ = true;
        return;
    }
    if (!drawn)
        return; // nothing was queued
    // Headless frames stay in the base target. A swap of the hidden surface is a no-op,
    // so the frame is finished by hand; otherwise the GL driver keeps every frame's
    // commands queued and memory grows by about a megabyte a frame.
    SDL_RenderFlush(r);
    // Renderers that do not use OpenGL have no current context and skip this. The flush above
    // comes first, since glFinish waits only for commands already handed to the driver.
    if (SDL_GL_GetCurrentContext() != nullptr) {
        using GlFinish = void (*)();
        static const auto glFinishFn = reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
        if (glFinishFn)
            glFinishFn();
    }
}

} // namespace engine
