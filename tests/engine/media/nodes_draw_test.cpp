/*
 * Draws shapes with a draw node and reads single pixels on both sides of their expected edges.
 * Each test adds its node to the scene, grabs a frame and compares it against the black
 * background.
 */
#include <gtest/gtest.h>

#include "engine/media/nodes/DrawNode.h"
#include "engine/media/support/Stage.h"

using engine::Color4F;
using engine::DrawNode;
using engine::Image;
using engine::Vec2;
using media_test::near;

namespace {

class Drawing : public media_test::Stage {};

const Color4F kWhite(1, 1, 1, 1);

TEST_F(Drawing, SegmentIsTwiceItsRadiusThickWithRoundEnds) {
    DrawNode* d = DrawNode::create();
    // Radius 1 around y 100 covers y 99 to 101, which is pixel rows 99 and 100.
    d->drawSegment(Vec2(40, 100), Vec2(160, 100), 1, kWhite); // two units thick
    d->drawSegment(Vec2(100, 20), Vec2(100, 60), 6, Color4F(1, 0, 0, 1));
    scene_->addChild(d);
    const Image img = frame();
    EXPECT_TRUE(near(at(img, 100, 100), 255, 255, 255));
    EXPECT_TRUE(near(at(img, 100, 99), 255, 255, 255));
    EXPECT_TRUE(near(at(img, 100, 102), 0, 0, 0));
    EXPECT_TRUE(near(at(img, 100, 97), 0, 0, 0));
    EXPECT_TRUE(near(at(img, 30, 100), 0, 0, 0)); // ends where the segment ends
    // The thick one: 12 wide, and its cap reaches radius past the end point.
    EXPECT_TRUE(near(at(img, 95, 40), 255, 0, 0));
    EXPECT_TRUE(near(at(img, 100, 64), 255, 0, 0));
    // This pixel's centre is 5.5 units right of and above the end point, about 7.8 away and so
    // beyond the radius of 6.
    EXPECT_TRUE(near(at(img, 105, 65), 0, 0, 0)); // the cap is round, not square
}

TEST_F(Drawing, DotsAndPolygonsWithBorderTakeTheNodeTint) {
    DrawNode* d = DrawNode::create();
    d->drawDot(Vec2(50, 150), 10, Color4F(0, 1, 0, 1));
    const Vec2 triangle[3] = {Vec2(100, 20), Vec2(180, 20), Vec2(140, 80)};
    d->drawPolygon(triangle, 3, Color4F(0, 0, 1, 1), 4, Color4F(1, 1, 0, 1));
    // Half opacity over black turns 255 into 128. The border is blended over the fill already
    // drawn, which halves the fill's blue again to 64.
    d->setOpacity(128);
    scene_->addChild(d);
    Image img = frame();
    EXPECT_TRUE(near(at(img, 50, 150), 0, 128, 0));
    EXPECT_TRUE(near(at(img, 50 + 8, 150), 0, 128, 0));
    EXPECT_TRUE(near(at(img, 50 + 12, 150), 0, 0, 0));
    EXPECT_TRUE(near(at(img, 140, 40), 0, 0, 128));    // fill
    EXPECT_TRUE(near(at(img, 140, 21), 128, 128, 64)); // the border, drawn over the fill
    // The node stays in the scene, so the next frame shows that its shapes are gone.
    d->clear();
    EXPECT_TRUE(d->empty());
    img = frame();
    EXPECT_TRUE(near(at(img, 50, 150), 0, 0, 0));
}

} // namespace
