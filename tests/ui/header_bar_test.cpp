/*
 * Builds a real scene with a header, drives it frame by frame and reads back label texts,
 * positions and child nodes. Every test starts with build(), since the other helpers read the
 * scene and header it leaves in the fixture. Amounts are stored through the shared DataManager
 * (dm), while the diamond display and the badge also react to custom events sent through the
 * scene's dispatcher. The experience counter hangs under the header but the diamond counter under
 * the scene, so the two are looked up in different places.
 */
#include "ui/Header.h"

#include "state/BigInt.h"
#include "support/SceneTest.h"

#include "engine/core/EventDispatcher.h"
#include "engine/media/Label.h"
#include "menus/Setting.h"
#include "menus/Shop.h"
#include "puzzle/Game.h"
#include "text/Utils.h"

#include <string>
#include <vector>

namespace {

using scenetest::SceneTest;

// Half the content size is the centre in the node's own space, so the world point comes out right
// whatever the node's anchor or parent.
engine::Vec2 centreOf(engine::Node* node) {
    const auto size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

std::string labelText(engine::Node* counter, int tag) {
    auto* label = counter != nullptr ? dynamic_cast<engine::Label*>(counter->getChildByTag(tag)) : nullptr;
    return label != nullptr ? label->getString() : "<none>";
}

// The helpers follow the scene and header of the latest build(), so one test may build several
// times in a row.
class HeaderBarTest : public SceneTest {
protected:
    // A scene with a header as the puzzle or unit scene builds it; `icons` false
    // leaves it as bare as the setting scene's.
    Header* build(bool icons, bool unitScene = false) {
        // Close and menu icon share one tag: icon(TAG_SWITCH_MENU) finds whichever of the two was
        // built here.
        scene = engine::Scene::create();
        header = Header::create();
        if (icons) {
            header->show();
            unitScene ? header->showClose() : header->showMenu();
        }
        scene->addChild(header, Header::TAG, Header::TAG);
        runScene(scene);
        return header;
    }

    engine::Node* diamondCounter() const { return scene->getChildByTag(Header::TAG_DIAMOND); }
    std::string diamondText() const { return labelText(diamondCounter(), Header::TAG_DIAMOND_LABEL); }
    std::string expText() const {
        return labelText(header->getChildByTag(Header::TAG_EXP), Header::TAG_EXP_LABEL);
    }

    // Every new text the experience counter shows, frame by frame, over `seconds`.
    std::vector<std::string> expTexts(float seconds, float dt = 0.005f) {
        // Only changes are recorded: the text on entry is left out, and a counter that stands
        // still gives an empty list. A count spreads about 50 values over one second, some 20 ms
        // each, so the default 5 ms step skips none of them.
        std::vector<std::string> shown;
        std::string last = expText();
        for (float t = 0; t < seconds; t += dt) {
            director()->step(dt);
            if (expText() != last) {
                last = expText();
                shown.push_back(last);
            }
        }
        return shown;
    }

    engine::Node* icon(int menuTag) const {
        // Call this only after build(true): a bare header has no background, and that lookup is
        // not checked for null.
        auto* menu = header->getChildByTag(Header::TAG_BACKGROUND)->getChildByTag(menuTag);
        return menu != nullptr ? menu->getChildren().front() : nullptr;
    }

    engine::Scene* scene = nullptr;
    Header* header = nullptr;
};

TEST_F(HeaderBarTest, GainedExperienceIsStoredAtOnceAndCountedUpInFortyNineSteps) {
    build(true);
    dm->setExp(1000);
    header->showExp();
    EXPECT_EQ(expText(), "1,000");
    header->showExp(100);
    EXPECT_EQ(dm->getExp(), 1100);

    // A gain of 100 moves in steps of 100 / 50 = 2: forty-nine steps lead from 1,002 to 1,098, and
    // the fiftieth text is the total itself.
    std::vector<std::string> expected;
    for (int v = 1002; v <= 1100; v += 2) {
        expected.push_back(Utils::formatNumber(v));
    }
    const auto early = expTexts(0.95f);
    ASSERT_FALSE(early.empty());
    EXPECT_NE(early.back(), "1,100") << "still counting after 0.95 s";
    auto all = early;
    // This read begins with the text now on screen, so it continues the first one without a gap.
    for (const auto& text : expTexts(0.1f)) {
        if (text != all.back()) {
            all.push_back(text);
        }
    }
    EXPECT_EQ(all, expected);
}

// A fiftieth of such an amount is 0 in whole numbers (30 / 50 and -49 / 50 both truncate to 0), so
// the label has nothing to add until the total is set after about a second.
TEST_F(HeaderBarTest, AmountsUnderFiftyStandStillThenJump) {
    struct Case {
        int amount;
        const char* total;
    };
    for (const Case& c : {Case{30, "1,030"}, Case{-30, "970"}, Case{-49, "951"}}) {
        build(true);
        dm->setExp(1000);
        header->showExp();
        header->showExp(c.amount);
        EXPECT_TRUE(expTexts(0.95f).empty()) << c.amount;
        advance(0.1f);
        EXPECT_EQ(expText(), c.total) << c.amount;
    }
}

// The step keeps the sign of the amount: -1000 / 50 = -20, so the texts run 980, 960 and so on to
// 20, then 0. Checking the one before last shows that zero is reached by an even step, not by a
// jump.
TEST_F(HeaderBarTest, SpendingCountsDownToTheStoredTotal) {
    build(true);
    dm->setExp(1000);
    header->showExp();
    header->showExp(-1000);
    EXPECT_EQ(dm->getExp(), 0);
    const auto shown = expTexts(1.05f);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), "980");
    EXPECT_EQ(shown[shown.size() - 2], "20");
    EXPECT_EQ(shown.back(), "0");
}

// After half a second the first count has shown only about 1,050, yet the second starts from the
// stored 1,100. Its fifty texts are 1,102 to 1,200 in twos; a leftover of the first, such as
// 1,052, would make the list longer.
TEST_F(HeaderBarTest, SecondCountStopsTheFirstAndStartsFromTheStoredTotal) {
    build(true);
    dm->setExp(1000);
    header->showExp(100);
    advance(0.5f);
    header->showExp(100);
    EXPECT_EQ(dm->getExp(), 1200);
    const auto shown = expTexts(1.05f);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "1,102");
    EXPECT_EQ(shown.back(), "1,200");
    EXPECT_EQ(shown.size(), 50u) << "one count only, no values of the first";
}

// The waits add up to 1.4 s, past the end of the count, so a late step or the final total would be
// caught if it brought the counter back.
TEST_F(HeaderBarTest, HiddenExperienceStaysHiddenWhileACountRuns) {
    build(true);
    dm->setExp(1000);
    header->showExp(500);
    advance(0.2f);
    header->hideExp();
    advance(1.2f);
    EXPECT_EQ(header->getChildByTag(Header::TAG_EXP), nullptr);
    EXPECT_EQ(dm->getExp(), 1500);
}

TEST_F(HeaderBarTest, DiamondCounterSitsOnTheSceneAndOnlyChangesItsText) {
    build(true, true);
    dm->setDiamond(1234);
    header->showDiamond();
    auto* counter = diamondCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getLocalZOrder(), Header::TAG_DIAMOND);
    EXPECT_EQ(diamondText(), "1,234");
    const auto box = counter->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMaxX(), 600.0f);
    EXPECT_FLOAT_EQ(box.getMidY(), 512.0f + 370.0f);

    dm->setDiamond(5);
    // The event has to reuse the node made by showDiamond(): the pointer stays the same, and the
    // scene's two children are the header and a single counter.
    scene->getEventDispatcher()->dispatchCustomEvent("showDiamond");
    EXPECT_EQ(diamondCounter(), counter);
    EXPECT_EQ(diamondText(), "5");
    EXPECT_EQ(scene->getChildrenCount(), 2u);
}

TEST_F(HeaderBarTest, HideDiamondSlidesOutUnlessKept) {
    build(true);
    header->showDiamond();
    auto* counter = diamondCounter();
    const float width = counter->getContentSize().width;

    header->setHideDiamondFlg(false);
    scene->getEventDispatcher()->dispatchCustomEvent("hideDiamond");
    advance(1.0f);
    EXPECT_EQ(diamondCounter(), counter) << "kept while the flag is off";

    // Half a second of delay is followed by a slide of one counter width to the right. At 0.75 s
    // it is halfway, at 600 + width / 2, and by 1.05 s the node is removed.
    header->setHideDiamondFlg(true);
    header->hideDiamond(0.5f);
    advance(0.5f, 0.05f);
    EXPECT_NEAR(counter->getPositionX(), 600.0f, 0.5f) << "waits its delay";
    advance(0.25f, 0.05f);
    EXPECT_NEAR(counter->getPositionX(), 600.0f + width / 2, 0.5f);
    advance(0.3f);
    EXPECT_EQ(diamondCounter(), nullptr);
}

// A header without icons must still create and remove the counter on request, while the badge
// event must not give it a background.
TEST_F(HeaderBarTest, BareHeaderStillAnswersTheShopsDiamondEvents) {
    build(false);
    dm->setDiamond(40);
    scene->getEventDispatcher()->dispatchCustomEvent("showDiamond");
    EXPECT_EQ(diamondText(), "40");
    scene->getEventDispatcher()->dispatchCustomEvent("videoMark");
    EXPECT_EQ(header->getChildByTag(Header::TAG_BACKGROUND), nullptr);
    scene->getEventDispatcher()->dispatchCustomEvent("hideDiamond");
    advance(0.6f);
    EXPECT_EQ(diamondCounter(), nullptr);
}

TEST_F(HeaderBarTest, NewBadgeFollowsTheLoginBonus) {
    build(true);
    auto* background = header->getChildByTag(Header::TAG_BACKGROUND);
    ASSERT_TRUE(dm->canReceiveLoginBonus());
    ASSERT_NE(background->getChildByTag(Header::TAG_NEW), nullptr);
    EXPECT_EQ(background->getChildByTag(Header::TAG_NEW)->getPosition(), engine::Vec2(55, 50));

    // Collecting the bonus changes the stored state; the badge is checked only after videoMark has
    // told the header to look at that state again.
    dm->receiveLoginBonus();
    scene->getEventDispatcher()->dispatchCustomEvent("videoMark");
    EXPECT_EQ(background->getChildByTag(Header::TAG_NEW), nullptr);
}

// The next header exists before the first one leaves, so a leaving header that removed listeners
// by event name alone would silence both. The fixture's scene still names the old scene here,
// hence the lookups through next.
TEST_F(HeaderBarTest, LeavingHeaderDoesNotUnhookTheNextScenesHeader) {
    build(true);
    auto* next = engine::Scene::create();
    auto* nextHeader = Header::create();
    next->addChild(nextHeader, Header::TAG, Header::TAG);
    director()->replaceScene(next);
    director()->step(kFrame);
    ASSERT_EQ(director()->getRunningScene(), next);

    dm->setDiamond(77);
    next->getEventDispatcher()->dispatchCustomEvent("showDiamond");
    EXPECT_EQ(labelText(next->getChildByTag(Header::TAG_DIAMOND), Header::TAG_DIAMOND_LABEL), "77");
}

TEST_F(HeaderBarTest, CloseIconSavesAndReturnsToThePuzzle) {
    build(true, true);
    dm->setDiamond(321);
    ASSERT_NE(icon(Header::TAG_SWITCH_MENU), nullptr);
    tap(centreOf(icon(Header::TAG_SWITCH_MENU)));
    EXPECT_EQ(countSound("se/click.mp3"), 1u);
    // A scene change takes effect on the following frame, so one step is needed before asking
    // which scene runs.
    director()->step(kFrame);
    EXPECT_NE(dynamic_cast<Game*>(director()->getRunningScene()), nullptr);

    // A fresh DataManager has to load its values, and the test never saves by itself, so 321 must
    // come from a save made by the icon.
    engine::Director::resetInstance();
    DataManager::destroyInstance();
    EXPECT_EQ(DataManager::getInstance()->getDiamond(), 321) << "written before leaving";
}

TEST_F(HeaderBarTest, DiamondIconOpensTheShopOverTheScene) {
    for (const bool unitScene : {false, true}) {
        build(true, unitScene);
        dm->receiveLoginBonus(); // the free-bonus offer: no time check
        dm->setDiamond(50);
        tap(centreOf(icon(Header::TAG_DIAMOND_MENU)));
        auto* shop = dynamic_cast<Shop*>(scene->getChildByTag(Header::TAG_SHOP));
        ASSERT_NE(shop, nullptr) << unitScene;
        EXPECT_EQ(shop->getLocalZOrder(), Header::TAG_SHOP);
        EXPECT_EQ(diamondText(), "50") << "the shop asks for the diamonds";

        // Closing is animated, so the shop and, in the puzzle's case, the diamond counter are
        // looked for only after a second of frames.
        shop->close(true);
        advance(1.0f);
        ASSERT_EQ(scene->getChildByTag(Header::TAG_SHOP), nullptr);
        // Only the unit scene keeps the diamonds on screen after the shop.
        EXPECT_EQ(diamondCounter() != nullptr, unitScene) << unitScene;
    }
}

TEST_F(HeaderBarTest, MenuIconGoesToTheSettingScene) {
    build(true);
    tap(centreOf(icon(Header::TAG_SWITCH_MENU)));
    director()->step(kFrame);
    EXPECT_NE(dynamic_cast<Setting*>(director()->getRunningScene()), nullptr);
}

TEST_F(HeaderBarTest, IconsSitOnTheBackgroundsCorners) {
    build(true);
    auto* background = header->getChildByTag(Header::TAG_BACKGROUND);
    const auto box = background->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMaxX(), 600.0f);
    EXPECT_FLOAT_EQ(box.getMaxY(), 1024.0f);
    const auto size = background->getContentSize();
    auto* menuIcon = icon(Header::TAG_SWITCH_MENU);
    // A bounding box is in its parent's space, here the menu's, so it matches the background's
    // size only while the menu sits at the background's origin.
    EXPECT_EQ(menuIcon->getBoundingBox().getMaxX(), size.width);
    EXPECT_EQ(menuIcon->getBoundingBox().getMaxY(), size.height);
    EXPECT_EQ(icon(Header::TAG_DIAMOND_MENU)->getPosition(),
              engine::Vec2(size.width / 2 - 50, size.height / 2));
}

} // namespace
