/*
 * Checks the mission banner on the board and the window that pays out a mission's reward. Two
 * counters in dm drive both: missions finished and rewards received. When they are equal the
 * current mission is under way, and when the first is ahead a reward is waiting. play sets them on
 * a board with a known skill panel and has showProgress rebuild the banner; the window comes from
 * showWindow, a tap on the banner or the end of a turn. Claiming the reward adds diamonds, raises
 * the received count and moves the banner on.
 */
#include "support/BoardTest.h"

#include "BuildConfig.h"
#include "engine/io/FileUtils.h"
#include "engine/media/Label.h"
#include "engine/media/nodes/ProgressTimer.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/Menu.h"
#include "puzzle/MissionDisplay.h"
#include "rules/RandomSource.h"
#include "text/TranslateManager.h"
#include "ui/Header.h"
#include "ui/Modal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using boardtest::BoardTest;
using boardtest::enemiesWith;

// The sixth mission of the chain asks for a skill panel of level 4.
constexpr int kSkillLevelMission = 5;

class MissionDisplayTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Expected headlines are read through tr from the same manager as the texts on screen, so
        // the tables and the language are set up before load().
        scenetest::useStringTables();
        dm->setLanguageType(0);
        TranslateManager::getInstance()->load();
    }

    // A game whose best skill panel has `skillLv`, with `received` rewards claimed
    // and `done` missions finished. Two weapons keep a move open, so no continue
    // offer covers the board.
    void play(int done, int received, int skillLv = 3) {
        startGame(enemiesWith(
            {{12, {CardType::SKILL, skillLv}}, {0, {CardType::WEAPON, 1}}, {5, {CardType::WEAPON, 1}}}));
        // The counters change after startGame has built the scene, so the banner is out of date
        // until showProgress rebuilds it.
        dm->setMissionProgress(done);
        dm->setMissionReceived(received);
        MissionDisplay::showProgress(game);
    }

    Modal* openWindow() {
        MissionDisplay::showWindow(game);
        // Waits out the pop-in before a test presses anything.
        advance(0.2f);
        return window();
    }

    Modal* window() const { return boardtest::newestWindow(game); }

    static std::string text(engine::Node* parent, int tag) {
        auto* label = parent != nullptr ? dynamic_cast<engine::Label*>(parent->getChildByTag(tag)) : nullptr;
        return label != nullptr ? label->getString() : "<none>";
    }
    // Looks inside the window's own layer, by name. Unlike text, it needs a modal that is not
    // null.
    static std::string named(Modal* modal, const char* name) {
        auto* label = dynamic_cast<engine::Label*>(modal->getChildLayer()->getChildByName(name));
        return label != nullptr ? label->getString() : "<none>";
    }
    static engine::Button* reward(Modal* modal) {
        return dynamic_cast<engine::Button*>(
            modal->getChildLayer()->getChildByName(MissionDisplay::REWARD_BUTTON));
    }
    static float percent(engine::Node* parent) {
        auto* bar = dynamic_cast<engine::ProgressTimer*>(parent->getChildByTag(MissionDisplay::TAG_BAR));
        // -1 lies outside the range of a percentage, so a missing bar cannot pass for an empty
        // one.
        return bar != nullptr ? bar->getPercentage() : -1.0f;
    }
    bool hasBanner() const {
        // Relies on the banner's tags forming one unbroken run from TAG_BANNER to TAG_SPARKLE. A
        // part with a tag outside that run would go unnoticed.
        for (int tag = MissionDisplay::TAG_BANNER; tag <= MissionDisplay::TAG_SPARKLE; ++tag) {
            if (game->getChildByTag(tag) != nullptr) {
                return true;
            }
        }
        return false;
    }

    void press(engine::Node* node) {
        // A failed assertion leaves only press; the calling test goes on with its next line.
        ASSERT_NE(node, nullptr);
        const auto size = node->getContentSize();
        tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }

    static std::string tr(const char* key) { return TranslateManager::getInstance()->getString(key); }
};

TEST_F(MissionDisplayTest, BannerShowsProgressOrComplete) {
    play(kSkillLevelMission, kSkillLevelMission);
    // The best skill panel has level 3 and the mission asks for 4, which gives 3/4 and a bar at 75
    // percent.
    EXPECT_EQ(text(game, MissionDisplay::TAG_COUNT), "3/4");
    EXPECT_FLOAT_EQ(percent(game), 75.0f);
    EXPECT_NE(game->getChildByTag(MissionDisplay::TAG_TEXT_PICTURE), nullptr);
    EXPECT_NE(game->getChildByTag(MissionDisplay::TAG_ICON), nullptr);

    // 6 missions finished against 5 rewards received makes the current one complete, although the
    // board still has only level 3.
    dm->setMissionProgress(kSkillLevelMission + 1);
    MissionDisplay::showProgress(game);
    EXPECT_EQ(text(game, MissionDisplay::TAG_COUNT), "COMPLETE");
    EXPECT_EQ(game->getChildByTag(MissionDisplay::TAG_TEXT_PICTURE), nullptr);
    int banners = 0;
    // getChildByTag returns a single node and would hide a leftover banner, so the children are
    // counted one by one.
    for (auto* child : game->getChildren()) {
        banners += child->getTag() == MissionDisplay::TAG_BANNER ? 1 : 0;
    }
    EXPECT_EQ(banners, 1) << "a rebuild replaces the banner";
}

TEST_F(MissionDisplayTest, TheSparkleJumpsAboutTheBanner) {
    play(kSkillLevelMission, kSkillLevelMission);
    auto* sparkle = game->getChildByTag(MissionDisplay::TAG_SPARKLE);
    ASSERT_NE(sparkle, nullptr);
    const float cx = game->getCenterX();
    const float cy = game->getCenterY();
    // Samples the position every 0.5 s. The band reaches 103 to either side of the centre, and
    // from 420 up to, but not including, 460 above it.
    for (int jump = 0; jump < 6; ++jump) {
        const auto at = sparkle->getPosition();
        EXPECT_GE(at.x, cx - 103);
        EXPECT_LE(at.x, cx + 103);
        EXPECT_GE(at.y, cy + 420);
        EXPECT_LT(at.y, cy + 460);
        advance(0.5f);
    }
    EXPECT_NEAR(sparkle->getScale(), 0.7f, 0.05f);
}

// With a seed the sparkle takes the same jumps in every run, so a replay redraws its band.
TEST_F(MissionDisplayTest, ASeededRunShowsTheSameSparkleJumps) {
    auto jumps = [this] {
        // The seed must stay in force through the whole loop, because the jumps made during
        // advance draw from it too.
        RandomSource::ScopedSeed seed(11);
        MissionDisplay::showProgress(game);
        auto* sparkle = game->getChildByTag(MissionDisplay::TAG_SPARKLE);
        std::vector<engine::Vec2> at;
        // Without a sparkle the list stays empty, and the size check after the first run reports
        // it.
        for (int jump = 0; sparkle != nullptr && jump < 5; ++jump) {
            at.push_back(sparkle->getPosition());
            advance(0.5f);
        }
        return at;
    };
    play(kSkillLevelMission, kSkillLevelMission);
    const std::vector<engine::Vec2> first = jumps();
    ASSERT_EQ(first.size(), 5u);
    // The second call rebuilds the banner with a new sparkle, which must pass through exactly the
    // same positions.
    EXPECT_EQ(jumps(), first);
}

TEST_F(MissionDisplayTest, AnUnfinishedMissionsWindowCanBeClosedButNotClaimed) {
    play(kSkillLevelMission, kSkillLevelMission);
    // Tapping the banner's first child opens the window here, in place of a direct call to
    // showWindow.
    press(game->getChildByTag(MissionDisplay::TAG_BANNER)->getChildren().front());
    EXPECT_EQ(countSound("se/click.mp3"), 1u);
    advance(0.2f);
    auto* modal = window();
    ASSERT_NE(modal, nullptr);
    EXPECT_NE(modal->getChildLayer()->getChildByTag(Modal::CLOSE_BUTTON_TAG), nullptr);
    EXPECT_EQ(named(modal, MissionDisplay::HEADLINE), tr("mission_description"));
    // The detail text must name the level asked for, whatever wording the string table puts around
    // it.
    EXPECT_NE(named(modal, MissionDisplay::DETAIL).find('4'), std::string::npos);
    EXPECT_EQ(text(modal->getChildLayer(), MissionDisplay::TAG_COUNT), "3/4");
    ASSERT_NE(reward(modal), nullptr);
    EXPECT_FALSE(reward(modal)->isEnabled());

    const int diamonds = dm->getDiamond();
    // Pressing the disabled button must leave the diamonds, the received count and the window as
    // they were.
    press(reward(modal));
    EXPECT_EQ(dm->getDiamond(), diamonds);
    EXPECT_EQ(dm->getMissionReceived(), kSkillLevelMission);
    EXPECT_TRUE(modal->getCloseOkFlg());
}

TEST_F(MissionDisplayTest, AFinishedMissionMustBeClaimedAndPaysFifteenDiamonds) {
    play(kSkillLevelMission + 1, kSkillLevelMission);
    dm->setDiamond(7);
    auto* modal = openWindow();
    ASSERT_NE(modal, nullptr);
    // With no close button and no closing tap, touch can end this window only through the reward.
    EXPECT_EQ(modal->getChildLayer()->getChildByTag(Modal::CLOSE_BUTTON_TAG), nullptr);
    EXPECT_FALSE(modal->getTapClose());
    EXPECT_EQ(named(modal, MissionDisplay::HEADLINE), tr("mission_complete"));
    EXPECT_EQ(text(modal->getChildLayer(), MissionDisplay::TAG_COUNT), "COMPLETE");
    EXPECT_EQ(countSound("se/mission_conp.mp3"), 1u);
    EXPECT_NE(game->getChildByTag(Header::TAG_DIAMOND), nullptr);

    press(reward(modal));
    // 7 + 15 = 22.
    EXPECT_EQ(dm->getDiamond(), 22);
    EXPECT_EQ(dm->getMissionReceived(), kSkillLevelMission + 1);
    EXPECT_EQ(countSound("se/diamond.mp3"), 1u);
    EXPECT_EQ(countSound("se/click.mp3"), 0u);
    // Closing has begun, but the window is still there while it shrinks, which makes the second
    // press below possible.
    EXPECT_FALSE(modal->getCloseOkFlg());
    EXPECT_NE(text(game, MissionDisplay::TAG_COUNT), "COMPLETE") << "the banner moved on";

    // A second tap while the window shrinks pays nothing more.
    press(reward(modal));
    EXPECT_EQ(dm->getDiamond(), 22);
    advance(0.4f);
    EXPECT_EQ(window(), nullptr);
}

TEST_F(MissionDisplayTest, AMoveThatFinishesTheMissionOpensItsWindowWhenTheTurnEnds) {
    startGame(enemiesWith({{12, {CardType::SKILL, 3}},
                           {7, {CardType::SKILL, 3}},
                           {0, {CardType::WEAPON, 1}},
                           {5, {CardType::WEAPON, 1}}}));
    dm->setMissionProgress(kSkillLevelMission);
    dm->setMissionReceived(kSkillLevelMission);
    MissionDisplay::showProgress(game);
    ASSERT_EQ(window(), nullptr);

    // 17 and 22 follow the merged panel and the turn ends after 0.3 s. The test never calls
    // showWindow, so the window must come from the end of the turn.
    drag({at(12), at(7)}); // two skill panels of level 3 make one of level 4
    advance(0.5f);
    ASSERT_TRUE(dm->isCurrentMissionComplete());
    auto* modal = window();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->getChildLayer()->getChildByTag(Modal::CLOSE_BUTTON_TAG), nullptr);
    EXPECT_EQ(named(modal, MissionDisplay::HEADLINE), tr("mission_complete"));
    EXPECT_EQ(text(game, MissionDisplay::TAG_COUNT), "COMPLETE");
    EXPECT_FALSE(game->getChildByTag(Game::TAG_LOCK) != nullptr) << "the turn is over";

    // The back key may close it unclaimed; the next turn's end opens it again.
    advance(0.2f);
    director()->injectKeyReleased(engine::KeyCode::Back);
    EXPECT_FALSE(modal->getCloseOkFlg());
    advance(0.4f);
    EXPECT_EQ(window(), nullptr);
    // The first turn moved only the middle column, so the two weapons are still in 0 and 5.
    // Nothing lies behind 0, and this turn needs just 0.1 s for the spawn.
    drag({at(0), at(5)});
    advance(0.5f);
    auto* again = window();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(named(again, MissionDisplay::HEADLINE), tr("mission_complete"));
    EXPECT_EQ(dm->getMissionReceived(), kSkillLevelMission) << "still waiting to be claimed";
}

TEST_F(MissionDisplayTest, ANextMissionAlreadyDoneOpensItsWindowAtOnce) {
    // Five missions are finished and four rewards received, so the fifth awaits its claim while
    // the level 4 panel already satisfies the sixth.
    play(kSkillLevelMission, kSkillLevelMission - 1, 4);
    auto* first = openWindow();
    press(reward(first));
    EXPECT_EQ(dm->getMissionReceived(), kSkillLevelMission);
    EXPECT_TRUE(dm->isCurrentMissionComplete());
    // The claimed window may still be shrinking, so window() has to pick the newest one.
    auto* next = window();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_EQ(named(next, MissionDisplay::HEADLINE), tr("mission_complete"));
    // The banner was rebuilt before the next mission was checked: it counts, until the turn's end.
    EXPECT_EQ(text(game, MissionDisplay::TAG_COUNT), "4/4");
}

TEST_F(MissionDisplayTest, AfterTheLastRewardNoBannerAndNoWindow) {
    // One reward is still unclaimed, so the banner is expected to stand.
    play(DataManager::MISSION_COUNT, DataManager::MISSION_COUNT - 1);
    ASSERT_TRUE(hasBanner());
    press(reward(openWindow()));
    EXPECT_TRUE(dm->getMissionEndFlg());
    EXPECT_FALSE(hasBanner());
    advance(0.4f);
    // Once the chain is over both calls must do nothing. The 0.4 s before them lets the last
    // window disappear, so one found afterwards would be new.
    MissionDisplay::showProgress(game);
    MissionDisplay::showWindow(game);
    EXPECT_FALSE(hasBanner());
    EXPECT_EQ(window(), nullptr);
}

} // namespace
