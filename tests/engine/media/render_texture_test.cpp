/*
 * Checks the two ways pixels leave the engine as files: a render texture saved on request and a
 * capture of the whole screen. Both tests load the written picture again and compare pixels. Scene
 * positions count y from the bottom while picture rows count from the top, so rows are flipped
 * when read.
 */
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/Sprite.h"
#include "engine/media/support/Stage.h"

using engine::Image;
using engine::Rect;
using engine::RenderTexture;
using engine::Sprite;
using media_test::near;

namespace {

class Offscreen : public media_test::Stage {};

TEST_F(Offscreen, RenderTextureSavesPngWithAlphaThatLoadsBack) {
    RenderTexture* rt = RenderTexture::create(90, 60);
    ASSERT_NE(rt, nullptr);
    Sprite* box = Sprite::create();
    box->setTextureRect(Rect(0, 0, 30, 20));
    box->setColor(engine::Color3B(0, 200, 0));
    box->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    box->setPosition(10, 5); // bottom-left of the texture, y up
    // The box is never added to the scene; drawing it between begin and end is what puts it into
    // the texture.
    rt->begin();
    rt->render(box);
    rt->end();

    std::string written;
    const std::string path = dir_ + "/rt.png";
    EXPECT_TRUE(rt->saveToFile(path, true, [&](RenderTexture*, const std::string& p) { written = p; }));
    // No frame runs in between, so the callback has to be called before saveToFile returns.
    EXPECT_EQ(written, path);
    Image back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.width, 90);
    EXPECT_EQ(back.height, 60);
    // Height 10 from the bottom is row 60 - 1 - 10 = 49, inside the box that covers x 10 to 40 and
    // y 5 to 25.
    const Image::Pixel inside = back.at(20, 60 - 1 - 10), outside = back.at(70, 30);
    EXPECT_TRUE(near(inside, 0, 200, 0));
    EXPECT_EQ(inside.a, 255);
    EXPECT_EQ(outside.a, 0); // untouched texels stay transparent

    // The texture also shows in the scene like a sprite.
    rt->setPosition(100, 100);
    scene_->addChild(rt);
    const Image img = frame();
    // Centred on (100, 100), the texture has its bottom-left corner at (55, 70), so texel (20, 10)
    // shows at (75, 80).
    EXPECT_TRUE(near(at(img, 100 - 45 + 20, 100 - 30 + 10), 0, 200, 0));
    EXPECT_TRUE(near(at(img, 100 + 30, 100), 0, 0, 0));
}

TEST_F(Offscreen, ScreenCaptureWritesTheFrameAndReportsOnTheNextStep) {
    Sprite* box = Sprite::create();
    box->setTextureRect(Rect(0, 0, 50, 50));
    box->setColor(engine::Color3B(250, 10, 10));
    box->setPosition(50, 150);
    scene_->addChild(box);

    int calls = 0;
    bool success = false;
    std::string path;
    engine::captureScreen(
        [&](bool ok, const std::string& p) {
            ++calls;
            success = ok;
            path = p;
        },
        dir_ + "/screen.png");
    runner_->runFrames(1); // drawn and written
    EXPECT_EQ(calls, 0);
    runner_->runFrames(1); // answered
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(success);
    EXPECT_EQ(path, dir_ + "/screen.png");
    Image shot;
    ASSERT_TRUE(shot.load(path));
    EXPECT_EQ(shot.width, kWidth);
    EXPECT_EQ(shot.height, kHeight);
    EXPECT_TRUE(near(shot.at(50, kHeight - 1 - 150), 250, 10, 10));
    EXPECT_TRUE(near(shot.at(150, kHeight - 1 - 50), 0, 0, 0));

    // The flag is still true from the first capture, so only a callback that reports failure can
    // clear it.
    engine::captureScreen([&](bool ok, const std::string&) { success = ok; }, dir_ + "/no/such/folder/x.png");
    runner_->runFrames(2);
    EXPECT_FALSE(success);
}

} // namespace
