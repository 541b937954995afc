/*
 * Checks that a canvas which keeps the last frame and repaints only what changed shows the same
 * pixels as a full redraw. The fixture builds a scene with several kinds of content, and next()
 * advances one frame, notes how it was sent, then grabs it once as retained and once drawn whole.
 * Tests change the scene between frames and compare both pictures along with the reported kind of
 * draw. The scene has to be drawn once beforehand, or there is no earlier frame to build on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/media/Label.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/SdlCanvas.h"
#include "engine/media/SdlView.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/media/support/Stage.h"

using engine::Color3B;
using engine::Image;
using engine::Rect;
using engine::SdlCanvas;
using engine::Sprite;
using engine::Vec2;
using media_test::makeImage;

namespace {

using Draw = SdlCanvas::FrameDraw;

::testing::AssertionResult samePixels(const Image& a, const Image& b) {
    // Sizes come first, because the loop below indexes both buffers by the length of the first.
    if (a.width != b.width || a.height != b.height)
        return ::testing::AssertionFailure() << "sizes differ";
    int differ = 0;
    // Steps over four bytes at a time, so a pixel that differs in several channels is counted
    // once.
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        differ += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
                  a.rgba[i + 2] != b.rgba[i + 2] || a.rgba[i + 3] != b.rgba[i + 3];
    if (differ == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ";
}

// A backdrop, two pictures far apart, a label and a picture drawn from a render texture:
// a change in any of them must reach the screen, and a frame without one must not be sent.
class RetainedFrame : public media_test::Stage {
protected:
    void SetUp() override {
        Stage::SetUp();
        // The other checks mean nothing on a canvas that is not retained, so setup stops here if
        // it is not.
        ASSERT_TRUE(canvas().isRetained());
        const std::string checks = media_test::savePicture(
            dir_ + "/checks.png", makeImage(16, 16, [](int x, int y) {
                // Every second 4 x 4 cell is translucent. If a repaint drew over old pixels
                // without restoring what lies beneath, these cells would be blended twice and
                // differ from a full redraw.
                return (x / 4 + y / 4) % 2 ? Image::Pixel{240, 200, 40, 255} : Image::Pixel{30, 90, 200, 160};
            }));
        auto* backdrop = Sprite::create();
        backdrop->setTextureRect(Rect(0, 0, kWidth, kHeight));
        backdrop->setColor(Color3B(40, 60, 80));
        backdrop->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        scene_->addChild(backdrop);
        backdrop_ = backdrop;
        left_ = Sprite::create(checks);
        left_->setPosition(30, 30);
        scene_->addChild(left_);
        right_ = Sprite::create(checks);
        right_->setPosition(170, 170);
        right_->setScale(1.5f);
        scene_->addChild(right_);
        label_ = engine::Label::createWithSystemFont("12", "sans", 16);
        label_->setPosition(100, 40);
        scene_->addChild(label_);
        target_ = engine::RenderTexture::create(20, 20);
        target_->setPosition(100, 150);
        scene_->addChild(target_);
        target_->clear(1, 0, 0, 1);
        // Draws the finished scene once, so that tests start from a frame already kept.
        frame();
    }

    SdlCanvas& canvas() { return *runner_->getView()->getSdlCanvas(); }

    // The next frame as the retained canvas sends it, then the same frame drawn whole.
    struct Shown {
        Draw draw;
        Image retained, whole;
    };
    Shown next() {
        Shown s;
        runner_->runFrames(1);
        // Has to be read before the grabs below, since each of them draws again and would replace
        // these values.
        s.draw = canvas().lastFrameDraw();
        calls_ = canvas().drawCallsThisFrame();
        EXPECT_TRUE(runner_->grabFrame(s.retained)); // draws once more, the same
        // Dropping the kept frame forces the second grab to paint everything, which gives the
        // reference picture.
        canvas().invalidate();
        EXPECT_TRUE(runner_->grabFrame(s.whole));
        return s;
    }
    int calls_ = 0;

    Sprite* backdrop_ = nullptr;
    Sprite* left_ = nullptr;
    Sprite* right_ = nullptr;
    engine::Label* label_ = nullptr;
    engine::RenderTexture* target_ = nullptr;
};

TEST_F(RetainedFrame, AFrameThatShowsTheSameIsNotSentAgain) {
    const Image before = frame();
    // Nothing changed since the frame before, so it must be skipped with no draw calls at all and
    // still be there to grab.
    const Shown s = next();
    EXPECT_EQ(s.draw, Draw::Skipped);
    EXPECT_EQ(calls_, 0);
    EXPECT_TRUE(samePixels(s.retained, before));
    EXPECT_TRUE(samePixels(s.retained, s.whole));
}

TEST_F(RetainedFrame, EveryKindOfChangeIsRedrawnAsAWholeFrameWouldBe) {
    // The cases run in order on one scene and their changes add up: the left picture stays hidden
    // once hidden, and the label is gone after its removal. A new case must allow for the state
    // left by those above it.
    const struct {
        const char* what;
        std::function<void()> change;
        Draw expected;
    } cases[] = {
        {"a picture moves by a fraction of a pixel", [this] { left_->setPositionX(30.4f); }, Draw::Partial},
        {"a picture turns", [this] { right_->setRotation(20); }, Draw::Partial},
        {"a tint", [this] { left_->setColor(Color3B(255, 0, 0)); }, Draw::Partial},
        {"a fade", [this] { right_->setOpacity(100); }, Draw::Partial},
        {"two changes far apart",
         [this] {
             // The two pictures sit in opposite corners. One box drawn around both would take in
             // much of the unchanged area between them, yet a partial draw is expected.
             left_->setScale(1.2f);
             right_->setScale(1.3f);
         },
         Draw::Partial},
        {"a picture hidden", [this] { left_->setVisible(false); }, Draw::Partial},
        {"a picture added",
         [this] {
             auto* dot = Sprite::create();
             dot->setTextureRect(Rect(0, 0, 6, 6));
             dot->setPosition(60, 120);
             scene_->addChild(dot);
         },
         Draw::Partial},
        {"a label's text, same size", [this] { label_->setString("13"); }, Draw::Partial},
        {"a render texture drawn into between frames", [this] { target_->clear(0, 1, 0, 1); }, Draw::Partial},
        {"the filtering of a texture",
         [this] { right_->getTexture()->setLinearFilter(!right_->getTexture()->linearFilter()); },
         Draw::Partial},
        {"a picture drawn earlier, under the backdrop", [this] { target_->setLocalZOrder(-1); },
         Draw::Partial},
        {"a label taken away and a picture added above",
         [this] {
             // The spot the label leaves has to be repainted from the backdrop while another spot
             // gains a picture, both in the same frame.
             label_->removeFromParent();
             auto* dot = Sprite::create();
             dot->setTextureRect(Rect(0, 0, 6, 6));
             dot->setPosition(150, 60);
             scene_->addChild(dot, 5);
         },
         Draw::Partial},
        {"most of the screen over the same backdrop",
         [this] {
             right_->setPosition(100, 100);
             // The 16 pixel picture grows to 160 pixels square, and so much changed area is
             // expected to be drawn as a whole frame.
             right_->setScale(10);
         },
         Draw::Whole},
        {"the backdrop", [this] { backdrop_->setColor(Color3B::WHITE); }, Draw::Whole},
    };
    for (const auto& c : cases) {
        const Image before = frame();
        c.change();
        const Shown s = next();
        EXPECT_EQ(s.draw, c.expected) << c.what;
        // Guards the comparison below: a change that showed nothing would match the full redraw
        // without proving anything.
        EXPECT_FALSE(samePixels(s.retained, before)) << c.what << ": nothing changed on screen";
        EXPECT_TRUE(samePixels(s.retained, s.whole)) << c.what;
    }
}

TEST_F(RetainedFrame, DrawnWholeWhenNotRetained) {
    canvas().setRetained(false);
    // The mode is switched before this frame, so the values read next describe a frame drawn
    // without retention.
    frame();
    EXPECT_EQ(canvas().lastFrameDraw(), Draw::Immediate);
    EXPECT_GT(canvas().drawCallsThisFrame(), 0);
}

} // namespace
