/*
 * Follows the header's video window from the offer, through the tap on the video button, to the
 * five-minute wait that replaces it. Two kinds of time are kept apart: the wall clock stands still
 * unless clock.advance() moves it, while advance() runs scene frames, which drive the countdown of
 * an open window. The request time is stored under "CD1", so a wait outlives the window that
 * started it. Commands meant for the platform are caught in a list instead.
 */
#include "ui/Header.h"

#include "support/SceneTest.h"

#include "engine/io/UserDefault.h"
#include "engine/media/Label.h"
#include "engine/media/widgets/Button.h"
#include "platform/Nuvmanager.h"
#include "state/WallClock.h"
#include "text/TranslateManager.h"
#include "ui/Modal.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using scenetest::SceneTest;

// In whole seconds this still fits a 32-bit int, also with the 3600 added below, so the casts for
// the stored value lose nothing.
constexpr double kNow = 1'700'000'000.0;

engine::Vec2 centreOf(engine::Node* node) {
    const auto size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

class HeaderVideoTest : public SceneTest {
protected:
    // A stored 0 lies far more than five minutes before kNow, so every test begins with no wait
    // running.
    void SetUp() override {
        SceneTest::SetUp();
        engine::UserDefault::getInstance().setIntegerForKey("CD1", 0);
        Nuvmanager::getInstance()->setActivityStandIn(
            [this](const std::string& command) { commands.push_back(command); });
        scene = engine::Scene::create();
        header = Header::create();
        header->show();
        header->showMenu();
        scene->addChild(header, Header::TAG, Header::TAG);
        runScene(scene);
    }

    void TearDown() override {
        Nuvmanager::getInstance()->setActivityStandIn(nullptr);
        SceneTest::TearDown();
    }

    // Opens the window through the header button, as a player does; its
    // buttons take taps once it has popped in.
    Modal* open(float settle = 0.3f) {
        auto* button = header->getChildByTag(Header::TAG_BACKGROUND)->getChildByTag(Header::TAG_BUTTON);
        tap(centreOf(button));
        advance(settle);
        return dynamic_cast<Modal*>(header->getChildByTag(Header::TAG_VIDEO_WINDOW));
    }

    // The "yes" caption printed over the video button, beside it in the window.
    bool yesCaptionShown() const {
        // The caption is found by its translated text among the button's siblings, so this needs
        // an open window: without one getVideoButton() is null.
        const std::string yes = TranslateManager::getInstance()->getString("yes");
        for (auto* node : header->getVideoButton()->getParent()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(node); label != nullptr && label->getString() == yes) {
                return label->isVisible();
            }
        }
        ADD_FAILURE() << "no yes caption";
        return false;
    }

    bool offersVideo() const {
        return header->getVideoButton()->isVisible() && !header->getCountdownLabel()->isVisible() &&
               yesCaptionShown();
    }

    // The checks are EXPECT because a fatal ASSERT cannot be used in a function that returns a
    // value.
    std::string countdown() const {
        EXPECT_FALSE(header->getVideoButton()->isVisible());
        EXPECT_FALSE(yesCaptionShown()) << "the caption goes with its button";
        EXPECT_TRUE(header->getCountdownLabel()->isVisible());
        return header->getCountdownLabel()->getString();
    }

    // This is (170, 422), the mirror image of the video button, which sits 130 to the right of the
    // middle at x = 430.
    void tapNo() { tap(engine::Vec2(300 - 130, 512 - 90)); }

    WallClock::ScopedFixedClock clock{kNow};
    std::vector<std::string> commands;
    engine::Scene* scene = nullptr;
    Header* header = nullptr;
};

TEST_F(HeaderVideoTest, FirstLaunchOffersTheVideo) {
    auto* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(header->getVideoButton(), nullptr);
    EXPECT_TRUE(offersVideo());
    EXPECT_FLOAT_EQ(header->getVideoButton()->getPositionX(), 430.0f);
}

TEST_F(HeaderVideoTest, YesStartsAFiveMinuteWaitThatSurvivesReopening) {
    open();
    tap(centreOf(header->getVideoButton()));
    EXPECT_THAT(commands, ::testing::ElementsAre("30SP"));
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("CD1", 0), static_cast<int>(kNow));
    EXPECT_EQ(countdown(), "05:00") << "the button goes at once";
    tap(centreOf(header->getVideoButton()));
    EXPECT_EQ(commands.size(), 1u) << "a hidden button asks for nothing";

    advance(1.0f);
    EXPECT_EQ(countdown(), "04:59");
    // In all 9.5 s of frames have run, which leaves 290.5 s; the part second is dropped, giving
    // 04:50.
    advance(8.5f);
    EXPECT_EQ(countdown(), "04:50");
    EXPECT_NE(header->getChildByTag(Header::TAG_VIDEO_WINDOW), nullptr) << "the window stays open";

    tapNo();
    EXPECT_EQ(header->getCountdownLabel(), nullptr);
    EXPECT_EQ(header->getVideoButton(), nullptr);
    advance(0.5f);
    EXPECT_EQ(header->getChildByTag(Header::TAG_VIDEO_WINDOW), nullptr);

    // The wait is measured from the stored time, not from the frames seen.
    clock.advance(299);
    // The clock now reads kNow + 299, so 300 - 299 = 1 second is left. No settling time is given,
    // as its frames would use up part of that second.
    open(0.0f);
    EXPECT_EQ(countdown(), "00:01");
    advance(1.1f);
    EXPECT_TRUE(offersVideo());
}

// The stored time lies an hour ahead, so a plain subtraction would leave 300 + 3600 seconds, or
// 65:00; the wait is capped at its full length.
TEST_F(HeaderVideoTest, ClockSetBackBeforeTheStoredRequestWaitsTheFullTime) {
    engine::UserDefault::getInstance().setIntegerForKey("CD1", static_cast<int>(kNow) + 3600);
    open(0.0f);
    EXPECT_EQ(countdown(), "05:00");
}

TEST_F(HeaderVideoTest, EveryWayOfClosingDropsTheWindowsNodes) {
    struct Case {
        const char* name;
        std::function<void(Modal*)> close;
    };
    const Case cases[] = {
        {"no button", [this](Modal*) { tapNo(); }},
        {"close button",
         [this](Modal* window) {
             auto* menu = window->getChildLayer()->getChildByTag(Modal::CLOSE_BUTTON_TAG);
             tap(centreOf(menu->getChildren().front()));
         }},
        {"tap outside", [this](Modal*) { tap(engine::Vec2(300, 80)); }},
    };
    for (const Case& c : cases) {
        auto* window = open();
        ASSERT_NE(window, nullptr) << c.name;
        c.close(window);
        // The getters must be null right after the tap, while the window itself may take up to a
        // second to disappear. It has to be gone before the next case opens a new one.
        EXPECT_EQ(header->getCountdownLabel(), nullptr) << c.name;
        EXPECT_EQ(header->getVideoButton(), nullptr) << c.name;
        // The frames after the window has gone must not reach its nodes.
        advance(1.0f);
        EXPECT_EQ(header->getChildByTag(Header::TAG_VIDEO_WINDOW), nullptr) << c.name;
    }
    EXPECT_TRUE(commands.empty());
}

// Here the node is taken away directly, without any of the closing buttons, and the frames that
// follow would expose a countdown still updating its label.
TEST_F(HeaderVideoTest, WindowRemovedWithoutClosingIsForgotten) {
    open();
    header->removeChildByTag(Header::TAG_VIDEO_WINDOW, true);
    advance(1.0f);
    EXPECT_EQ(header->getCountdownLabel(), nullptr);
    EXPECT_EQ(header->getVideoButton(), nullptr);
}

} // namespace
