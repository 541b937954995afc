#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/media/Sprite.h"
#include "engine/media/support/Stage.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/ScrollView.h"

using engine::Color3B;
using engine::Rect;
using engine::ScrollView;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using media_test::near;

namespace {

class Scrolling : public media_test::Stage {
protected:
    // A 100 x 100 view at (50, 50) onto a 100 x 300 column: red at the bottom, blue at the top.
    ScrollView* column(bool bounce) {
        ScrollView* v = ScrollView::create();
        v->setDirection(ScrollView::Direction::VERTICAL);
        v->setContentSize(Size(100, 100));
        v->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        v->setPosition(50, 50);
        v->setInnerContainerSize(Size(100, 300));
        v->setBounceEnabled(bounce);
        v->setScrollBarEnabled(false);
        for (int i = 0; i < 2; ++i) {
            Sprite* s = Sprite::create();
            s->setTextureRect(Rect(0, 0, 100, 100));
            s->setColor(i == 0 ? Color3B::RED : Color3B::BLUE);
            s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
            s->setPosition(0, i == 0 ? 0 : 200);
            v->addChild(s, 0, 10 + i);
        }
        scene_->addChild(v);
        return v;
    }
    float y(ScrollView* v) { return v->getInnerContainerPosition().y; }
};

TEST_F(Scrolling, StartsAtTheTopAndJumpsToEitherEnd) {
    ScrollView* v = column(false);
    EXPECT_FLOAT_EQ(y(v), -200.0f); // the top of the content shows first
    EXPECT_TRUE(near(at(frame(), 100, 100), 0, 0, 255));
    EXPECT_NE(v->getChildByTag(11), nullptr); // children live in the inner container
    EXPECT_EQ(v->getChildByTag(11)->getParent(), v->getInnerContainer());
    v->jumpToBottom();
    EXPECT_FLOAT_EQ(y(v), 0.0f);
    const auto img = frame();
    EXPECT_TRUE(near(at(img, 100, 100), 255, 0, 0));
    EXPECT_TRUE(near(at(img, 100, 160), 0, 0, 0)); // clipped: nothing drawn above the view
    v->jumpToTop();
    EXPECT_FLOAT_EQ(y(v), -200.0f);
    v->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(y(v), -100.0f);
}

TEST_F(Scrolling, DragStopsAtEachEndWithoutBounce) {
    ScrollView* v = column(false);
    drag(Vec2(100, 100), Vec2(100, 60)); // pulling down at the top end
    EXPECT_FLOAT_EQ(y(v), -200.0f);
    drag(Vec2(100, 60), Vec2(100, 140));
    EXPECT_FLOAT_EQ(y(v), -120.0f);
    drag(Vec2(100, 55), Vec2(100, 145));
    runner_->runFrames(60); // any glide ends at the end
    EXPECT_FLOAT_EQ(y(v), 0.0f);
    drag(Vec2(100, 55), Vec2(100, 145));
    EXPECT_FLOAT_EQ(y(v), 0.0f);
}

TEST_F(Scrolling, BounceLetsTheDragOvershootAndSpringsBack) {
    ScrollView* v = column(true);
    director()->injectTouchBegan(0, Vec2(100, 100));
    for (int i = 1; i <= 4; ++i)
        director()->injectTouchMoved(0, Vec2(100, 100 - 10.0f * i));
    EXPECT_LT(y(v), -200.0f); // pulled past the top end
    EXPECT_GT(y(v), -240.0f); // but against resistance
    director()->injectTouchEnded(0, Vec2(100, 60));
    runner_->runFrames(30);
    EXPECT_FLOAT_EQ(y(v), -200.0f);
    EXPECT_FALSE(v->isScrolling());
}

TEST_F(Scrolling, DragThatBeginsOnAButtonScrollsAndCancelsTheButton) {
    ScrollView* v = column(false);
    int clicks = 0;
    engine::Button* b = engine::Button::create();
    b->setContentSize(Size(60, 60));
    b->setPosition(50, 250); // in the top part, on screen at the view's centre
    b->addClickEventListener([&](engine::Ref*) { ++clicks; });
    v->addChild(b);
    director()->injectTap(Vec2(100, 100));
    EXPECT_EQ(clicks, 1);
    drag(Vec2(100, 100), Vec2(100, 140));
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(y(v), -160.0f);
    // Scrolled out of the view, the button cannot be hit outside it.
    v->jumpToBottom();
    director()->injectTap(Vec2(100, 160));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Scrolling, ScrollBarShowsWithItsColourWhileScrolling) {
    ScrollView* v = column(false);
    v->setScrollBarEnabled(true);
    v->setScrollBarWidth(6);
    v->setScrollBarPositionFromCorner(Vec2(5, 5));
    v->setScrollBarColor(Color3B::WHITE);
    v->setScrollBarOpacity(200);
    v->setScrollBarAutoHideEnabled(false);
    v->jumpToTop();
    // At the top the bar (a third of the 90 track) hangs from 5 below the top edge, 5 in from the right.
    const auto img = frame();
    EXPECT_TRUE(near(at(img, 150 - 5, 150 - 10), 200, 200, 255)); // white at opacity 200 over blue
    EXPECT_TRUE(near(at(img, 150 - 5, 60), 0, 0, 255));
}

} // namespace
