#include "rules/PanelValues.h"
#include "rules/support/Boards.h"
#include "state/BigInt.h"

#include <gtest/gtest.h>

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

// Levels no game reaches still give an answer: nothing throws, nothing overflows (UBSan
// stops the sanitizer build at the first signed overflow).
TEST_P(AnyLevel, EveryRuleComputationAnswers) {
    const int lv = GetParam();
    auto dm = strongestState();
    const int hp = dm->getHp(lv);
    EXPECT_EQ(hp > 0, lv > 0);
    EXPECT_EQ(dm->getSp(lv) > 0, lv > 0);
    EXPECT_NO_THROW(dm->getAttack(lv));
    EXPECT_NO_THROW(dm->getLvUpCost(lv));
    cpp_int gain;
    EXPECT_NO_THROW(gain = dm->getUpSkillPoint(lv));
    EXPECT_GE(gain, 0);

    // Weapon, skill and enemy panels of that level around weapons of that level.
    const CardType kinds[] = {CardType::WEAPON, CardType::WEAPON, CardType::SKILL, CardType::ENEMY,
                              CardType::WEAPON, CardType::SKILL,  CardType::ENEMY, CardType::WEAPON,
                              CardType::SKILL,  CardType::ENEMY};
    for (int cell = 0; cell < 10; ++cell) {
        dm->addCardStruct(cell, kinds[cell], lv);
    }
    EXPECT_NO_THROW(dm->getBlinkCardGrids());
    for (const int target : dm->getMoveGrids(0)) {
        dm->isMovingGrid(0, target);
    }
    dm->checkMoveMission(dm->getCardStruct(0), dm->getCardStruct(1));
    EXPECT_NO_THROW(dm->mergeGrid(0, 1)); // weapon onto weapon
    EXPECT_NO_THROW(dm->mergeGrid(1, 2)); // weapon onto skill
    EXPECT_LE(dm->getSkillGauge(), DataManager::SKILL_GAUGE_MAX);
    dm->mergeGrid(2, 3); // weapon onto enemy: a kill of that level
    EXPECT_NO_THROW(dm->addScore(dm->getHp(lv) / 3));
    const int spawned = dm->getEnemyLv();
    EXPECT_GE(spawned, 1);
    dm->removeMaxLvKillHistory();
    EXPECT_NO_THROW(dm->addSpawnCard(0, 20u));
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
