#include <gtest/gtest.h>

#include "engine/core/Canvas.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/media/nodes/ClippingNode.h"
#include "engine/media/nodes/DrawNode.h"
#include "engine/media/support/Stage.h"

using engine::ClippingNode;
using engine::Color3B;
using engine::Color4B;
using engine::Image;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;
using media_test::near;

namespace {

class Clipping : public media_test::Stage {
protected:
    // A white backdrop, then a dark layer (black at opacity 150) clipped by a 40 x 40 disc
    // picture at (100, 100): solid to radius 12, faint (alpha 40) out to 18, clear beyond.
    ClippingNode* spotlight(bool inverted, float threshold) {
        Sprite* back = Sprite::create();
        back->setTextureRect(Rect(0, 0, kWidth, kHeight));
        back->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        scene_->addChild(back);
        engine::Texture* disc =
            engine::Texture::createFromImage(media_test::makeImage(40, 40, [](int x, int y) {
                const float dx = x + 0.5f - 20, dy = y + 0.5f - 20, d2 = dx * dx + dy * dy;
                const uint8_t a = d2 < 144 ? 255 : (d2 < 324 ? 40 : 0);
                return Image::Pixel{255, 255, 255, a};
            }));
        Sprite* stencil = Sprite::createWithTexture(disc);
        stencil->setPosition(100, 100);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        clip->setAlphaThreshold(threshold);
        engine::LayerColor* dark = engine::LayerColor::create(Color4B(0, 0, 0, 150), kWidth, kHeight);
        dark->setPosition(0, 0);
        clip->addChild(dark);
        scene_->addChild(clip);
        return clip;
    }
};

// 255 - 150 of white stays where the dark layer is drawn.
constexpr int kDark = 105;

TEST_F(Clipping, StencilCutsTheContentByModeAndThreshold) {
    const struct {
        bool inverted;
        float threshold;
        int centre, faintRing, outside;
    } cases[] = {
        // The tutorial's spotlight: a clean round hole, the faint rim counts as hole.
        {true, 0.0f, 255, 255, kDark},
        // Threshold above the rim's alpha: the rim is darkened like the rest.
        {true, 0.5f, 255, kDark, kDark},
        // Plain mode: only the disc is dark.
        {false, 0.0f, kDark, kDark, 255},
        // No alpha test: the stencil's alpha is the mask (the rim is checked below).
        {true, 1.0f, 255, 0, kDark},
    };
    for (const auto& c : cases) {
        scene_->removeAllChildren();
        spotlight(c.inverted, c.threshold);
        const Image img = frame();
        SCOPED_TRACE(::testing::Message() << "inverted " << c.inverted << " threshold " << c.threshold);
        EXPECT_TRUE(near(at(img, 100, 100), c.centre, c.centre, c.centre));
        if (c.threshold < 1.0f) {
            EXPECT_TRUE(near(at(img, 115, 100), c.faintRing, c.faintRing, c.faintRing, 4));
        }
        EXPECT_TRUE(near(at(img, 30, 170), c.outside, c.outside, c.outside));
        EXPECT_TRUE(near(at(img, 100, 125), c.outside, c.outside, c.outside));
    }
}

// Drawing frames that show nothing first (as a tool steps between its captures) leaves the
// node as it was: the next real frame still cuts the clean hole.
TEST_F(Clipping, FramesThroughACanvasThatDrawsNothingLeaveTheCutAsItWas) {
    class Nothing : public engine::Canvas {
    public:
        void drawTriangles(const engine::Texture*, const engine::Vertex*, int, const int*, int,
                           engine::BlendMode) override {}
        engine::Size viewportSize() const override { return engine::Size(kWidth, kHeight); }
        bool pushRenderTarget(engine::Texture*) override { return true; }
        bool applyMask(const engine::Texture*, const engine::Vertex*, int, const int*, int, bool) override {
            return true;
        }
    } nothing;
    spotlight(true, 0.0f);
    director()->setCanvas(&nothing);
    for (int i = 0; i < 3; ++i) {
        director()->step(1.0f / 30.0f);
    }
    director()->setCanvas(nullptr);
    const Image img = frame();
    EXPECT_TRUE(near(at(img, 100, 100), 255, 255, 255));
    EXPECT_TRUE(near(at(img, 115, 100), 255, 255, 255, 4)) << "the faint rim is darkened: the cut was lost";
    EXPECT_TRUE(near(at(img, 30, 170), kDark, kDark, kDark));
}

TEST_F(Clipping, SoftStencilDarkensTheFaintRimInProportion) {
    spotlight(true, 1.0f);
    const Image img = frame();
    // The rim keeps 1 - 40/255 of the darkness: 255 - 150 * 215 / 255.
    EXPECT_TRUE(
        near(at(img, 115, 100), 255 - 150 * 215 / 255, 255 - 150 * 215 / 255, 255 - 150 * 215 / 255, 4));
}

TEST_F(Clipping, HoleFollowsTheStencilWhenItMoves) {
    ClippingNode* clip = spotlight(true, 0.0f);
    EXPECT_TRUE(near(at(frame(), 100, 100), 255, 255, 255));
    clip->getStencil()->setPosition(50, 50);
    const Image img = frame();
    EXPECT_TRUE(near(at(img, 50, 50), 255, 255, 255));
    EXPECT_TRUE(near(at(img, 100, 100), kDark, kDark, kDark));
}

TEST_F(Clipping, DrawNodeStencilAndColouredContentKeepTheirColour) {
    // A square stencil drawn by a draw node, content a half-transparent red layer over white.
    Sprite* back = Sprite::create();
    back->setTextureRect(Rect(0, 0, kWidth, kHeight));
    back->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    scene_->addChild(back);
    engine::DrawNode* square = engine::DrawNode::create();
    square->drawSolidRect(Vec2(20, 20), Vec2(80, 80), engine::Color4F(1, 1, 1, 1));
    ClippingNode* clip = ClippingNode::create(square);
    clip->addChild(engine::LayerColor::create(Color4B(255, 0, 0, 128), kWidth, kHeight));
    scene_->addChild(clip);
    const Image img = frame();
    EXPECT_TRUE(near(at(img, 50, 50), 255, 127, 127, 4)); // red at half over white, not darkened twice
    EXPECT_TRUE(near(at(img, 150, 150), 255, 255, 255));
}

} // namespace
