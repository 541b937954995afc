/*
 * Plays turns on small boards laid from pictures and checks what each stage changes. turn::begin
 * does the counting before anything merges, turn::merge joins two cards and returns a Step, and
 * turn::slide turns one Step into the next until its spawn flag is set. Then turn::spawn fills the
 * emptied cell and turn::end judges the board. The last tests cover continues and the counting of
 * skill uses, which work on the same DataManager state.
 */
#include "rules/Continues.h"
#include "rules/RandomSource.h"
#include "rules/Skills.h"
#include "rules/Turn.h"
#include "rules/support/Boards.h"

#include <gtest/gtest.h>

using testboards::freshState;
using testboards::lay;

namespace {

// Weapons in column 2 of a 5 x 5 board, the rest enemies 9 that nothing merges
// with; a drag from the centre (12) up onto 7 leaves 12 empty, 17 and 22 slide up.
const char* kColumn =
    "e9 e9 w2 e9 e9 / e9 e9 w2 e9 e9 / e9 e9 w2 e9 e9 / e9 e9 w1 e9 e9 / e9 e9 w3 e9 e9";

TEST(Turn, BeginCountsTheMoveAndSpendsOneChargeOfEachBoost) {
    auto dm = freshState();
    lay(*dm, kColumn);
    dm->setSkill5Num(2);
    dm->setSkill6Num(1);
    const turn::Begun begun = turn::begin(*dm, 12, 7);
    EXPECT_EQ(dm->getMoveNum(), 1);
    EXPECT_EQ(begun.chargesSpent, 2);
    EXPECT_EQ(dm->getSkill5Num(), 1);
    EXPECT_EQ(dm->getSkill6Num(), 0);
    // Nothing merged yet: both records as they stood.
    EXPECT_EQ(begun.source.lv, 2);
    EXPECT_EQ(dm->getCardStruct(12).lv, 2);
    // The first call used up the only skill 6 charge, so just skill 5 has one left to spend. begin
    // left the board as it was, so the same drag can be given again.
    EXPECT_EQ(turn::begin(*dm, 12, 7).chargesSpent, 1);
}

// The first mission asks for an enemy of HP 150; the best kill only ever rises.
TEST(Turn, BeginSeesTheTargetBeforeTheMergeForTheBestKillAndTheMission) {
    auto dm = freshState();
    lay(*dm, "w5 e4 / e2");
    (void)turn::begin(*dm, 0, 1);
    // The level 4 enemy in cell 1 has HP 180, which becomes the best kill and also meets the
    // mission's 150.
    EXPECT_EQ(dm->getMaxKillHp(), 180);
    EXPECT_EQ(dm->getMissionProgress(), 1);
    dm->setMaxKillHp(500);
    (void)turn::begin(*dm, 0, 1);
    EXPECT_EQ(dm->getMaxKillHp(), 500);
}

TEST(Turn, TheChainSlidesOneCellAStepAndSpawnsIntoTheLastEmptiedCell) {
    auto dm = freshState();
    lay(*dm, kColumn);
    (void)turn::begin(*dm, 12, 7);
    turn::Step step = turn::merge(*dm, 12, 7);
    EXPECT_EQ(dm->getCardStruct(7).lv, 3);
    EXPECT_EQ(dm->getCardStruct(12).gridNo, -1);
    // Each pair is from and to: the card below moves up into the hole, so the hole travels 12, 17,
    // 22.
    const int expected[][2] = {{17, 12}, {22, 17}};
    for (const auto& slide : expected) {
        // A step with spawn set has no card to move, so the loop must not hand it to slide.
        ASSERT_FALSE(step.spawn);
        EXPECT_EQ(step.from, slide[0]);
        EXPECT_EQ(step.to, slide[1]);
        step = turn::slide(*dm, step);
    }
    ASSERT_TRUE(step.spawn);
    EXPECT_EQ(step.to, 22);
    EXPECT_EQ(dm->getCardStruct(12).lv, 1);
    EXPECT_EQ(dm->getCardStruct(17).lv, 3);
    EXPECT_EQ(turn::spawn(*dm, step.to).gridNo, 22);
    // merge took one card off the full board of 25 and spawn put one back.
    EXPECT_EQ(dm->getBoard().size(), 25u);
}

// A drag away from the edge has nothing behind it: the spawn comes into the source cell.
TEST(Turn, NothingBehindTheEmptiedCellSpawnsThereAtOnce) {
    auto dm = freshState();
    lay(*dm, kColumn);
    const turn::Step step = turn::merge(*dm, 2, 7);
    EXPECT_TRUE(step.spawn);
    EXPECT_EQ(step.to, 2);
}

struct EndCase {
    const char* board;
    int continuesUsed;
    bool movesLeft, resultNext;
};

class TurnEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(TurnEnd, DecidesBetweenTheHintTheOfferAndTheResult) {
    const EndCase& c = GetParam();
    auto dm = freshState();
    lay(*dm, c.board);
    dm->setContinueNum(c.continuesUsed);
    const turn::End end = turn::end(*dm);
    EXPECT_EQ(!end.mergeable.empty(), c.movesLeft);
    EXPECT_EQ(end.resultNext, c.resultNext);
}

// Three continues used do not matter while a merge is left. With no merge, two used still leave an
// offer, so neither flag is set; three are the limit and the result comes next.
INSTANTIATE_TEST_SUITE_P(Turn, TurnEnd,
                         ::testing::Values(EndCase{"w1 w1", 3, true, false}, EndCase{"w1 e9", 2, false, false},
                                           EndCase{"w1 e9", 3, false, true}));

TEST(Turn, EndRaisesTheBestAttackAndSeesAWaitingMission) {
    auto dm = freshState();
    lay(*dm, "w4 e9");
    // Progress 1 with nothing received yet is a mission met whose reward is still to be collected.
    dm->setMissionProgress(1);
    const turn::End end = turn::end(*dm);
    EXPECT_EQ(dm->getMaxAtk(), 200);
    EXPECT_TRUE(end.missionWaiting);
}

// The whole turn at once is the steps in order: the same seed gives the same state.
TEST(Turn, PlayIsTheStepsInOrder) {
    auto stepped = freshState();
    lay(*stepped, kColumn);
    auto played = freshState();
    // Copying the state gives both games the same start, and seeding each with 9 gives their
    // spawns the same draws, so a difference can only come from the steps.
    played->setState(stepped->state());
    {
        RandomSource::ScopedSeed seed(9);
        (void)turn::begin(*stepped, 12, 7);
        turn::Step step = turn::merge(*stepped, 12, 7);
        while (!step.spawn) {
            step = turn::slide(*stepped, step);
        }
        (void)turn::spawn(*stepped, step.to);
        (void)turn::end(*stepped);
    }
    {
        RandomSource::ScopedSeed seed(9);
        (void)turn::play(*played, 12, 7);
    }
    EXPECT_EQ(played->getBoard(), stepped->getBoard());
    const auto a = played->getSaveData();
    const auto b = stepped->getSaveData();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].value, b[i].value) << a[i].key;
    }
}

TEST(Continues, APriceThatTheDiamondsDoNotReachChangesNothing) {
    auto dm = freshState();
    dm->setDiamond(4);
    // The first continue costs 5, so 4 is refused and, further down, 20 becomes 15.
    EXPECT_FALSE(continues::payWithDiamonds(*dm));
    EXPECT_EQ(dm->getDiamond(), 4);
    dm->setDiamond(20);
    EXPECT_TRUE(continues::payWithDiamonds(*dm));
    EXPECT_EQ(dm->getDiamond(), 15);
    EXPECT_TRUE(continues::videoOffered(*dm));
    // Paying does not count the continue; take does, so the price rises to 10 and the video offer
    // ends only after this call.
    EXPECT_EQ(continues::take(*dm, false), continues::ENEMIES_FOR_DIAMONDS);
    EXPECT_FALSE(continues::videoOffered(*dm));
    EXPECT_EQ(continues::price(dm->getContinueNum()), 10);
    EXPECT_EQ(continues::take(*dm, true), continues::ENEMIES_FOR_VIDEO);
    EXPECT_EQ(continues::left(*dm), 1);
}

// Mission 12 of the chain (order 7) asks for one skill use.
TEST(Skills, AUseIsCountedAndCompletesTheMissionOfUses) {
    auto dm = freshState();
    dm->setMissionProgress(7);
    // With received equal to progress no reward is waiting, so the mission of order 7 is the open
    // one.
    dm->setMissionReceived(7);
    const skills::Counted counted = skills::count(*dm);
    EXPECT_TRUE(counted.missionWasOpen);
    EXPECT_TRUE(counted.missionMet);
    EXPECT_EQ(dm->getMissionProgress(), 8);
    EXPECT_EQ(dm->getTotalUseSkillNum(), 1);
    EXPECT_FALSE(skills::count(*dm).missionWasOpen);
}

} // namespace
