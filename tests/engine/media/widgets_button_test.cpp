/*
 * Tests how a Button turns touches into clicks, events and looks. The fixture builds a button from
 * three plain coloured pictures and records its clicks and touch events; the tests inject touches
 * at chosen points and check those records, the pixel at the button's centre or the scale of a
 * look. Touches take effect at once, so a frame is run only where pixels are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/Texture.h"
#include "engine/media/support/Stage.h"
#include "engine/media/widgets/Button.h"

using engine::Button;
using engine::Image;
using engine::Vec2;
using engine::Widget;
using media_test::near;

namespace {

// Collects what a button reports. The listeners write to `clicks_` and `events_`, which a test
// clears itself when it checks several touches in turn.
class Buttons : public media_test::Stage {
protected:
    // At 40 x 20 and centred on (100, 100), the button covers x from 80 to 120 and y from 90 to
    // 110; the touch points in the tests rely on this.
    std::string picture(const std::string& name, Image::Pixel colour) {
        return media_test::savePicture(dir_ + "/" + name,
                                       media_test::makeImage(40, 20, [colour](int, int) { return colour; }));
    }
    // A 40 x 20 button centred at (100, 100) whose three looks are red, green and blue.
    Button* button() {
        Button* b = Button::create(picture("n.png", {255, 0, 0, 255}), picture("p.png", {0, 255, 0, 255}),
                                   picture("d.png", {0, 0, 255, 255}));
        b->setPosition(100, 100);
        b->addClickEventListener([this](engine::Ref*) { ++clicks_; });
        b->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType t) { events_.push_back(t); });
        scene_->addChild(b);
        return b;
    }
    int clicks_ = 0;
    std::vector<Widget::TouchEventType> events_;
};

TEST_F(Buttons, ActionRunsOnlyWhenTheTouchEndsInside) {
    Button* b = button();
    EXPECT_EQ(b->getContentSize().width, 40);
    const struct {
        const char* what;
        Vec2 begin, end;
        int clicks;
        // Compared only for touches that begin on the button; the one that begins outside must
        // send no event at all.
        Widget::TouchEventType last;
    } cases[] = {
        {"tap inside", Vec2(100, 100), Vec2(105, 102), 1, Widget::TouchEventType::ENDED},
        {"slides off before lifting", Vec2(100, 100), Vec2(160, 100), 0, Widget::TouchEventType::CANCELED},
        {"begins outside, ends inside", Vec2(20, 20), Vec2(100, 100), 0, Widget::TouchEventType::CANCELED},
        {"on the edge", Vec2(120, 110), Vec2(120, 110), 1, Widget::TouchEventType::ENDED},
    };
    // The edge case touches (120, 110), which is 100 + 20 and 100 + 10: the very corner still
    // counts as inside.
    for (const auto& c : cases) {
        clicks_ = 0;
        events_.clear();
        director()->injectTouchBegan(0, c.begin);
        director()->injectTouchMoved(0, c.end);
        director()->injectTouchEnded(0, c.end);
        EXPECT_EQ(clicks_, c.clicks) << c.what;
        // True for touches that begin on the button: the edge case gets here through its click,
        // and the one that slides off through its starting point.
        if (c.clicks > 0 || c.begin == Vec2(100, 100)) {
            ASSERT_FALSE(events_.empty()) << c.what;
            EXPECT_EQ(events_.front(), Widget::TouchEventType::BEGAN) << c.what;
            EXPECT_EQ(events_.back(), c.last) << c.what;
        } else {
            EXPECT_TRUE(events_.empty()) << c.what;
        }
    }
}

TEST_F(Buttons, LooksFollowPressAndEnabled) {
    Button* b = button();
    EXPECT_TRUE(near(at(frame(), 100, 100), 255, 0, 0));
    director()->injectTouchBegan(0, Vec2(100, 100));
    EXPECT_TRUE(near(at(frame(), 100, 100), 0, 255, 0));
    director()->injectTouchMoved(0, Vec2(180, 180)); // off the button: normal again
    EXPECT_TRUE(near(at(frame(), 100, 100), 255, 0, 0));
    director()->injectTouchEnded(0, Vec2(180, 180));

    // Lifting outside ends in CANCELED, not ENDED, even though the press itself was good.
    EXPECT_EQ(events_.back(), Widget::TouchEventType::CANCELED);

    b->setEnabled(false);
    EXPECT_TRUE(near(at(frame(), 100, 100), 0, 0, 255));
    // Emptied so that the check below sees only what the disabled button sends.
    events_.clear();
    director()->injectTap(Vec2(100, 100));
    EXPECT_EQ(clicks_, 0);
    EXPECT_TRUE(events_.empty());
    b->setEnabled(true);
    director()->injectTap(Vec2(100, 100));
    EXPECT_EQ(clicks_, 1);
}

TEST_F(Buttons, DisabledButtonLetsTheTouchThroughToWhatIsBelow) {
    int below = 0;
    auto* l = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch. The listener sits on the scene, behind the button, so it is
    // asked only if the button lets the touch pass.
    l->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene_);
    Button* b = button();
    director()->injectTap(Vec2(100, 100));
    EXPECT_EQ(below, 0); // swallowed by the button
    b->setEnabled(false);
    director()->injectTap(Vec2(100, 100));
    EXPECT_EQ(below, 1);
    b->setEnabled(true);
    // Enabled but hidden: this alone must also let the touch through.
    b->setVisible(false);
    director()->injectTap(Vec2(100, 100));
    EXPECT_EQ(below, 2);
    // Only the first of the three taps found the button both enabled and visible.
    EXPECT_EQ(clicks_, 1);
}

TEST_F(Buttons, ZoomWhilePressed) {
    // Only a normal look: it grows by the zoom scale while held, when zoom is on.
    Button* plain = Button::create(picture("n.png", {255, 0, 0, 255}));
    plain->setPosition(50, 50);
    // The zoom scale is added to the look's own scale: 1 + 0.5 = 1.5. Setting it does not switch
    // zoom on, so the first press below stays at 1.
    plain->setZoomScale(0.5f);
    scene_->addChild(plain);
    director()->injectTouchBegan(0, Vec2(50, 50));
    EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScale(), 1.0f);
    director()->injectTouchEnded(0, Vec2(50, 50));
    plain->setPressedActionEnabled(true);
    director()->injectTouchBegan(0, Vec2(50, 50));
    EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScale(), 1.5f);
    // x = 78 is beyond the unscaled edge at 50 + 20 = 70 but within the grown one at 80, so red
    // there proves the look was drawn larger.
    EXPECT_TRUE(near(at(frame(), 50 + 28, 50), 255, 0, 0)); // 20 * 1.5 = 30 half-width
    director()->injectTouchEnded(0, Vec2(50, 50));
    EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScale(), 1.0f);

    // With a pressed look, zoom applies only when switched on, and keeps the caller's own scale.
    Button* b = button();
    // This button keeps its default zoom scale of 0.1, so a press gives 1.05 + 0.1 = 1.15, and
    // lifting must return to 1.05, not to 1.
    b->getRendererClicked()->setScale(1.05f);
    for (bool zoom : {false, true}) {
        b->setPressedActionEnabled(zoom);
        director()->injectTouchBegan(0, Vec2(100, 100));
        EXPECT_FLOAT_EQ(b->getRendererClicked()->getScale(), zoom ? 1.15f : 1.05f) << zoom;
        director()->injectTouchEnded(0, Vec2(100, 100));
        EXPECT_FLOAT_EQ(b->getRendererClicked()->getScale(), 1.05f) << zoom;
    }
}

TEST_F(Buttons, LooksFromAtlasFramesAndAMissingFrameShowsThePlaceholder) {
    engine::Texture* tex = engine::Texture::createFromFile(picture("atlas.png", {0, 255, 0, 255}));
    ASSERT_NE(tex, nullptr);
    // The frame takes 30 x 10 of a 40 x 20 texture, so a width of 30 below shows that the button
    // is sized by the frame and not by the whole texture.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::create(tex, engine::Rect(0, 0, 30, 10)), "widget_btn.png");
    Button* b = Button::create("widget_btn.png", "", "", Widget::TextureResType::PLIST);
    EXPECT_EQ(b->getContentSize().width, 30);
    Button* missing = Button::create("no_such_frame.png", "", "", Widget::TextureResType::PLIST);
    EXPECT_EQ(missing->getContentSize().width, 32); // the magenta box
    // The frame cache is shared, so the name is taken out again before other tests run.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("widget_btn.png");
}

} // namespace
