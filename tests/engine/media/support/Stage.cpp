/*
 * Gives each media test its own Director, window, running scene and folder, and lets it draw
 * frames, send touches and compare pixels. The Director is one shared instance, so it is reset
 * both before and after a test. Tests inject input through the Director, step the runner, then
 * read a grabbed frame back as an image.
 */
#include "engine/media/support/Stage.h"

#include <cstdlib>

#include "engine/media/support/MediaFixtures.h"

namespace media_test {

// The order matters: the design size has to be set on the new Director, since a reset after it
// would lose it, and the scene is started only once the window is known to be open.
void Stage::SetUp() {
    engine::Director::resetInstance();
    engine::Director::getInstance()->setDesignResolutionSize(kWidth, kHeight);
    runner_ =
        std::make_unique<engine::AppRunner>(engine::AppRunner::Options{"media test", kWidth, kHeight, true});
    ASSERT_TRUE(runner_->isOpen());
    scene_ = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene_);
    dir_ = tempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

void Stage::TearDown() {
    // The runner goes while the Director it ran with still exists.
    runner_.reset();
    engine::Director::resetInstance();
}

engine::Image Stage::frame() {
    runner_->runFrames(1);
    engine::Image img;
    EXPECT_TRUE(runner_->grabFrame(img));
    return img;
}

void Stage::drag(const engine::Vec2& from, const engine::Vec2& to, int steps) {
    director()->injectTouchBegan(0, from);
    // Counting from 1 makes the last move land on `to`: 150 to 60 in 5 steps gives 132, 114, 96,
    // 78, 60. With 0 steps there is no move, just down and up.
    for (int i = 1; i <= steps; ++i) {
        director()->injectTouchMoved(0, from + (to - from) * (static_cast<float>(i) / steps));
        runner_->runFrames(1);
    }
    director()->injectTouchEnded(0, to);
}

engine::Image makeImage(int w, int h, const std::function<engine::Image::Pixel(int, int)>& pixel) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto p = pixel(x, y);
            // Rows lie one after another, 4 bytes a pixel: with w = 40, pixel (3, 2) starts at (2
            // * 40 + 3) * 4 = 332.
            uint8_t* d = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            d[0] = p.r;
            d[1] = p.g;
            d[2] = p.b;
            d[3] = p.a;
        }
    return img;
}

std::string savePicture(const std::string& path, const engine::Image& img) {
    // A failed save marks the test as failed but does not stop it; the path is returned either
    // way.
    EXPECT_TRUE(img.savePng(path)) << path;
    return path;
}

::testing::AssertionResult near(const engine::Image::Pixel& p, int r, int g, int b, int tolerance) {
    // Each colour channel is compared on its own and may differ by `tolerance` itself; alpha is
    // not looked at.
    if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(p.r) << ", " << int(p.g) << ", " << int(p.b)
                                         << ") is not near (" << r << ", " << g << ", " << b << ")";
}

} // namespace media_test
