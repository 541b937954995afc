/*
 * Checks that the numbers in a rules::Tuning are the ones the rules compute with. One test
 * compares the defaults with the mission table. The other installs changed numbers through
 * ScopedTuning, drives a DataManager created while they apply, then reads the defaults again once
 * the scope has closed.
 */
#include "rules/RandomSource.h"
#include "rules/Tuning.h"
#include "rules/support/Boards.h"
#include "state/BigInt.h"

#include <gtest/gtest.h>

using testboards::freshState;

namespace {

// The defaults are the game's numbers: the mission table's own targets.
TEST(Tuning, DefaultMissionTargetsAreTheTables) {
    const rules::Tuning defaults;
    for (const Mission& m : DataManager::MISSION_LIST) {
        // The targets are indexed by a mission's order, not by its place in MISSION_LIST.
        EXPECT_EQ(defaults.missionTargets.at(static_cast<std::size_t>(m.order)), m.target)
            << "order " << m.order;
    }
}

// Every tuned number reaches the rule that reads it, and the game's numbers come back after.
TEST(Tuning, ReplacedNumbersReachTheRules) {
    rules::Tuning numbers;
    numbers.levelUpBase = 100;
    numbers.levelUpGrowth = 2.0;
    numbers.unitAttackPerLevel = 7;
    numbers.unitAttackAtMax = 900;
    numbers.skillGaugeBase = 2.0;
    numbers.missionReward = 40;
    numbers.missionTargets[0] = 90;
    numbers.spawnWeaponShare = 1.0;
    numbers.spawnEnemyShare = 0.0;
    {
        rules::ScopedTuning scoped(numbers);
        auto dm = freshState();
        // 100 times 2.0 squared: level 3 counts two growth steps.
        EXPECT_EQ(dm->getLvUpCost(3), 400);
        dm->setUnitLv(2, 11);
        dm->setUnitLv(3, DataManager::UNIT_MAX_LV);
        // Ten levels above the first at 7 each, plus 900 at the maximum level.
        EXPECT_EQ(dm->getAllUnitAttackBonus(), 970);
        EXPECT_EQ(dm->getUpSkillPoint(3), 8);
        EXPECT_EQ(dm->getCurrentMission().target, 90);
        EXPECT_EQ(dm->getMissionList().at(5).target, 90); // the table holds order 0 sixth
        dm->setMissionProgress(1);
        ASSERT_TRUE(dm->receiveMissionReward());
        EXPECT_EQ(dm->getDiamond(), 40);
        RandomSource::ScopedSeed seed(3);
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(dm->addSpawnCard(0).type, CardType::WEAPON);
            // Empties cell 0 so that the next round spawns into it again.
            dm->removeCardStruct(0);
        }
    }
    auto dm = freshState();
    EXPECT_EQ(dm->getLvUpCost(3), 600);
    EXPECT_EQ(dm->getCurrentMission().target, 150);
}

} // namespace
