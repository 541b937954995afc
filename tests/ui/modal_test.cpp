/*
 * Checks the modal window from popping in to leaving the scene: what closes it, when the callback
 * and the click sound come, and how it shields the scene beneath. The fixture counts callbacks and
 * the touches that get past the window. close() first marks the window as closing, which
 * getCloseOkFlg() reports as false, and the node leaves the scene some frames later, so tests
 * check the flag at once and isOpen() after stepping.
 */
#include "ui/Modal.h"

#include "support/SceneTest.h"

#include "engine/core/EventDispatcher.h"

namespace {

using scenetest::SceneTest;

// A 400 x 300 window at this centre covers x 100 to 500 and y 362 to 662. Height 560 is therefore
// inside it and height 60 well below it.
constexpr engine::Vec2 kCentre{300, 512};
constexpr engine::Vec2 kInside{300, 560};
constexpr engine::Vec2 kOutside{300, 60};

class ModalTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = engine::Scene::create();
        // The scene below the window counts what reaches it.
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            // Returning true without swallowing is enough, as the scene is the lowest node that
            // listens.
            ++touchesBelow;
            return true;
        };
        scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
        runScene(scene);
    }

    Modal* open(bool closeButton) {
        auto* modal = Modal::create();
        scene->addChild(modal, Modal::TAG, Modal::TAG);
        modal->createWindow(engine::Size(400, 300), closeButton);
        // Counting here, not setting a flag, lets a test tell one callback from two.
        modal->setCloseCallback([this] { ++callbacks; });
        advance(0.5f); // popped in, close button shown
        return modal;
    }

    bool isOpen() const { return scene->getChildByTag(Modal::TAG) != nullptr; }

    engine::Scene* scene = nullptr;
    int callbacks = 0;
    int touchesBelow = 0;
};

TEST_F(ModalTest, TapOutsideClosesOnceAndCallsBack) {
    auto* modal = open(true);
    tap(kInside);
    EXPECT_TRUE(modal->getCloseOkFlg()) << "a tap inside the window does nothing";

    tap(kOutside);
    // The second tap arrives while the window is closing; it must add neither a callback nor a
    // click.
    tap(kOutside);
    EXPECT_FALSE(modal->getCloseOkFlg());
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(countSound("se/click.mp3"), 1u);

    // 0.25 s is rounded up to 8 frames, about 0.27 s, which is just short of the limit. The 3
    // frames of the next step bring it to about 0.37 s.
    advance(0.25f);
    EXPECT_TRUE(isOpen()) << "the emptied layer stays 0.3 s";
    advance(0.1f);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(touchesBelow, 0) << "nothing reached the scene while the window was there";
    tap(kOutside);
    EXPECT_EQ(touchesBelow, 1);
}

TEST_F(ModalTest, CloseButtonClosesWithTheCallback) {
    auto* modal = open(true);
    auto* menu = modal->getChildLayer()->getChildByTag(Modal::CLOSE_BUTTON_TAG);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    auto* button = menu->getChildren().front();
    // With tap-to-close left on, a tap on this spot could close the window even if the button were
    // dead, and the test would prove nothing.
    modal->setTapClose(false); // the button sits outside the window: only it may act
    // The zero vector taken relative to the anchor gives the button's anchor point in world
    // coordinates.
    tap(button->convertToWorldSpaceAR(engine::Vec2::ZERO));
    EXPECT_FALSE(modal->getCloseOkFlg());
    EXPECT_EQ(callbacks, 1);

    modal->close(true);
    EXPECT_EQ(callbacks, 1) << "a second close is ignored";
    EXPECT_EQ(countSound("se/click.mp3"), 1u);
}

TEST_F(ModalTest, WithoutCloseButtonOnlyCodeCloses) {
    auto* modal = open(false);
    EXPECT_EQ(modal->getChildLayer()->getChildByTag(Modal::CLOSE_BUTTON_TAG), nullptr);
    tap(kOutside);
    // True means that the window can still be closed, so the outside tap had no effect.
    EXPECT_TRUE(modal->getCloseOkFlg());

    modal->setCloseSE(false);
    modal->close(false);
    EXPECT_FALSE(modal->getCloseOkFlg());
    EXPECT_EQ(callbacks, 0) << "close(false) skips the callback";
    EXPECT_EQ(countSound("se/click.mp3"), 0u);
    advance(0.35f);
    EXPECT_FALSE(isOpen());
}

TEST_F(ModalTest, InitLayerEmptiesTheWindowAndDisarmsTapClose) {
    auto* modal = open(true);
    auto* old = modal->getChildLayer();
    modal->initLayer();
    director()->step(kFrame);
    // The old pointer serves as an address to compare with and is not dereferenced, because the
    // layer may be gone after the frame.
    ASSERT_NE(modal->getChildLayer(), old);
    EXPECT_EQ(modal->getChildLayer()->getChildrenCount(), 0u);
    // Full scale after one frame shows that the new layer does not pop in again.
    EXPECT_FLOAT_EQ(modal->getChildLayer()->getScale(), 1.0f);

    tap(kOutside);
    EXPECT_TRUE(modal->getCloseOkFlg()) << "no window rectangle, nothing to tap outside of";
    // The emptied window can still be closed from code, and its callback is kept.
    modal->close(true);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(ModalTest, LooksAreTakenWhenTheWindowIsBuilt) {
    auto* modal = Modal::create();
    scene->addChild(modal, Modal::TAG, Modal::TAG);
    modal->setWindowColor(engine::Color3B(10, 20, 30));
    modal->setWindowOpacity(90);
    modal->createWindow(engine::Size(400, 300), kCentre, false);
    // Changing the looks after the build must leave the finished window alone; the expectations
    // below still ask for the first values.
    modal->setWindowColor(engine::Color3B(200, 0, 0));
    modal->setWindowOpacity(255);

    auto* window = modal->getChildLayer()->getChildByName("win");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(window->getOpacity(), 90);
    EXPECT_EQ(window->getContentSize(), engine::Size(400, 300));
}

TEST_F(ModalTest, AnimatingWhilePoppingInAndClosing) {
    auto* modal = Modal::create();
    scene->addChild(modal, Modal::TAG, Modal::TAG);
    modal->createWindow(engine::Size(400, 300), true);
    director()->step(kFrame);
    EXPECT_TRUE(modal->isAnimating());
    // With the frame before, 7 frames or about 0.23 s have passed, and the pop-in is over.
    advance(0.2f);
    EXPECT_FALSE(modal->isAnimating());
    modal->close(true);
    // No frame is stepped after close(): the state has to change within the call.
    EXPECT_TRUE(modal->isAnimating());
}

} // namespace
