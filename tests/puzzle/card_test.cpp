/*
 * Checks the panel node from three sides: how it looks for a given kind and level, what a merge
 * plays and shows, and how it behaves when its cell changes hands. The appearance tests build a
 * single panel from a stored record without a scene. The others lay a board, start a scene, send
 * drags between cell centres and step the clock, then compare panels, sounds and stored state.
 */
#include "support/BoardTest.h"

#include "engine/media/Label.h"

#include <gtest/gtest.h>

namespace {

using boardtest::BoardTest;
using boardtest::enemiesWith;

class CardTest : public BoardTest {
protected:
    // A panel for the record in cell 0, outside any scene.
    Card* panelFor(CardType type, int lv) {
        // Clearing first lets the table-driven tests use cell 0 again for every case.
        dm->clearBoard();
        dm->addCardStruct(0, type, lv);
        return Card::create(type, 0, Game::getCardSize(), 0.7f);
    }
    static engine::Label* number(Card* c) {
        return dynamic_cast<engine::Label*>(c->getChildByTag(Card::NUMBER));
    }
};

TEST_F(CardTest, BuildsItsPiecesByTag) {
    auto* c = panelFor(CardType::SKILL, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getContentSize(), engine::Size(140, 173));
    EXPECT_EQ(c->getOpacity(), 0) << "only the children show";
    EXPECT_FLOAT_EQ(c->getBaseScale(), 0.7f);
    for (int tag : {Card::HEXAGON, Card::SHADOW, Card::PICTURE, Card::SHADOW_TOP, Card::ICON, Card::NUMBER}) {
        auto* child = c->getChildByTag(tag);
        ASSERT_NE(child, nullptr) << tag;
        // A piece's tag is also its local z order, so changing a tag value changes which piece is
        // drawn on top.
        EXPECT_EQ(child->getLocalZOrder(), tag);
    }
    EXPECT_EQ(c->getChildByTag(Card::HEXAGON)->getColor(), engine::Color3B(77, 152, 154));
    EXPECT_EQ(c->getChildByTag(Card::SHADOW_TOP)->getColor(), engine::Color3B(26, 26, 26));
    EXPECT_EQ(number(c)->getString(), "100");
    EXPECT_TRUE(number(c)->getPosition().fuzzyEquals(engine::Vec2(115, 171.5f), 1e-3f));
}

TEST_F(CardTest, NumberColourAndPictureFollowTheLevel) {
    struct Case {
        CardType type;
        int lv;
        std::string text;
        int colour;
        std::string picture;
    };
    // Weapons and skills show 50 per level and enemies 45, so an enemy of level 29 shows 1305. The
    // colour index is (level - 1) modulo 20: level 20 gives 19 and level 21 starts again at 0. The
    // picture index is level - 1 until the last picture of the kind, 17 for weapons and 28 for
    // enemies.
    const std::vector<Case> cases = {
        {CardType::WEAPON, 1, "50", 0, "panel_weapon_00.png"},
        {CardType::WEAPON, 20, "1000", 19, "panel_weapon_17.png"},
        {CardType::WEAPON, 21, "1050", 0, "panel_weapon_17.png"},
        {CardType::SKILL, 6, "300", 5, "panel_skill_05.png"},
        {CardType::ENEMY, 29, "1305", 8, "panel_enemy_28.png"},
        {CardType::ENEMY, 40, "1800", 19, "panel_enemy_28.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto* panel = panelFor(c.type, c.lv);
        EXPECT_EQ(number(panel)->getString(), c.text);
        EXPECT_EQ(Card::labelColorIndex(c.lv), c.colour);
        EXPECT_EQ(number(panel)->getColor(), Card::labelColor(c.lv));
        EXPECT_EQ(Card::pictureName(c.type, c.lv), c.picture);
    }
    EXPECT_EQ(Card::labelColor(1), engine::Color3B(155, 157, 224));
    EXPECT_EQ(Card::labelColor(20), engine::Color3B(186, 184, 233));
}

TEST_F(CardTest, ActiveSkillsShowBoostedNumbersLarger) {
    dm->setUnitLv(0, 2); // every weapon gains 5 attack
    struct Case {
        CardType type;
        int lv;
        int skill5, skill6;
        std::string text;
        float scale;
    };
    // The division drops its remainder before the multiplication: 55 / 10 is 5, and 5 x 13 is 65,
    // not 71. Skill 5 changes weapons only and skill 6 enemies only; a skill panel keeps 50 at
    // normal size with both active.
    const std::vector<Case> cases = {
        {CardType::WEAPON, 1, 1, 0, "65", 1.5f},                                         // 55 / 10 x 13
        {CardType::WEAPON, 1, 0, 1, "55", 1.0f}, {CardType::ENEMY, 1, 0, 1, "30", 1.5f}, // 45 / 3 x 2
        {CardType::ENEMY, 1, 1, 0, "45", 1.0f},  {CardType::SKILL, 1, 1, 1, "50", 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto* panel = panelFor(c.type, c.lv);
        // The skills are switched on after the panel was built, so the new number can only come
        // from showLabel().
        dm->setSkill5Num(c.skill5);
        dm->setSkill6Num(c.skill6);
        panel->showLabel();
        EXPECT_EQ(number(panel)->getString(), c.text);
        EXPECT_FLOAT_EQ(number(panel)->getScale(), c.scale);
        // When the skill runs out the next refresh goes back to the plain value.
        dm->setSkill5Num(0);
        dm->setSkill6Num(0);
        panel->showLabel();
        EXPECT_FLOAT_EQ(number(panel)->getScale(), 1.0f);
    }
}

TEST_F(CardTest, MergeSoundAndEffectByKinds) {
    struct Case {
        CardType source, target;
        int sourceLv, targetLv;
        std::string sound;
        float effectSeconds;
    };
    // The levels matter as well as the kinds: two skill panels of level 5 play the maximum sound,
    // two of level 2 the ordinary one. The weapon of 100 beats the enemy of 90, and that effect is
    // the shortest.
    const std::vector<Case> cases = {
        {CardType::WEAPON, CardType::WEAPON, 1, 1, "se/panel_up.mp3", 0.5f},
        {CardType::SKILL, CardType::SKILL, 2, 2, "se/panel_up.mp3", 0.5f},
        {CardType::SKILL, CardType::SKILL, 5, 5, "se/panel_skill_max.mp3", 0.5f},
        {CardType::WEAPON, CardType::SKILL, 2, 2, "se/panel_skill.mp3", 0.5f},
        {CardType::WEAPON, CardType::ENEMY, 2, 2, "se/panel_dmg.mp3", 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        startGame(enemiesWith({{12, {c.source, c.sourceLv}}, {7, {c.target, c.targetLv}}}));
        // Sounds from starting the scene are dropped, so the list compared below holds only what
        // the drag played.
        sounds->clear();
        drag({at(12), at(7)});
        EXPECT_EQ(*sounds, (std::vector<std::string>{c.sound}));
        auto* effect = game->getChildByTag(Card::Z_EFFECT);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getLocalZOrder(), Card::Z_EFFECT);
        // The effect is looked for 0.05 s before and 0.05 s after its end: at 0.45 s and 0.55 s
        // for a length of 0.5 s.
        advance(c.effectSeconds - 0.05f);
        EXPECT_NE(game->getChildByTag(Card::Z_EFFECT), nullptr);
        advance(0.1f);
        EXPECT_EQ(game->getChildByTag(Card::Z_EFFECT), nullptr);
        engine::Director::resetInstance();
    }
}

TEST_F(CardTest, MergedTargetStopsStandingForItsCell) {
    // Nothing behind cell 2, so input is free 0.1 s after the merge, while the
    // old target panel still shrinks in cell 7 until 0.21 s.
    startGame(
        enemiesWith({{2, {CardType::WEAPON, 1}}, {7, {CardType::WEAPON, 1}}, {6, {CardType::WEAPON, 2}}}));
    // The pointer has to be taken before the drag, because card(7) returns another panel straight
    // after the merge.
    Card* target = card(7);
    // The extra reference keeps the panel readable after it leaves its parent; the release()
    // further down balances it.
    target->retain();
    drag({at(2), at(7)});
    EXPECT_EQ(target->getLocalZOrder(), Card::Z_MERGE_TARGET);
    EXPECT_NE(card(7), target) << "the source panel stands for the merged cell at once";
    EXPECT_EQ(card(7)->getGridNo(), 7);

    advance(0.12f);
    // Both conditions must hold at 0.12 s, input free and the old panel still on screen, or the
    // second drag would not exercise the overlap.
    ASSERT_FALSE(locked());
    ASSERT_NE(target->getParent(), nullptr);
    // A quick second drag onto the merged cell must not be taken by the leaving panel.
    drag({at(6), at(7)});
    advance(0.6f);
    EXPECT_EQ(target->getParent(), nullptr);
    target->release();
    expectBoardMatchesState();
}

TEST_F(CardTest, TutorialStepAdvancesOnItsRefusedDrag) {
    dm->setTutorialState(7);
    // The grid size is set before the board is laid and before at() is used, since this board has
    // nine cells.
    dm->setGrid(3);
    layBoard({{CardType::ENEMY, 2, 0},
              {CardType::WEAPON, 1, 1},
              {CardType::WEAPON, 1, 2},
              {CardType::ENEMY, 1, 3},
              {CardType::WEAPON, 1, 4},
              {CardType::SKILL, 1, 5},
              {CardType::ENEMY, 1, 6},
              {CardType::SKILL, 1, 7},
              {CardType::ENEMY, 1, 8}},
             1);
    game = Game::scene();
    runScene(game);
    director()->step(kFrame);
    const auto before = dm->getBoard();

    drag({at(2), at(1)}); // not this step's panel
    EXPECT_EQ(dm->getTutorialState(), 7);
    drag({at(1), at(0)}); // weapon 50 onto the enemy of 90: refused on purpose
    EXPECT_EQ(dm->getTutorialState(), 8);
    advance(0.3f);
    EXPECT_EQ(dm->getBoard(), before);
    // Two drags but one refusal sound: the drag from the wrong panel is ignored without a sound.
    EXPECT_EQ(countSound("se/panel_no.mp3"), 1u);
    // The other tests here use boards of 25 cells, so the size goes back to five.
    dm->setGrid(5);
}

} // namespace
