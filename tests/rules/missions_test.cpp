/*
 * Checks the mission chain, which two stored numbers drive: progress, the order of the first
 * mission not yet completed, and received, the order of the first one not yet paid. When they are
 * equal a mission is open; when progress is ahead, a reward waits and nothing further completes
 * until receiveMissionReward has paid it. checkMoveMission judges goals about a single merge from
 * the two records before it happens, while checkMission judges goals about counters, the board and
 * the score.
 */
#include "rules/support/Boards.h"
#include "state/BigInt.h"

#include <gtest/gtest.h>

#include <functional>

using testboards::freshState;
using testboards::lay;

namespace {

// Puts the chain at the mission of the given order, nothing waiting.
void goTo(DataManager& dm, int order) {
    dm.setMissionProgress(order);
    dm.setMissionReceived(order);
}

TEST(MissionChain, EveryOrderOnceAndTheKnownGoals) {
    auto dm = freshState();
    const auto list = dm->getMissionList();
    ASSERT_EQ(list.size(), 17u);
    // Entries are filed under their own order, so the list may come in any sequence. Seventeen
    // entries, all in range and none filed twice, mean that each order occurs once; -1 marks a
    // free place.
    std::vector<int> targets(17, -1);
    std::vector<int> types(17, -1);
    for (const Mission& m : list) {
        ASSERT_GE(m.order, 0);
        ASSERT_LT(m.order, 17);
        EXPECT_EQ(targets[m.order], -1) << "order " << m.order << " twice";
        targets[m.order] = m.target;
        types[m.order] = m.type;
    }
    EXPECT_EQ(types, (std::vector<int>{1, 5, 0, 1, 0, 2, 3, 4, 1, 0, 5, 4, 1, 0, 1, 0, 6}));
    EXPECT_EQ(targets,
              (std::vector<int>{150, 200, 250, 250, 300, 4, 4, 1, 450, 500, 500, 5, 650, 700, 900, 1000, 1}));
    EXPECT_EQ(dm->getMissionIconSuffix(), (std::vector<std::string>{"w", "e", "s", "s", "s", "m", "h"}));
}

// An order of -1 stands for no mission: nothing precedes the first, and 17 is one past the last
// order, 16.
TEST(MissionChain, CurrentAndPreviousOrNone) {
    auto dm = freshState();
    EXPECT_EQ(dm->getCurrentMission(), (Mission{1, 0, 150}));
    EXPECT_EQ(dm->getPrevMission().order, -1);
    goTo(*dm, 17);
    EXPECT_EQ(dm->getCurrentMission().order, -1);
    EXPECT_EQ(dm->getPrevMission(), (Mission{6, 16, 1}));
}

struct MoveCase {
    int order;
    CardStruct moving, target;
    bool completes;
    const char* why;
};

class MoveMission : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveMission, TestedOnTheRecordsBeforeTheMerge) {
    const MoveCase& c = GetParam();
    auto dm = freshState();
    goTo(*dm, c.order);
    EXPECT_EQ(dm->checkMoveMission(c.moving, c.target), c.completes) << c.why;
    // Completing moves progress on by one and leaves received behind; that gap is the waiting
    // reward.
    EXPECT_EQ(dm->getMissionProgress(), c.order + (c.completes ? 1 : 0));
    EXPECT_EQ(dm->isCurrentMissionComplete(), c.completes);
}

constexpr CardType W = CardType::WEAPON;
constexpr CardType S = CardType::SKILL;
constexpr CardType E = CardType::ENEMY;

INSTANTIATE_TEST_SUITE_P(
    Missions, MoveMission,
    ::testing::Values(MoveCase{2, {W, 4, 0}, {W, 4, 1}, true, "two level-4 weapons make attack 250"},
                      MoveCase{2, {W, 3, 0}, {W, 3, 1}, false, "two level-3 weapons make 200"},
                      MoveCase{2, {W, 9, 0}, {E, 9, 1}, false, "a defeat is no weapon goal"},
                      MoveCase{0, {W, 9, 0}, {E, 4, 1}, true, "enemy of 180 hit points"},
                      MoveCase{0, {W, 1, 0}, {E, 3, 1}, false, "enemy of 135 hit points"},
                      MoveCase{6, {W, 9, 0}, {S, 4, 1}, true, "absorbs a level-4 skill"},
                      MoveCase{6, {S, 4, 0}, {S, 4, 1}, false, "a skill merge absorbs nothing"},
                      MoveCase{6, {W, 9, 0}, {S, 3, 1}, false, "level 3 is short"},
                      MoveCase{1, {W, 4, 0}, {W, 4, 1}, false, "a move-count goal is not a move test"}));

// The bonus gives 4 x 50 + 50 = 250, so a pair that falls short without it now reaches the goal
// exactly.
TEST(MoveMission, UnitBonusCountsTowardsTheWeaponGoal) {
    auto dm = freshState();
    goTo(*dm, 2);
    dm->setUnitLv(0, 11); // +50
    EXPECT_TRUE(dm->checkMoveMission({W, 3, 0}, {W, 3, 1}));
}

TEST(CheckMission, EachGameCounterGoal) {
    struct Case {
        int order;
        std::function<void(DataManager&)> reach;
    };
    const Case cases[] = {
        {5, [](DataManager& dm) { dm.addCardStruct(1, CardType::SKILL, 4); }}, // skill panel of level 4
        {7, [](DataManager& dm) { dm.setUseSkillNum(1); }},                    // one skill
        {1, [](DataManager& dm) { dm.setMoveNum(200); }},                      // 200 moves
    };
    for (const Case& c : cases) {
        auto dm = freshState();
        goTo(*dm, c.order);
        lay(*dm, "s3");
        // With a level 3 skill on the board, 199 moves and no skill used, each of the three goals
        // is just one short, so the first check must fail.
        dm->setMoveNum(199);
        EXPECT_FALSE(dm->checkMission()) << "order " << c.order;
        c.reach(*dm);
        EXPECT_TRUE(dm->checkMission()) << "order " << c.order;
        EXPECT_EQ(dm->getMissionProgress(), c.order + 1);
        EXPECT_TRUE(dm->checkMission()) << "a waiting reward answers true";
        EXPECT_EQ(dm->getMissionProgress(), c.order + 1) << "and completes nothing more";
    }
}

// Equalling the best is enough: 9 + 1 matches the old 10. State 23 is needed to record that 10;
// with a high score of 0 the 9 would already pass.
TEST(CheckMission, HighScoreGoalIsReachingTheBest) {
    auto dm = freshState();
    dm->setTutorialState(23);
    goTo(*dm, 16);
    dm->addScore(10);
    dm->clearBoard();
    dm->addScore(9);
    EXPECT_FALSE(dm->checkMission());
    dm->addScore(1);
    EXPECT_TRUE(dm->checkMission());
}

// The first mission asks for a defeated enemy. A strong one lying on the board does not count,
// since only checkMoveMission can complete that goal.
TEST(CheckMission, MoveGoalsAreNotCheckedHere) {
    auto dm = freshState();
    lay(*dm, "w9 e9 s9");
    EXPECT_FALSE(dm->checkMission());
    EXPECT_EQ(dm->getMissionProgress(), 0);
}

TEST(MissionReward, WaitingRewardBlocksThenCatchesUp) {
    auto dm = freshState();
    goTo(*dm, 0);
    ASSERT_TRUE(dm->checkMoveMission({W, 9, 0}, {E, 4, 1}));
    // The next mission (200 moves) is already met while the reward waits.
    dm->setMoveNum(250);
    // While a reward waits this call answers false, whereas checkMission answers true, so the two
    // results cannot be read alike.
    EXPECT_FALSE(dm->checkMoveMission({W, 9, 0}, {E, 9, 1}));
    EXPECT_EQ(dm->getMissionProgress(), 1);

    EXPECT_TRUE(dm->receiveMissionReward());
    EXPECT_EQ(dm->getDiamond(), 15);
    EXPECT_EQ(dm->getMissionReceived(), 1);
    EXPECT_EQ(dm->getMissionProgress(), 1) << "paying checks nothing";
    // Paying and checking are separate steps: a goal met in the meantime is noticed by the next
    // check, so checkMission has to run again after a payment.
    EXPECT_TRUE(dm->checkMission()) << "the 200 moves are caught up";
    EXPECT_EQ(dm->getMissionProgress(), 2);

    EXPECT_TRUE(dm->receiveMissionReward());
    EXPECT_FALSE(dm->checkMission()) << "the weapon goal waits for a move";
    EXPECT_EQ(dm->getDiamond(), 30);
    EXPECT_EQ(dm->getMissionProgress(), 2);
    EXPECT_FALSE(dm->receiveMissionReward()) << "nothing waits";
    EXPECT_EQ(dm->getDiamond(), 30);
}

TEST(MissionProgressQuery, ValueAndGoal) {
    auto dm = freshState();
    goTo(*dm, 1);
    dm->setMoveNum(37);
    EXPECT_EQ(dm->getCurrentMissionProgress(), (MissionProgress{37, 200}));

    goTo(*dm, 2);
    // A goal about a single move has no running count and shows 0 of 1 until it is met.
    EXPECT_EQ(dm->getCurrentMissionProgress(), (MissionProgress{0, 1}));

    goTo(*dm, 5);
    lay(*dm, "s3 s2");
    EXPECT_EQ(dm->getCurrentMissionProgress(), (MissionProgress{3, 4}));

    // Reward waiting: the completed mission shows as full.
    dm->setMissionProgress(6);
    // With received 5 and progress 6 the answer is about mission 5 and reads 4 of 4, though the
    // best skill on the board is still level 3.
    EXPECT_EQ(dm->getCurrentMissionProgress(), (MissionProgress{4, 4}));
    dm->setMissionProgress(3);
    dm->setMissionReceived(2);
    EXPECT_EQ(dm->getCurrentMissionProgress(), (MissionProgress{1, 1}));
}

TEST(MissionChain, EndsWhenAllArePaid) {
    auto dm = freshState();
    dm->setTutorialState(23);
    goTo(*dm, 16);
    EXPECT_FALSE(dm->getMissionEndFlg());
    EXPECT_TRUE(dm->checkMission()); // score 0 >= high score 0
    // The end depends on received, not progress: here progress is already 17 while received is
    // still 16.
    EXPECT_FALSE(dm->getMissionEndFlg()) << "done but not paid";
    EXPECT_TRUE(dm->receiveMissionReward());
    EXPECT_TRUE(dm->getMissionEndFlg());
    EXPECT_FALSE(dm->checkMission());
    EXPECT_FALSE(dm->checkMoveMission({W, 99, 0}, {E, 99, 1}));
    EXPECT_EQ(dm->getMissionProgress(), 17);
    EXPECT_EQ(dm->getCurrentMissionProgress(), (MissionProgress{0, 1}));
}

TEST(MaxSkillLevel, OneWithoutSkills) {
    auto dm = freshState();
    lay(*dm, "w9 e9");
    // The level 9 weapon and enemy are passed over, and 1 is the answer when no skill is found.
    EXPECT_EQ(dm->getMaxSpLvFromBoard(), 1);
    lay(*dm, "s2 s5 s3");
    EXPECT_EQ(dm->getMaxSpLvFromBoard(), 5);
}

} // namespace
