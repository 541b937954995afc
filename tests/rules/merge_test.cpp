/*
 * Checks what one panel may do to another and what follows from it. Level formulas give hit
 * points, skill points and attack; isMovingGrid compares them to decide legality, mergeGrid
 * carries the move out and updates gauge, score, best levels and kill history, and
 * getBlinkCardGrids lists the panels that still have a legal move. The skill conversions change
 * enemies into other kinds without a merge. Most boards are laid from short strings, where a
 * letter gives the kind and a digit the level.
 */
#include "rules/support/Boards.h"
#include "state/BigInt.h"

#include <gtest/gtest.h>

using testboards::freshState;
using testboards::lay;

namespace {

TEST(PanelValues, HitPointsSkillPointsAttackAndGaugeGain) {
    auto dm = freshState();
    EXPECT_EQ(dm->getHp(3), 135);
    EXPECT_EQ(dm->getSp(2), 100);
    EXPECT_EQ(dm->getAttack(2), 100);
    // Each gain is 3.5 to the power of the level, rounded down: 12.25 gives 12 and 42.875 gives
    // 42.
    const int gains[] = {3, 12, 42, 150, 525, 1838};
    for (int lv = 1; lv <= 6; ++lv) {
        EXPECT_EQ(dm->getUpSkillPoint(lv), gains[lv - 1]) << "lv " << lv;
    }
    dm->setUnitLv(0, 3); // +10 on every weapon
    EXPECT_EQ(dm->getAttack(1), 60);
}

// getAttack is not a plain query: it also records the highest value it has returned, 250 here, and
// the later 100 does not lower it.
TEST(PanelValues, AttackRaisesTheBestAttackOnly) {
    auto dm = freshState();
    dm->getAttack(5);
    dm->getAttack(2);
    EXPECT_EQ(dm->getMaxAtk(), 250);
}

// Cell 0 holds the moving panel, cell 1 (its lower right) the target.
struct LegalityCase {
    const char* board;
    // Against an enemy, skill5 turns the attack into attack / 10 x 13 and skill6 turns the hit
    // points into hit points / 3 x 2, so 150 becomes 195 and 135 becomes 90.
    int skill5, skill6;
    bool legal;
    const char* why;
};

class Legality : public ::testing::TestWithParam<LegalityCase> {};

TEST_P(Legality, FollowsKindsLevelsAndBoosts) {
    const LegalityCase& c = GetParam();
    auto dm = freshState();
    lay(*dm, c.board);
    dm->setSkill5Num(c.skill5);
    dm->setSkill6Num(c.skill6);
    EXPECT_EQ(dm->isMovingGrid(0, 1), c.legal) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Merge, Legality,
    ::testing::Values(LegalityCase{"w2 w2", 0, 0, true, "equal weapons"},
                      LegalityCase{"w2 w3", 0, 0, false, "unequal weapons"},
                      LegalityCase{"w2 s2", 0, 0, true, "attack 100 takes SP 100"},
                      LegalityCase{"w2 s3", 0, 0, false, "attack 100 short of SP 150"},
                      LegalityCase{"w2 e2", 0, 0, true, "attack 100 beats HP 90"},
                      LegalityCase{"w2 e3", 0, 0, false, "attack 100 short of HP 135"},
                      LegalityCase{"w2 e3", 1, 0, false, "boosted 130 still short of 135"},
                      LegalityCase{"w3 e4", 1, 0, true, "boosted 195 beats HP 180"},
                      LegalityCase{"w3 e4", 0, 0, false, "150 short of 180 without the boost"},
                      LegalityCase{"w2 e3", 0, 1, true, "weakened enemy counts 90"},
                      LegalityCase{"s5 s5", 0, 0, true, "level 5 skills merge"},
                      LegalityCase{"s6 s6", 0, 0, false, "level 6 skills stay"},
                      LegalityCase{"s2 s3", 0, 0, false, "unequal skills"},
                      LegalityCase{"s1 w1", 0, 0, false, "skill onto weapon"},
                      LegalityCase{"s1 e1", 0, 0, false, "skill onto enemy"},
                      LegalityCase{"e1 w9", 0, 0, false, "enemies never move"},
                      LegalityCase{"w1 .", 0, 0, false, "an empty cell takes no move"}));

TEST(Legality, UnitBonusCountsAndTheBoostIsNotTheBestAttack) {
    auto dm = freshState();
    lay(*dm, "w1 e2");
    EXPECT_FALSE(dm->isMovingGrid(0, 1)); // 50 < 90
    dm->setUnitLv(0, 10);                 // +45
    EXPECT_TRUE(dm->isMovingGrid(0, 1));  // 95 >= 90
    dm->setSkill5Num(3);
    // Called for its side effect: the boosted attack is 95 / 10 x 13 = 117 in whole numbers, yet
    // the recorded best stays at the plain 95.
    dm->isMovingGrid(0, 1);
    EXPECT_EQ(dm->getMaxAtk(), 95);
}

TEST(Legality, BoostDividesBeforeItMultiplies) {
    auto dm = freshState();
    dm->setUnitLv(0, 2); // +5: attack 105 counts as 10 x 13 = 130, not 136
    // The enemy's 135 hit points lie between 130 and 136, so the answer shows which order of
    // arithmetic is used.
    lay(*dm, "w2 e3");
    dm->setSkill5Num(1);
    EXPECT_FALSE(dm->isMovingGrid(0, 1));
}

// The moving record takes over the target's cell and the target's record goes. A lookup of the
// emptied cell answers with gridNo -1.
TEST(MergeGrid, WeaponsMergeUpAndRaiseTheBestWeapon) {
    auto dm = freshState();
    lay(*dm, "w3 w3 e1");
    dm->mergeGrid(0, 1);
    EXPECT_EQ(dm->getBoard(), (std::vector<CardStruct>{{CardType::WEAPON, 4, 1}, {CardType::ENEMY, 1, 2}}));
    EXPECT_EQ(dm->getCurrentMaxBlueLv(), 4);
    EXPECT_EQ(dm->getCardStruct(0).gridNo, -1);
}

TEST(MergeGrid, MovingRecordKeepsItsPlaceInTheList) {
    auto dm = freshState();
    lay(*dm, "s1 w2 s2");
    dm->mergeGrid(1, 0);
    // Appending the mover anew would give 2, 0. List order matters because getBlinkCardGrids and
    // the conversions answer in it.
    EXPECT_EQ(testboards::cellsOf(dm->getBoard()), (std::vector<int>{0, 2}));
    EXPECT_EQ(dm->getCardStruct(0), (CardStruct{CardType::WEAPON, 2, 0}));
}

TEST(MergeGrid, SkillsMergeUpToSixAndRaiseTheBestSkill) {
    auto dm = freshState();
    lay(*dm, "s5 s5");
    dm->mergeGrid(0, 1);
    EXPECT_EQ(dm->getCardStruct(1), (CardStruct{CardType::SKILL, 6, 1}));
    EXPECT_EQ(dm->getCurrentMaxYellowLv(), 6);
}

// Skill 2 adds 12 and the weapon keeps its level; skill 6 would add 1838 more, so the gauge stops
// at its top of 1000.
TEST(MergeGrid, WeaponAbsorbsSkillIntoTheCappedGauge) {
    auto dm = freshState();
    lay(*dm, "w2 s2 w6 s6");
    dm->mergeGrid(0, 1);
    EXPECT_EQ(dm->getSkillGauge(), 12);
    EXPECT_EQ(dm->getCardStruct(1), (CardStruct{CardType::WEAPON, 2, 1}));
    dm->mergeGrid(2, 3);
    EXPECT_EQ(dm->getSkillGauge(), 1000);
    dm->subSkillGauge(1200);
    EXPECT_EQ(dm->getSkillGauge(), -200) << "spending has no floor";
}

// The score is a third of the enemy's hit points: 4 x 45 = 180 gives 60. The weapon moves in at
// its old level.
TEST(MergeGrid, DefeatScoresAndRecordsTheKill) {
    auto dm = freshState();
    dm->setTutorialState(23);
    lay(*dm, "w4 e4");
    dm->mergeGrid(0, 1);
    EXPECT_EQ(dm->getScore(), 60);
    EXPECT_EQ(dm->getTotalScore(), 60);
    EXPECT_EQ(dm->getHighScore(), 60);
    EXPECT_TRUE(dm->isHighScore());
    EXPECT_EQ(dm->getKillHistory(), (std::vector<int>{4}));
    EXPECT_EQ(dm->getCardStruct(1), (CardStruct{CardType::WEAPON, 4, 1}));
}

TEST(Score, HighScoreFollowsOnlyAfterTheTutorial) {
    auto dm = freshState();
    dm->setTutorialState(22);
    dm->addScore(500);
    EXPECT_EQ(dm->getHighScore(), 0);
    EXPECT_FALSE(dm->isHighScore());

    dm->setTutorialState(23);
    // Clearing sets the running score back to 0; without it the tutorial's 500 would make the new
    // high score 530.
    dm->clearBoard();
    dm->addScore(30);
    EXPECT_EQ(dm->getHighScore(), 30);
    EXPECT_TRUE(dm->isHighScore());
    dm->clearBoard();
    dm->addScore(10);
    EXPECT_EQ(dm->getHighScore(), 30);
    EXPECT_FALSE(dm->isHighScore()) << "a lower game does not raise the flag";
    EXPECT_EQ(dm->getTotalScore(), 540);
}

TEST(BlinkCardGrids, ListsMovablePanelsOnce) {
    auto dm = freshState();
    dm->setGrid(3);
    // w1 at 4 reaches the skill at 5; enemies and s6 never move; s1 and s2 have no equal skill beside them.
    lay(*dm, "e9 e9 e9 / e9 w1 s1 / e9 s6 s2");
    EXPECT_EQ(dm->getBlinkCardGrids(), (std::vector<int>{4}));
}

TEST(BlinkCardGrids, FollowsListOrderNotCellOrder) {
    auto dm = freshState();
    dm->setGrid(3);
    dm->addCardStruct(5, CardType::WEAPON, 1);
    dm->addCardStruct(4, CardType::WEAPON, 1);
    for (int cell : {0, 1, 2, 3, 6, 7, 8}) {
        dm->addCardStruct(cell, CardType::ENEMY, 9);
    }
    EXPECT_EQ(dm->getBlinkCardGrids(), (std::vector<int>{5, 4}));
}

TEST(BlinkCardGrids, EmptyWhenNoMoveIsLeft) {
    auto dm = freshState();
    dm->setGrid(3);
    // Enemies of 405 hit points stop attacks of 50, 100 and 150, the three weapons differ in
    // level, and level 6 skills merge no further.
    lay(*dm, "w1 e9 w2 / e9 w3 e9 / s6 e9 s6");
    EXPECT_TRUE(dm->getBlinkCardGrids().empty());
}

// Enemies are taken in list order and become weapons of level 1 whatever they were. Asking for
// more than are left converts what there is.
TEST(SkillConversions, RedToBlueStopsAtTheCount) {
    auto dm = freshState();
    lay(*dm, "w1 e2 s1 e3 e4");
    EXPECT_EQ(dm->changeRedToBlue(2), (std::vector<int>{1, 3}));
    EXPECT_EQ(dm->getCardStruct(3), (CardStruct{CardType::WEAPON, 1, 3}));
    EXPECT_EQ(dm->getCardStruct(4).type, CardType::ENEMY);
    EXPECT_EQ(dm->changeRedToBlue(3), (std::vector<int>{4}));
    EXPECT_TRUE(dm->getKillHistory().empty()) << "a conversion is no kill";
}

TEST(SkillConversions, RedToYellowTakesTheStrongestFirst) {
    auto dm = freshState();
    lay(*dm, "e1 e5 e2 e5 e3");
    dm->setCurrentMaxRedLv(5);
    // The two enemies at the best level, 5, come first. The third place goes to the level 1 enemy
    // at cell 0 and not to the level 3 one at cell 4, so the rest are not ranked by strength.
    EXPECT_EQ(dm->changeRedToYellow(3), (std::vector<int>{1, 3, 0}));
    EXPECT_EQ(dm->getCardStruct(1), (CardStruct{CardType::SKILL, 1, 1}));
    EXPECT_EQ(dm->countRed({0, 1, 2, 3, 4}), 2);
}

TEST(SkillConversions, RedToYellowByCells) {
    auto dm = freshState();
    lay(*dm, "e1 w1 e2 e3");
    EXPECT_EQ(dm->countRed({3, 1, 0}), 2);
    // Only enemies among the named cells change, and the answer follows the list, 0 then 3, not
    // the order asked for.
    EXPECT_EQ(dm->changeRedToYellow(std::vector<int>{3, 1, 0}), (std::vector<int>{0, 3}));
    EXPECT_EQ(dm->getCardStruct(1).type, CardType::WEAPON);
    EXPECT_EQ(dm->getCardStruct(2).type, CardType::ENEMY);
}

} // namespace
