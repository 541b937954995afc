#include "rules/PanelValues.h"
#include "rules/support/Boards.h"
#include "state/BigInt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using testboards::freshState;

namespace {

// Every unit at its last level: the strongest weapons the game can field.
std::unique_ptr<DataManager> strongestState() {
    auto dm = freshState();
    for (int unit = 0; unit < DataManager::UNIT_COUNT; ++unit) {
        dm->setUnitLv(unit, DataManager::UNIT_MAX_LV);
    }
    dm->setSkill5Num(1);
    dm->setSkill6Num(1);
    return dm;
}

TEST(LevelBounds, FollowTheRulesOfEachBoardSide) {
    const panel_values::LevelBounds five = panel_values::levelBounds(5);
    EXPECT_EQ(five.weapon, 25);
    EXPECT_EQ(five.skill, 6);
    // (50 × 25 + 7 × 500) / 10 × 13 = 6175 beats (45 × 205) / 3 × 2 = 6150, not 6180.
    EXPECT_EQ(five.killedEnemy, 205);
    EXPECT_EQ(five.enemy, 206);
    const panel_values::LevelBounds three = panel_values::levelBounds(3);
    EXPECT_EQ(three.weapon, 9);
    EXPECT_EQ(three.killedEnemy, 171);
    EXPECT_EQ(three.enemy, 172);
}

// The defeat bound is where the rules' own legality test turns.
TEST(LevelBounds, StrongestWeaponDefeatsTheLastKillableEnemyOnly) {
    const panel_values::LevelBounds b = panel_values::levelBounds(5);
    auto dm = strongestState();
    dm->addCardStruct(0, CardType::WEAPON, b.weapon);
    dm->addCardStruct(1, CardType::ENEMY, b.killedEnemy);
    EXPECT_TRUE(dm->isMovingGrid(0, 1));
    auto harder = strongestState();
    harder->addCardStruct(0, CardType::WEAPON, b.weapon);
    harder->addCardStruct(1, CardType::ENEMY, b.killedEnemy + 1);
    EXPECT_FALSE(harder->isMovingGrid(0, 1));
}

class AnyLevel : public ::testing::TestWithParam<int> {};

// At any level, even one no game reaches, each value is its rule computed wide and clamped
// into int (UBSan stops the sanitizer build at the first signed overflow), and none falls as
// the level rises: a higher panel is never weaker, cheaper or worth less.
TEST_P(AnyLevel, ValuesFollowTheRulesAndNeverFallAsTheLevelRises) {
    const int lv = GetParam();
    auto dm = strongestState();
    auto clamped = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    // Every unit at its last level.
    const long long bonus =
        DataManager::UNIT_COUNT * static_cast<long long>(panel_values::unitAttackBonusOf(DataManager::UNIT_MAX_LV));
    EXPECT_EQ(dm->getHp(lv), clamped(45LL * lv));
    EXPECT_EQ(dm->getSp(lv), clamped(50LL * lv));
    EXPECT_EQ(dm->getAttack(lv), clamped(50LL * lv + bonus));
    EXPECT_EQ(panel_values::nextLv(lv), lv == INT_MAX ? INT_MAX : lv + 1);
    // 300 × ⌈1.05^(lv − 1)⌉ and ⌊3.5^lv⌋: positive from level 1 on, never negative.
    EXPECT_GE(dm->getLvUpCost(lv), lv >= 1 ? 300 : 0);
    EXPECT_GE(dm->getUpSkillPoint(lv), lv >= 1 ? 3 : 0);
    if (lv > INT_MIN) {
        const int below = lv - 1;
        EXPECT_LE(dm->getHp(below), dm->getHp(lv));
        EXPECT_LE(dm->getSp(below), dm->getSp(lv));
        EXPECT_LE(dm->getAttack(below), dm->getAttack(lv));
        EXPECT_LE(dm->getLvUpCost(below), dm->getLvUpCost(lv));
        EXPECT_LE(dm->getUpSkillPoint(below), dm->getUpSkillPoint(lv));
    }

    // Panels of that level on the board: each merge does what its rule says.
    const CardType kinds[] = {CardType::WEAPON, CardType::WEAPON, CardType::SKILL, CardType::ENEMY};
    for (int cell = 0; cell < 4; ++cell) {
        dm->addCardStruct(cell, kinds[cell], lv);
    }
    for (const int blinking : dm->getBlinkCardGrids()) {
        EXPECT_TRUE(blinking >= 0 && blinking < 25) << blinking;
    }
    dm->mergeGrid(0, 1); // weapon onto weapon: one level up
    EXPECT_EQ(dm->getCardStruct(1).lv, panel_values::nextLv(lv));
    EXPECT_EQ(dm->getCardStruct(1).type, CardType::WEAPON);
    dm->mergeGrid(1, 2); // weapon onto skill: the gauge fills, to its top at most
    EXPECT_GE(dm->getSkillGauge(), lv >= 1 ? 3 : 0);
    EXPECT_LE(dm->getSkillGauge(), DataManager::SKILL_GAUGE_MAX);
    const cpp_int score = dm->getScore();
    dm->mergeGrid(2, 3); // weapon onto enemy: a third of its hit points
    EXPECT_EQ(dm->getScore(), score + dm->getHp(lv) / 3);
    dm->removeMaxLvKillHistory();
    // The next enemy is never below level 1.
    EXPECT_GE(dm->getEnemyLv(), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, AnyLevel,
                         ::testing::Values(INT_MIN, INT_MIN + 1, -1, 0, 1, 6, 566, 567, 100000, INT_MAX - 1,
                                           INT_MAX));

TEST(PanelValues, ClampIntoIntInsteadOfWrapping) {
    EXPECT_EQ(panel_values::hpOf(INT_MAX), INT_MAX);
    EXPECT_EQ(panel_values::hpOf(INT_MIN), INT_MIN);
    EXPECT_EQ(panel_values::weaponAttackOf(INT_MAX, 3500), INT_MAX);
    EXPECT_EQ(panel_values::boostedAttack(INT_MAX), INT_MAX);
    EXPECT_EQ(panel_values::nextLv(INT_MAX), INT_MAX);
    EXPECT_EQ(panel_values::fiveBelow(INT_MIN), 1);
    EXPECT_EQ(panel_values::fiveBelow(9), 4);
}

} // namespace
