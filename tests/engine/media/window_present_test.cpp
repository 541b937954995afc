/*
 * Checks that after frames which redraw only part of the window, the real window still matches the
 * frame the canvas keeps. One test plays two roles: the parent starts a virtual X display, forks
 * and runs the same executable again with an environment variable set, and the child, seeing that
 * variable, opens a window and draws. After each change to the scene the child reads the window's
 * pixels back from the X server and compares them with the grabbed frame. The outcome reaches the
 * parent as the child's exit status.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/AppRunner.h"
#include "engine/media/Image.h"
#include "engine/media/SdlCanvas.h"
#include "engine/media/SdlView.h"
#include "engine/media/Sprite.h"
#include "engine/media/detail/WindowPresent.h"
#include "engine/media/support/MediaFixtures.h"
#include "engine/media/support/Stage.h"
#include "support/VirtualDisplay.h"

// After the engine: Xlib defines words the engine uses as names.
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

// Set only in the child's environment; its presence, whatever the value, selects the drawing role.
constexpr const char* kChild = "VELQUOR_WINDOW_TEST_CHILD";

// What the X server shows in the window, as rows top to bottom.
bool windowPixels(engine::Image& out, int width, int height) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version to learn which struct layout the caller has, so it
    // must be filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    // SDL loads Xlib itself; the same library answers here.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
    auto getImage = xlib ? reinterpret_cast<GetImage>(dlsym(xlib, "XGetImage")) : nullptr;
    // ~0UL asks for every bit plane, and ZPixmap delivers whole pixel values that the masks below
    // can split.
    XImage* image =
        getImage ? getImage(info.info.x11.display, info.info.x11.window, 0, 0, width, height, ~0UL, ZPixmap)
                 : nullptr;
    if (!image)
        return false;
    out.width = width;
    out.height = height;
    out.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* d = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
            // The shifts expect red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7:
            // 0x283C50 becomes 40, 60, 80. Alpha keeps the 255 from the fill above.
            d[0] = static_cast<uint8_t>((p & image->red_mask) >> 16);
            d[1] = static_cast<uint8_t>((p & image->green_mask) >> 8);
            d[2] = static_cast<uint8_t>(p & image->blue_mask);
        }
    // Like XGetPixel, this is a macro that calls through the image itself, so XGetImage is the
    // only function looked up by name.
    XDestroyImage(image);
    return true;
}

// Counts pixels, not channels: a pixel adds one however many of its colours differ. Alpha is left
// out, since windowPixels fills in a constant there.
int differingPixels(const engine::Image& a, const engine::Image& b) {
    int differ = 0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); i += 4)
        differ += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return differ;
}

// The check itself, in a process of its own whose SDL draws into a real window.
void showsWhatWasDrawn() {
    constexpr int kSize = 200;
    engine::Director::resetInstance();
    engine::Director::getInstance()->setDesignResolutionSize(kSize, kSize);
    auto runner =
        std::make_unique<engine::AppRunner>(engine::AppRunner::Options{"window test", kSize, kSize, false});
    ASSERT_TRUE(runner->isOpen());
    if (!engine::media_detail::canPresentRects())
        GTEST_SKIP() << "this GL cannot show part of a window";
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    const std::string dir = media_test::tempDir("window");
    const std::string checks =
        media_test::savePicture(dir + "/checks.png", media_test::makeImage(16, 16, [](int x, int y) {
                                    return (x / 4 + y / 4) % 2 ? engine::Image::Pixel{240, 200, 40, 255}
                                                               : engine::Image::Pixel{30, 90, 200, 255};
                                }));
    auto* backdrop = engine::Sprite::create();
    backdrop->setTextureRect(engine::Rect(0, 0, kSize, kSize));
    backdrop->setColor(engine::Color3B(40, 60, 80));
    backdrop->setPosition(kSize / 2.0f, kSize / 2.0f);
    scene->addChild(backdrop);
    // Off the middle, so a part put upside down lands elsewhere.
    auto* high = engine::Sprite::create(checks);
    high->setPosition(40, 160);
    scene->addChild(high);
    auto* low = engine::Sprite::create(checks);
    low->setPosition(150, 30);
    scene->addChild(low);
    runner->runFrames(3);

    auto& canvas = *runner->getView()->getSdlCanvas();
    // The steps build on each other: the second rotates the high picture where the first left it,
    // at (47, 150), and the third hides the low one at its new scale.
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"one picture moves", [&] { high->setPosition(47, 150); }},
        {"two far apart change",
         [&] {
             high->setRotation(30);
             low->setScale(1.7f);
         }},
        {"a picture goes", [&] { low->setVisible(false); }},
    };
    for (const auto& step : steps) {
        step.change();
        runner->runFrames(1);
        // A full redraw would also make the pixels agree, so without this check the partial path
        // could go untested.
        EXPECT_EQ(canvas.lastFrameDraw(), engine::SdlCanvas::FrameDraw::Partial) << step.what;
        engine::Image shown, kept;
        ASSERT_TRUE(windowPixels(shown, kSize, kSize)) << step.what;
        ASSERT_TRUE(runner->grabFrame(kept)) << step.what;
        EXPECT_EQ(differingPixels(shown, kept), 0) << step.what;
    }
}

TEST(WindowPresent, TheWindowShowsTheKeptFrameAfterPartialFrames) {
    // Has to come before the fork, or each child would start a display and a child of its own
    // without end.
    if (std::getenv(kChild) != nullptr) {
        showsWhatWasDrawn();
        return;
    }
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "no Xvfb";
    // Larger than the 200 x 200 window, because XGetImage needs the area it reads to lie on the
    // screen. The object stays in scope until the child has been waited for.
    const test_support::VirtualDisplay display("320x320x24", 300);
    ASSERT_FALSE(display.name().empty());
    const pid_t child = fork();
    if (child == 0) {
        // Changed after the fork, so the parent's own environment stays as it was.
        setenv(kChild, "1", 1);
        setenv("DISPLAY", display.name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_RENDER_DRIVER", "opengl", 1);
        // Under the address sanitizer: the desktop libraries SDL's X11 driver loads keep
        // allocations until exit, which is not this test's matter.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        // A fresh process image keeps the parent's library state out of the windowed run; the
        // filter leads it back to this same test.
        execl("/proc/self/exe", "window_present", "--gtest_filter=WindowPresent.*",
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and 127 makes the parent's check fail.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the windowed run failed, see its output";
}

} // namespace
