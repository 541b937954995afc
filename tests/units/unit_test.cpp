/*
 * Plays the unit screen through taps, time steps and bridge callbacks, and checks the saved state,
 * the nodes and the recorded sounds together. Levels, currency and the video count are set before
 * the scene is built, because the scene is built from them. One parameterised fixture repeats the
 * level-up flow for several starting levels, and another opens the gacha window first. Tests that
 * replace the scene must point the fixture at the new one, since the helpers read through that
 * pointer.
 */
#include "ui/support/SceneTest.h"

#include "BuildConfig.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/nodes/ProgressTimer.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/ScrollView.h"
#include "platform/Nuvmanager.h"
#include "state/BigInt.h"
#include "state/WallClock.h"
#include "text/TranslateManager.h"
#include "text/Utils.h"
#include "ui/Header.h"
#include "ui/Modal.h"
#include "units/Unit.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Label;
using engine::Node;
using engine::Vec2;

const engine::Color3B kCream{255, 251, 205};
const engine::Color3B kRed{255, 0, 0};

class UnitSceneTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        commands = std::make_shared<std::vector<std::string>>();
        auto* bridge = Nuvmanager::getInstance();
        // The lambda holds its own share of the log, so the singleton can keep writing to it
        // without reaching into this fixture.
        bridge->setActivityStandIn([log = commands](const std::string& command) { log->push_back(command); });
        // The count and the cool-down start are cleared so that the scene begins with an empty
        // gauge and no cool-down running.
        setVideoCount(0);
        engine::UserDefault::getInstance().setIntegerForKey("CD", 0);
    }

    void TearDown() override {
        Nuvmanager::getInstance()->setActivityStandIn(nullptr);
        SceneTest::TearDown();
    }

    // initJni() follows the write so that the bridge starts from the stored count. A test that
    // needs another count must call this before build().
    static void setVideoCount(int count) {
        engine::UserDefault::getInstance().setIntegerForKey("vediocount", count);
        Nuvmanager::getInstance()->initJni();
    }

    Unit* build() {
        unit = Unit::scene();
        EXPECT_NE(unit, nullptr);
        runScene(unit);
        return unit;
    }

    Node* roster(int tag) const { return unit->getRoster()->getChildByTag(tag); }

    // A tap on the middle of a node, wherever its parents put it.
    void tapNode(const Node* node) {
        // A fatal assertion returns from this helper only, so after a missing node the test goes
        // on without the tap.
        ASSERT_NE(node, nullptr);
        const auto size = node->getContentSize();
        tap(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    }

    Node* lvUpButton(int i) const { return roster(Unit::TAG_LVUP_BTN + i); }
    std::string costText(int i) const {
        return static_cast<Label*>(lvUpButton(i)->getChildByTag(Unit::TAG_COST))->getString();
    }
    std::string buttonText(int i, const char* name) const {
        return static_cast<Label*>(lvUpButton(i)->getChildByName(name))->getString();
    }
    Modal* window() const { return unit->getWindow(); }

    bool showsFrame(const Node* node, const std::string& frame) const {
        auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        auto* wanted = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        return sprite != nullptr && wanted != nullptr && sprite->isFrameDisplayed(wanted);
    }

    static int countNamed(const Node* parent, const std::string& name) {
        int n = 0;
        for (const Node* child : parent->getChildren()) {
            n += child->getName() == name ? 1 : 0;
        }
        return n;
    }

    // Belongs to the running scene. After replaceScene() it must be set again, since roster(),
    // window() and the other helpers read through it.
    Unit* unit = nullptr;
    std::shared_ptr<std::vector<std::string>> commands;
};

TEST_F(UnitSceneTest, LockedAndOwnedCharactersInTheRoster) {
    // Character 0 is owned from the start and already a member; 2 becomes owned but free, and 3
    // stays locked, so the roster shows all three cases.
    dm->setUnitLv(2, 7);
    build();
    advance(1.1f);
    EXPECT_EQ(countSound("music:bgm/unit.mp3"), 1u);
    ASSERT_NE(unit->getChildByTag<Header*>(Unit::TAG_HEADER), nullptr);

    // Owned: a level-up button with its cost, an add marker for the free one.
    ASSERT_NE(lvUpButton(0), nullptr);
    EXPECT_EQ(costText(0), Utils::formatNumberK(dm->getLvUpCost(1)));
    EXPECT_EQ(buttonText(0, "atkbonus"), "+5 ATK BONUS");
    EXPECT_NE(dynamic_cast<engine::Button*>(roster(Unit::TAG_SELECT + 2)), nullptr);
    EXPECT_EQ(static_cast<Label*>(roster(Unit::TAG_LV + 2))->getString(), "7");
    EXPECT_EQ(static_cast<Label*>(roster(Unit::TAG_BONUS + 2))->getString(),
              "+" + std::to_string(dm->getUnitAttackBonus(2)));

    // Locked: silhouette, hidden skill, the black placeholder and no marker.
    EXPECT_TRUE(showsFrame(roster(Unit::TAG_PICTURE + 3), "main_chara_3_s.png"));
    auto* skill = roster(Unit::TAG_STATUS + 3)->getChildByName<Label*>("skill");
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->getString(), "???????");
    EXPECT_EQ(lvUpButton(3), nullptr);
    auto* placeholder = unit->getRoster()->getChildByName("dummybtn_3");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(roster(Unit::TAG_SELECT + 3), nullptr);

    const std::string total = static_cast<Label*>(unit->getChildByTag(Unit::TAG_TOTAL_ATK))->getString();
    EXPECT_NE(total.find(" : +" + std::to_string(dm->getAllUnitAttackBonus())), std::string::npos);
}

// The level before the tap, and the sound that the tap must play exactly once.
struct LevelUpCase {
    int from;
    const char* sound;
};

class UnitLevelUpTest : public UnitSceneTest, public ::testing::WithParamInterface<LevelUpCase> {};

TEST_P(UnitLevelUpTest, PaysTheCostAndRefreshesInPlace) {
    const LevelUpCase c = GetParam();
    dm->setUnitLv(0, c.from);
    const cpp_int cost = dm->getLvUpCost(c.from);
    // Seven more than the cost: a remainder of exactly 7 shows that the right amount was taken,
    // and once.
    dm->setExp(cost + 7);
    build();
    const int typeBefore = dm->getUnitImageType(0);

    tapNode(lvUpButton(0));
    EXPECT_EQ(dm->getUnitLv(0), c.from + 1);
    EXPECT_EQ(dm->getExp(), cpp_int(7));
    EXPECT_EQ(countSound(c.sound), 1u);
    EXPECT_EQ(static_cast<Label*>(roster(Unit::TAG_LV))->getString(), std::to_string(c.from + 1));
    EXPECT_EQ(static_cast<Label*>(roster(Unit::TAG_BONUS))->getString(),
              "+" + std::to_string(dm->getUnitAttackBonus(0)));
    EXPECT_NE(roster(Unit::TAG_PICTURE)->getChildrenCount(), 0u); // the particle effect

    auto* picture = roster(Unit::TAG_PICTURE);
    // The change button exists from level 50: none after 1 to 2, one after 49 to 50, and still one
    // after 99 to 100, where a second must not be stacked on the first.
    EXPECT_EQ(countNamed(picture, "change"), c.from + 1 >= 50 ? 1 : 0);
    if (c.from + 1 == 50) {
        EXPECT_NE(dm->getUnitImageType(0), typeBefore);
        EXPECT_TRUE(showsFrame(picture, assets::frame::mainChara(0, dm->getUnitImageType(0))));
    }
    // The member slot shows the new picture and level too.
    auto* slot = unit->getChildByTag(Unit::TAG_SLOT);
    EXPECT_TRUE(showsFrame(slot, assets::frame::mainChara(0, dm->getUnitImageType(0))));

    auto* button = static_cast<engine::Button*>(lvUpButton(0));
    if (c.from + 1 == 100) {
        EXPECT_EQ(costText(0), "---");
        EXPECT_EQ(buttonText(0, "lvup"), "MAX");
        EXPECT_EQ(buttonText(0, "atkbonus"), "");
        EXPECT_FALSE(button->isEnabled());
        // With this much experience, a lack of it cannot be the reason for a refusal. At level 100
        // the tap must do nothing at all, not even play the error sound, so the number of sounds
        // is compared too.
        dm->setExp(cpp_int("1000000000000000000000"));
        const std::size_t heard = sounds->size();
        tapNode(button);
        EXPECT_EQ(dm->getUnitLv(0), 100);
        EXPECT_EQ(sounds->size(), heard);
    } else {
        EXPECT_EQ(costText(0), Utils::formatNumberK(dm->getLvUpCost(c.from + 1)));
        EXPECT_TRUE(button->isEnabled());
    }
    // The refresh must not leave a second label of the same name beside the first.
    EXPECT_EQ(countNamed(button, "lvup"), 1);
    EXPECT_EQ(countNamed(button, "atkbonus"), 1);
}

// The three starts cover a plain step to 2, the new picture at 50 and the last level, 100.
INSTANTIATE_TEST_SUITE_P(Levels, UnitLevelUpTest,
                         ::testing::Values(LevelUpCase{1, "se/unit_lvup.mp3"},
                                           LevelUpCase{49, "se/unit_evolv.mp3"},
                                           LevelUpCase{99, "se/unit_evolv.mp3"}));

TEST_F(UnitSceneTest, TooLittleExperienceFlashesTheCostAndChangesNothing) {
    dm->setExp(dm->getLvUpCost(1) - 1);
    build();
    auto* cost = lvUpButton(0)->getChildByTag(Unit::TAG_COST);

    tapNode(lvUpButton(0));
    EXPECT_EQ(countSound("se/error.mp3"), 1u);
    EXPECT_EQ(cost->getColor(), kRed);
    advance(0.15f);
    EXPECT_GT(cost->getScaleY(), 1.05f);
    advance(0.4f);
    EXPECT_EQ(cost->getColor(), kCream);
    EXPECT_FLOAT_EQ(cost->getScaleY(), 1.0f);
    EXPECT_EQ(dm->getUnitLv(0), 1);
    EXPECT_EQ(dm->getExp(), dm->getLvUpCost(1) - 1);
    EXPECT_EQ(countSound("se/unit_lvup.mp3"), 0u);
}

TEST_F(UnitSceneTest, ChangingThePictureTwiceKeepsOneChangeButton) {
    dm->setUnitLv(0, 60);
    build();
    auto* picture = roster(Unit::TAG_PICTURE);
    const int first = dm->getUnitImageType(0);
    tapNode(picture->getChildByName("change"));
    EXPECT_EQ(countSound("se/unit_change.mp3"), 1u);
    EXPECT_NE(dm->getUnitImageType(0), first);
    // Looked up afresh, because the first change may have replaced the button. A second change
    // returns to the first picture.
    tapNode(picture->getChildByName("change"));
    EXPECT_EQ(dm->getUnitImageType(0), first);
    EXPECT_EQ(countNamed(picture, "change"), 1);
    EXPECT_TRUE(showsFrame(picture, assets::frame::mainChara(0, first)));
    EXPECT_TRUE(showsFrame(unit->getChildByTag(Unit::TAG_SLOT), assets::frame::mainChara(0, first)));
}

TEST_F(UnitSceneTest, MembersJoinAndLeaveButNeverAllLeave) {
    dm->setUnitLv(2, 1);
    dm->setUnitLv(3, 1);
    dm->setUnitLv(4, 1);
    build();
    // One member: its slot holds the level on its plate, and no minus button.
    EXPECT_EQ(unit->getChildByTag(Unit::TAG_SLOT)->getChildrenCount(), 2u);

    // Joining takes the first free slot, 1. Slot 0 then grows from two children to three: with
    // someone else in the party, its member gets a minus button.
    tapNode(roster(Unit::TAG_SELECT + 2));
    EXPECT_EQ(countSound("se/unit_member.mp3"), 1u);
    EXPECT_EQ(dm->getUnitSlot(1), 2);
    EXPECT_EQ(dynamic_cast<engine::Button*>(roster(Unit::TAG_SELECT + 2)), nullptr);
    EXPECT_EQ(unit->getChildByTag(Unit::TAG_SLOT)->getChildrenCount(), 3u);

    // Unit 4 lies past the right edge until the arrow jumps there.
    tapNode(unit->getChildByTag(Unit::TAG_RIGHT_ARROW)->getChildren().front());
    tapNode(roster(Unit::TAG_SELECT + 4));
    EXPECT_EQ(dm->getSelectedUnitNum(), 3);
    // Character 3 is owned and free, yet all three slots are taken, so its marker is gone.
    EXPECT_EQ(roster(Unit::TAG_SELECT + 3), nullptr);
    tapNode(unit->getChildByTag(Unit::TAG_LEFT_ARROW)->getChildren().front());

    // Take slot 1 out, then slot 0: the last member keeps its slot.
    auto minusOf = [this](int k) { return unit->getChildByTag(Unit::TAG_SLOT + k)->getChildren().back(); };
    tapNode(minusOf(1));
    EXPECT_EQ(dm->getUnitSlot(1), -1);
    EXPECT_NE(dynamic_cast<engine::Button*>(roster(Unit::TAG_SELECT + 2)), nullptr);
    tapNode(minusOf(0));
    EXPECT_EQ(dm->getSelectedUnitNum(), 1);
    // Reads the slots rather than assuming which one is filled: an empty slot has no children, and
    // the one left has two, its minus button gone.
    for (int k = 0; k < 3; ++k) {
        const int u = dm->getUnitSlot(k);
        EXPECT_EQ(unit->getChildByTag(Unit::TAG_SLOT + k)->getChildrenCount(), u < 0 ? 0u : 2u) << k;
    }
}

class UnitGachaTest : public UnitSceneTest {
protected:
    // Levels and diamonds must be set before this call, as it builds the scene too. The half
    // second gives the window time before a test taps in it.
    void openWindow() {
        build();
        tapNode(unit->getChildByName("gachaBox")->getChildren().front());
        ASSERT_NE(window(), nullptr);
        advance(0.5f);
    }
    Node* layerChild(const char* name) const { return window()->getChildLayer()->getChildByName(name); }
};

TEST_F(UnitGachaTest, NinetyNineDiamondsBuyNothing) {
    dm->setDiamond(99);
    openWindow();
    EXPECT_EQ(countSound("se/click.mp3"), 1u);
    auto* price = layerChild("gachaDiamond")->getChildByName("labelDiamond");
    tapNode(layerChild("yesMenu")->getChildren().front());
    EXPECT_EQ(countSound("se/error.mp3"), 1u);
    EXPECT_EQ(price->getColor(), kRed);
    advance(0.5f);
    // The price stays white after the flash, not cream.
    EXPECT_EQ(price->getColor(), (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(dm->getDiamond(), 99);
    // Five are left to draw, characters 2 to 6: 0 is owned, and 1 comes from the video count, not
    // from a draw.
    EXPECT_EQ(dm->getGachaRestNum(), 5);
}

// The longest skill text (unit 4's, five lines at the listed size) is set smaller so that
// it ends above the caption written below it.
TEST_F(UnitGachaTest, ALongSkillTextEndsAboveTheCaptionBelowIt) {
    // The shipped English table, for the real length of the text.
    dm->setLanguageType(0);
    auto& files = engine::FileUtils::getInstance();
    const auto saved = files.getSearchPaths();
    // The source folder alone is searched while the table loads; the saved paths are put back
    // before the scene needs its other files.
    files.setSearchPaths({std::string(build_config::kSourceDir) + "/assets/"});
    TranslateManager::getInstance()->load();
    files.setSearchPaths(saved);
    // Runs at every exit, also when a failed ASSERT returns early, and before TearDown(): the
    // singleton then loads from the usual paths again.
    struct Restore {
        ~Restore() { TranslateManager::getInstance()->load(); }
    } restore;
    // With 2, 3, 5 and 6 owned, 4 is the only one left, so the draw is certain to give it.
    for (int u : {2, 3, 5, 6}) {
        dm->setUnitLv(u, 3);
    }
    dm->setDiamond(100);
    openWindow();
    tapNode(layerChild("yesMenu")->getChildren().front());
    ASSERT_EQ(dm->getUnitLv(4), 1);
    auto* text = static_cast<Label*>(layerChild("skillText"));
    auto* caption = layerChild("caption");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_LT(text->getSystemFontSize(), 26.0f);
    EXPECT_GE(text->getBoundingBox().getMinY(), caption->getBoundingBox().getMaxY() + 28.0f);
}

TEST_F(UnitGachaTest, TheLastDrawUnlocksAndShowsTheCompletedWindow) {
    // Only 6 is left, which makes the draw certain. A draw costs 100, so 130 diamonds leave 30.
    for (int u : {2, 3, 4, 5}) {
        dm->setUnitLv(u, 3);
    }
    dm->setDiamond(130);
    openWindow();
    tapNode(layerChild("yesMenu")->getChildren().front());

    EXPECT_EQ(countSound("se/diamond.mp3"), 1u);
    EXPECT_EQ(countSound("se/gacha.mp3"), 1u);
    EXPECT_EQ(dm->getDiamond(), 30);
    EXPECT_EQ(dm->getUnitLv(6), 1);
    EXPECT_EQ(dm->getUnitLv(1), 0);
    auto* counter = unit->getChildByTag(Header::TAG_DIAMOND);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(static_cast<Label*>(counter->getChildByTag(Header::TAG_DIAMOND_LABEL))->getString(), "30");

    // The same window, rebuilt in the completed state around the result.
    EXPECT_EQ(layerChild("yesMenu"), nullptr);
    EXPECT_NE(layerChild("yesDone"), nullptr);
    EXPECT_NE(layerChild("complete"), nullptr);
    EXPECT_EQ(static_cast<Label*>(layerChild("skillText"))->getString(),
              TranslateManager::getInstance()->getString("skill_6"));
    EXPECT_NE(roster(Unit::TAG_NEW + 6), nullptr);
    EXPECT_NE(lvUpButton(6), nullptr);
    EXPECT_EQ(unit->getRoster()->getChildByName("dummybtn_6"), nullptr);

    // No: the window closes.
    advance(0.5f);
    tapNode(layerChild("noMenu")->getChildren().front());
    advance(0.5f);
    EXPECT_EQ(window(), nullptr);
}

TEST_F(UnitGachaTest, NothingLeftToDrawShowsTheCompletedStateFromTheStart) {
    for (int u : {2, 3, 4, 5, 6}) {
        dm->setUnitLv(u, 1);
    }
    dm->setDiamond(500);
    openWindow();
    EXPECT_EQ(layerChild("yesMenu"), nullptr);
    EXPECT_NE(layerChild("complete"), nullptr);
    tapNode(layerChild("yesDone"));
    EXPECT_EQ(dm->getDiamond(), 500);
}

TEST_F(UnitSceneTest, LockButtonStartsTheCountdownBeforeAnyAnswer) {
    // The clock stands still unless the test moves it, so the stored start time can be compared
    // exactly.
    WallClock::ScopedFixedClock clock(1'700'000'000.0);
    build();
    const Unit::Gauge& gauge = unit->getGauge();
    ASSERT_NE(gauge.lock, nullptr);
    EXPECT_TRUE(gauge.lock->isVisible());
    EXPECT_FALSE(gauge.countdown->isVisible());

    // Ready: the two pictures blink one second on, one second off.
    advance(0.4f);
    // Which half of the blink comes first does not matter: a full second later the pictures must
    // be in the other one. Sampling at 0.4 s keeps clear of the switch.
    const bool first = gauge.point1->isVisible();
    advance(1.0f);
    EXPECT_NE(gauge.point1->isVisible(), first);
    EXPECT_EQ(gauge.point2->isVisible(), gauge.point1->isVisible());

    // The tap alone starts the cool-down: time stored, button hidden, countdown at 300 s. The
    // count stays 0 until the bridge answers.
    tapNode(gauge.lock);
    EXPECT_EQ(commands->back(), "jindu");
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("CD", 0), 1'700'000'000);
    EXPECT_FALSE(gauge.lock->isVisible());
    EXPECT_TRUE(gauge.countdown->isVisible());
    EXPECT_FALSE(gauge.point1->isVisible());
    EXPECT_EQ(gauge.countdown->getString(), "05:00");
    tapNode(gauge.lock); // hidden during the cool-down
    EXPECT_EQ(std::count(commands->begin(), commands->end(), "jindu"), 1);
    // Sixty-one steps of one second take 05:00 down to 03:59. The fixed clock has not moved, so
    // the countdown in an open scene runs on frame time.
    advance(61.0f, 1.0f);
    EXPECT_EQ(gauge.countdown->getString(), "03:59");
    EXPECT_EQ(Nuvmanager::getInstance()->getVideoCount(), 0);

    // A scene built later in the cool-down picks it up from the stored time.
    clock.advance(100);
    // Only 61 s were stepped, but the clock moved 100 s from the stored start, so a timer near 100
    // shows that the new scene measures from the stored time. The gauge reference above belongs to
    // the old scene, hence the fresh getGauge() below.
    director()->replaceScene(Unit::scene());
    director()->step(0.0f);
    unit = static_cast<Unit*>(director()->getRunningScene());
    EXPECT_NEAR(unit->getVideoTimer(), 100.0f, 0.5f);
    EXPECT_TRUE(unit->getGauge().countdown->isVisible());
}

TEST_F(UnitSceneTest, TheFifthAnswerUnlocksCharacterOne) {
    setVideoCount(3);
    build();
    auto* bridge = Nuvmanager::getInstance();
    // The argument is 5 in both calls while the count goes from 3 to 4 to 5, so it is not the
    // count. Four of five answers fill the bar to 80 percent.
    bridge->JavaCallBack(5);
    EXPECT_FLOAT_EQ(unit->getGauge().bar->getPercentage(), 80.0f);
    EXPECT_EQ(dm->getUnitLv(1), 0);
    EXPECT_EQ(unit->getChildByTag(Unit::TAG_NOTICE_GO), nullptr);

    bridge->JavaCallBack(5);
    EXPECT_EQ(dm->getUnitLv(1), 1);
    EXPECT_FALSE(unit->getGauge().lock->isVisible());
    EXPECT_FALSE(unit->getGauge().background->isVisible());
    advance(1.0f);
    EXPECT_FALSE(unit->getGauge().lock->isVisible()); // the update leaves it alone now
    auto* goLabel = unit->getChildByTag(Unit::TAG_NOTICE_GO);
    ASSERT_NE(goLabel, nullptr);
    engine::Button* go = nullptr;
    // The tag alone does not single out the button, so each child is also checked for its type.
    for (Node* child : unit->getChildren()) {
        if (child->getTag() == Unit::TAG_NOTICE_LABEL && dynamic_cast<engine::Button*>(child) != nullptr) {
            go = static_cast<engine::Button*>(child);
        }
    }
    ASSERT_NE(go, nullptr);
    tapNode(go);
    EXPECT_FALSE(goLabel->isVisible());
    EXPECT_FALSE(go->isVisible());
    EXPECT_EQ(countSound("se/gacha.mp3"), 1u);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->getChildLayer()->getChildByName("yesMenu"), nullptr);
    EXPECT_NE(roster(Unit::TAG_NEW + 1), nullptr);
    EXPECT_NE(lvUpButton(1), nullptr);

    // A stray later answer changes nothing on screen.
    const std::size_t children = unit->getChildrenCount();
    bridge->JavaCallBack(5);
    EXPECT_EQ(unit->getChildrenCount(), children);

    // The hidden notice shares the window tag; the gacha window's no still finds its window.
    advance(0.5f);
    unit->showGachaWindow();
    Modal* gachaWindow = window();
    advance(0.5f);
    tapNode(gachaWindow->getChildLayer()->getChildByName("noMenu")->getChildren().front());
    // Read at once, with no frame stepped: closing removes the window in later frames, and the
    // pointer might not outlive it.
    EXPECT_FALSE(gachaWindow->getCloseOkFlg());
}

TEST_F(UnitSceneTest, AnAnswerWithoutTheSceneIsOwedOnTheNextVisit) {
    setVideoCount(4);
    // A plain scene is running, so there is no unit scene to act on the answer. The bridge still
    // counts it, and the character is unlocked once the next unit scene is built and run.
    runScene(engine::Scene::create());
    Nuvmanager::getInstance()->JavaCallBack(5);
    EXPECT_EQ(Nuvmanager::getInstance()->getVideoCount(), 5);
    EXPECT_EQ(dm->getUnitLv(1), 0);

    director()->replaceScene(Unit::scene());
    director()->step(0.0f);
    unit = static_cast<Unit*>(director()->getRunningScene());
    EXPECT_EQ(dm->getUnitLv(1), 1);
    EXPECT_EQ(unit->getGauge().lock, nullptr); // no gauge once the count is complete
    EXPECT_NE(unit->getChildByTag(Unit::TAG_NOTICE_GO), nullptr);
}

TEST_F(UnitSceneTest, ExperienceOfferAfterTwoGamesOnlyCloses) {
    dm->setMoviePlayNum(1);
    build();
    EXPECT_EQ(unit->getChildByTag(Unit::TAG_EXP_MOVIE_BTN), nullptr);

    // One game gives no button, two do. Each side of the limit gets its own scene, with the state
    // set before it is built.
    dm->setMoviePlayNum(2);
    dm->setExp(40);
    director()->replaceScene(Unit::scene());
    director()->step(0.0f);
    unit = static_cast<Unit*>(director()->getRunningScene());
    tapNode(unit->getChildByTag(Unit::TAG_EXP_MOVIE_BTN));
    ASSERT_NE(window(), nullptr);
    auto* layer = window()->getChildLayer();
    EXPECT_EQ(static_cast<Label*>(layer->getChildByName("offer"))->getString(),
              "+" + Utils::formatNumber(dm->getHighScore() / 2));
    advance(0.5f);
    tapNode(layer->getChildByName("receiveMenu")->getChildren().front());
    advance(0.5f);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(dm->getExp(), cpp_int(40));
}

} // namespace
