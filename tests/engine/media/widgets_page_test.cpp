/*
 * Drives a three-page view by simulated touches and by direct calls, then checks the page index,
 * the inner container's position, the events sent and the pixels drawn. Pages are as wide as the
 * 200 unit stage, so the second page is at rest when the container's x is -200. Turning is
 * animated: the index can change before the glide ends, so the tests run extra frames before they
 * check positions, colours or events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/media/Sprite.h"
#include "engine/media/support/Stage.h"
#include "engine/media/widgets/PageView.h"

using engine::Color3B;
using engine::PageView;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using media_test::near;

namespace {

class Pages : public media_test::Stage {
protected:
    // The whole stage, with three pages: red, green, blue.
    PageView* view() {
        PageView* v = PageView::create();
        v->setContentSize(Size(kWidth, kHeight));
        v->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        const Color3B colours[3] = {Color3B::RED, Color3B::GREEN, Color3B::BLUE};
        for (const Color3B& c : colours) {
            engine::Layout* page = engine::Layout::create();
            Sprite* s = Sprite::create();
            s->setTextureRect(Rect(0, 0, 100, 100));
            s->setColor(c);
            s->setPosition(kWidth / 2, kHeight / 2);
            page->addChild(s);
            v->addPage(page);
        }
        // Notes the index the view reports at the moment of the event, so a test can check both
        // how many events came and which page each one named.
        v->addEventListener([this](engine::Ref* s, PageView::EventType) {
            turns_.push_back(static_cast<PageView*>(s)->getCurrentPageIndex());
        });
        scene_->addChild(v);
        return v;
    }
    void swipe(float fromX, float toX) {
        // Five steps with a frame after each set the speed: 150 to 60 moves 18 a frame, 120 to 105
        // only 3. The 20 frames afterwards let the view settle.
        drag(Vec2(fromX, 100), Vec2(toX, 100), 5);
        runner_->runFrames(20);
    }
    std::vector<int> turns_;
};

TEST_F(Pages, SwipeTurnsThePageAndSendsTheEvent) {
    PageView* v = view();
    EXPECT_EQ(v->getPageCount(), 3);
    EXPECT_TRUE(near(at(frame(), 100, 100), 255, 0, 0));
    // Moving the finger left brings in the next page, moving it right the previous one.
    swipe(150, 60);
    EXPECT_EQ(v->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns_, std::vector<int>{1});
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().x, -200.0f);
    EXPECT_TRUE(near(at(frame(), 100, 100), 0, 255, 0));
    swipe(60, 150);
    EXPECT_EQ(v->getCurrentPageIndex(), 0);
}

TEST_F(Pages, ShortSlowDragSpringsBackButAFlickTurnsAndEndsStayPut) {
    PageView* v = view();
    swipe(120, 105); // under the turning distance, slowly
    EXPECT_EQ(v->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().x, 0.0f);
    // The same distance within one frame.
    director()->injectTouchBegan(0, Vec2(120, 100));
    runner_->runFrames(1);
    director()->injectTouchMoved(0, Vec2(110, 100));
    // No frame runs between the two moves and the lift, so the 25 units count as a quick flick and
    // turn the page.
    director()->injectTouchMoved(0, Vec2(95, 100));
    director()->injectTouchEnded(0, Vec2(95, 100));
    runner_->runFrames(20);
    EXPECT_EQ(v->getCurrentPageIndex(), 1);
    // Back to the first page without a glide, so the next swipe starts from a resting view.
    v->setCurrentPageIndex(0);
    swipe(60, 150); // past the first page: nothing before it
    EXPECT_EQ(v->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().x, 0.0f);
}

TEST_F(Pages, ScrollToPageClampsAndReportsWhenSettled) {
    PageView* v = view();
    v->scrollToPage(9);
    // 9 is clamped to the last index, 2, and reported at once, while the event waits until the
    // glide is over.
    EXPECT_EQ(v->getCurrentPageIndex(), 2);
    EXPECT_TRUE(turns_.empty()); // still gliding
    runner_->runFrames(15);
    EXPECT_EQ(turns_, std::vector<int>{2});
    EXPECT_TRUE(near(at(frame(), 100, 100), 0, 0, 255));
    v->setCurrentPageIndex(0); // a jump sends nothing
    EXPECT_EQ(turns_.size(), 1u);
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().x, 0.0f);
    v->removeAllPages();
    // With no pages left there is nothing to clamp to, and the index stays 0.
    v->scrollToPage(1);
    EXPECT_EQ(v->getCurrentPageIndex(), 0);
}

TEST_F(Pages, IndicatorDotsShowTheCurrentPageInTheSelectedColour) {
    PageView* v = view();
    v->setIndicatorEnabled(true);
    v->setIndicatorSelectedIndexColor(Color3B::BLACK);
    v->setIndicatorIndexNodesColor(Color3B::WHITE);
    v->setIndicatorSpaceBetweenIndexNodes(5);
    const Vec2 d0 = v->indicatorDotCentre(0), d1 = v->indicatorDotCentre(1);
    // Neighbouring centres lie two radii plus the gap of 5 apart.
    EXPECT_FLOAT_EQ(d1.x - d0.x, 2 * v->indicatorDotRadius() + 5);
    // The middle one of three dots falls on the centre of the stage, x = 100.
    EXPECT_FLOAT_EQ(v->indicatorDotCentre(1).x, kWidth / 2); // the row is centred
    auto img = frame();
    EXPECT_TRUE(near(at(img, int(d0.x), int(d0.y)), 0, 0, 0));
    EXPECT_TRUE(near(at(img, int(d1.x), int(d1.y)), 255, 255, 255));
    v->setCurrentPageIndex(1);
    // The image is a snapshot, so a new frame is needed to see the dots change colour.
    img = frame();
    EXPECT_TRUE(near(at(img, int(d0.x), int(d0.y)), 255, 255, 255));
    EXPECT_TRUE(near(at(img, int(d1.x), int(d1.y)), 0, 0, 0));
    // The current dot wears a ring of the others' colour, so a black one shows on black.
    const float ring = v->indicatorDotRadius() + 1.5f;
    EXPECT_TRUE(near(at(img, int(d1.x), int(d1.y + ring)), 255, 255, 255));
    // This point is 1.5 outside the current dot, and the gap is 5, so it is still about 3.5 from
    // the left dot's edge: the white comes from the ring and not from the neighbour.
    EXPECT_TRUE(near(at(img, int(d1.x - ring), int(d1.y)), 255, 255, 255));
}

} // namespace
