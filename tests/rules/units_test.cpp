/*
 * Checks the units' side of DataManager on fresh states: attack bonus, level-up price, the draw
 * for locked units, the three slots and the pictures. A unit's level ties most of this together: 0
 * is a locked unit, a draw raises it to 1, and levels 50 and 100 earn pictures. Seeded scopes make
 * the draws repeat.
 */
#include "rules/RandomSource.h"
#include "rules/support/Boards.h"
#include "state/BigInt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using testboards::freshState;

namespace {

TEST(UnitAttackBonus, ByLevel) {
    // Each level above the first adds 5, so 99 gives 98 times 5, or 490, while 100 gives 500 and
    // not 495. Level 0 gives 0 and not a negative bonus.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 5}, {50, 245}, {99, 490}, {100, 500}};
    for (auto [lv, bonus] : cases) {
        auto dm = freshState();
        dm->setUnitLv(4, lv);
        EXPECT_EQ(dm->getUnitAttackBonus(4), bonus) << "lv " << lv;
    }
}

TEST(UnitAttackBonus, AllUnitsAddToEveryWeapon) {
    auto dm = freshState();
    dm->setUnitLv(0, 10);
    dm->setUnitLv(3, 100);
    EXPECT_EQ(dm->getAllUnitAttackBonus(), 545);
    // 45 from level 10 plus 500 from level 100, on top of the level 1 weapon's own 50.
    EXPECT_EQ(dm->getAttack(1), 595);
    EXPECT_EQ(dm->getUnitNum(), 2);
}

TEST(LvUpCost, ThreeHundredTimesTheRoundedUpPower) {
    // The power is rounded up before the multiplication, so prices climb in whole steps of 300:
    // levels 2 and 15 both cost 600, and 16 jumps to 900.
    const std::pair<int, int> cases[] = {{1, 300},   {2, 600},   {15, 600},  {16, 900},   {23, 900},
                                         {24, 1200}, {30, 1500}, {50, 3300}, {75, 11100}, {99, 36000}};
    auto dm = freshState();
    for (auto [lv, cost] : cases) {
        EXPECT_EQ(dm->getLvUpCost(lv), cost) << "lv " << lv;
    }
}

TEST(Gacha, DrawsEachLockedUnitButTheVideoUnitOnce) {
    RandomSource::ScopedSeed seed(11);
    auto dm = freshState();
    EXPECT_EQ(dm->getGachaRestNum(), 5);
    dm->baigeigetUnitGacha();
    EXPECT_EQ(dm->getUnitLv(1), 1);
    EXPECT_EQ(dm->getGachaRestNum(), 5) << "the video unit is not in the draw";

    // Five draws must fill this set with five different units; a repeat would leave it short.
    std::set<int> drawn;
    for (int i = 0; i < 5; ++i) {
        const int unit = dm->getUnitGacha();
        EXPECT_EQ(dm->getUnitLv(unit), 1);
        drawn.insert(unit);
        EXPECT_EQ(dm->getGachaRestNum(), 4 - i);
    }
    EXPECT_EQ(drawn, (std::set<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(dm->getUnitGacha(), -1);
    EXPECT_EQ(dm->getUnitNum(), 7);
}

TEST(Gacha, EveryCandidateCanComeFirst) {
    std::set<int> first;
    // The seeds are fixed, so the outcome does not change from run to run; a fresh state per seed
    // keeps all five candidates in the draw.
    for (std::uint32_t s = 0; s < 200; ++s) {
        RandomSource::ScopedSeed seed(s);
        auto dm = freshState();
        first.insert(dm->getUnitGacha());
    }
    EXPECT_EQ(first, (std::set<int>{2, 3, 4, 5, 6}));
}

TEST(Gacha, VideoRewardKeepsALevelAlreadyEarned) {
    auto dm = freshState();
    EXPECT_EQ(dm->baigeigetUnitGacha(), 1);
    dm->setUnitLv(1, 30);
    EXPECT_EQ(dm->baigeigetUnitGacha(), 1);
    EXPECT_EQ(dm->getUnitLv(1), 30);
}

// The draw costs 100: exactly 100 pays, 99 changes nothing.
TEST(Gacha, PaysThePriceOnlyWhenTheDiamondsReach) {
    auto dm = freshState();
    dm->setDiamond(99);
    EXPECT_FALSE(dm->payForDraw());
    EXPECT_EQ(dm->getDiamond(), 99);
    dm->setDiamond(100);
    EXPECT_TRUE(dm->payForDraw());
    EXPECT_EQ(dm->getDiamond(), 0);
}

TEST(Slots, FillFirstEmptyAndCount) {
    auto dm = freshState();
    EXPECT_EQ(dm->getSelectedUnitNum(), 1);
    EXPECT_TRUE(dm->isSelectedUnit(0));
    EXPECT_FALSE(dm->isSelectedUnit(-1)) << "an empty slot holds no unit";
    dm->addUnit(3);
    dm->addUnit(5);
    dm->addUnit(6); // all taken
    EXPECT_EQ(dm->getUnitSlot(1), 3);
    EXPECT_EQ(dm->getUnitSlot(2), 5);
    EXPECT_FALSE(dm->isSelectedUnit(6));
    dm->removeUnit(0);
    EXPECT_EQ(dm->getSelectedUnitNum(), 2);
    // Units 3 and 5 keep slots 1 and 2, so 6 goes into the freed slot 0.
    dm->addUnit(6);
    EXPECT_EQ(dm->getUnitSlot(0), 6);
}

TEST(UnitPictures, EarnedAtFiftyAndHundred) {
    auto dm = freshState();
    dm->setUnitLv(2, 50);
    EXPECT_EQ(dm->getUnitImageType(2), 1);
    dm->changeUnitImageType(2);
    EXPECT_EQ(dm->getUnitImageType(2), 0);
    dm->setUnitLv(2, 51);
    EXPECT_EQ(dm->getUnitImageType(2), 0) << "only the step to 50 sets it";
    dm->setUnitLv(2, 100);
    EXPECT_EQ(dm->getUnitImageType(2), 2);
}

TEST(UnitPictures, SwitchCyclesThroughThoseEarned) {
    struct Case {
        int lv, from, to;
    };
    // Picture 2 needs level 100, so at 99 the switch goes from 1 back to 0. At 100 the cycle is 0,
    // 1, 2, 0, and at 49 nothing is earned and it stays at 0.
    for (const Case& c : {Case{50, 1, 0}, Case{50, 0, 1}, Case{99, 1, 0}, Case{100, 1, 2}, Case{100, 2, 0},
                          Case{100, 0, 1}, Case{49, 0, 0}}) {
        auto dm = freshState();
        dm->setUnitLv(5, c.lv);
        // Reach the starting picture by switching from the one the level gave.
        for (int guard = 0; dm->getUnitImageType(5) != c.from && guard < 3; ++guard) {
            dm->changeUnitImageType(5);
        }
        // Three switches cover the whole cycle, so a starting picture not reached by then stops
        // the test here.
        ASSERT_EQ(dm->getUnitImageType(5), c.from);
        dm->changeUnitImageType(5);
        EXPECT_EQ(dm->getUnitImageType(5), c.to) << "lv " << c.lv << " from " << c.from;
    }
}

} // namespace
