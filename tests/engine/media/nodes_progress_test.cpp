/*
 * Shows sprites through a progress timer and checks which part of the bar is painted. The fixture
 * places a tinted bar at a fixed spot, so a percentage translates directly into screen
 * coordinates. Pixels are read on both sides of the expected edge.
 */
#include <gtest/gtest.h>

#include "engine/media/Sprite.h"
#include "engine/media/nodes/ProgressTimer.h"
#include "engine/media/support/Stage.h"

using engine::Color3B;
using engine::Image;
using engine::ProgressTimer;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;
using media_test::near;

namespace {

class Progress : public media_test::Stage {
protected:
    // A 100 x 40 bar with its bottom-left corner at (50, 80).
    ProgressTimer* bar(const Vec2& midpoint, const Vec2& rate, float percent) {
        // Without a picture the sprite is a plain rectangle in its tint, so a painted pixel has
        // exactly the colour that filled() looks for.
        Sprite* s = Sprite::create();
        s->setTextureRect(Rect(0, 0, 100, 40));
        s->setColor(Color3B(105, 166, 165));
        ProgressTimer* p = ProgressTimer::create(s);
        p->setType(ProgressTimer::Type::BAR);
        // The midpoint is where growth starts and the rate picks the axis that shrinks; an axis
        // with rate 0 keeps its full size.
        p->setMidpoint(midpoint);
        p->setBarChangeRate(rate);
        p->setPercentage(percent);
        p->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        p->setPosition(50, 80);
        scene_->addChild(p);
        return p;
    }
    bool filled(const Image& img, int x, int y) { return near(at(img, x, y), 105, 166, 165); }
    bool empty(const Image& img, int x, int y) { return near(at(img, x, y), 0, 0, 0); }
};

TEST_F(Progress, HorizontalBarFromTheLeftAt45Percent) {
    bar(Vec2(0, 0), Vec2(1, 0), 45.0f);
    const Image img = frame();
    EXPECT_TRUE(filled(img, 52, 100));
    // The edge lies at 50 + 45 = 95, so 93 is painted and 97 is not. Reading at y 82, near the
    // bottom, shows that the height is not cut.
    EXPECT_TRUE(filled(img, 50 + 43, 82));
    EXPECT_TRUE(empty(img, 50 + 47, 100)); // just past 45 of 100
    EXPECT_TRUE(empty(img, 140, 100));
}

TEST_F(Progress, MidpointAndRateChooseWhereTheBarGrows) {
    const struct {
        Vec2 midpoint, rate;
        int fullX, fullY, emptyX, emptyY;
    } cases[] = {
        {Vec2(1, 0), Vec2(1, 0), 140, 100, 60, 100},       // from the right
        {Vec2(0, 0), Vec2(0, 1), 100, 85, 100, 115},       // from the bottom
        {Vec2(0.5f, 0.5f), Vec2(1, 0), 100, 100, 55, 100}, // from the middle out
    };
    // At 50 percent the painted parts are x 100 to 150, then y 80 to 100, then x 75 to 125.
    for (const auto& c : cases) {
        scene_->removeAllChildren();
        bar(c.midpoint, c.rate, 50.0f);
        const Image img = frame();
        SCOPED_TRACE(::testing::Message() << "midpoint " << c.midpoint.x << "," << c.midpoint.y);
        EXPECT_TRUE(filled(img, c.fullX, c.fullY));
        EXPECT_TRUE(empty(img, c.emptyX, c.emptyY));
    }
}

TEST_F(Progress, PercentageIsClampedAndZeroDrawsNothing) {
    ProgressTimer* p = bar(Vec2(0, 0), Vec2(1, 0), 180.0f);
    EXPECT_FLOAT_EQ(p->getPercentage(), 100.0f);
    // The bar ends at x 150, so a pixel at 148 is painted only when it is full.
    EXPECT_TRUE(filled(frame(), 148, 100));
    p->setPercentage(-5.0f);
    EXPECT_FLOAT_EQ(p->getPercentage(), 0.0f);
    EXPECT_TRUE(empty(frame(), 52, 100));
}

TEST_F(Progress, BarCutsAScaledAndRotatedParentAlongTheSprite) {
    engine::Node* holder = engine::Node::create();
    holder->setPosition(100, 100);
    // The bar now spans y 50 to 150 with its start at 150, so 45 percent paints y 105 to 150. A
    // cut made along the screen's axes would leave the wrong piece.
    holder->setRotation(90); // clockwise: the bar's left end points up
    scene_->addChild(holder);
    Sprite* s = Sprite::create();
    s->setTextureRect(Rect(0, 0, 100, 20));
    ProgressTimer* p = ProgressTimer::create(s);
    p->setMidpoint(Vec2(0, 0));
    p->setBarChangeRate(Vec2(1, 0));
    p->setPercentage(45);
    holder->addChild(p); // centred on the holder
    const Image img = frame();
    EXPECT_TRUE(near(at(img, 100, 145), 255, 255, 255)); // 5 units from the left end, which is at the top
    EXPECT_TRUE(near(at(img, 100, 50 + 2), 0, 0, 0));    // the far end stays empty
}

} // namespace
