/*
 * Checks how a board is dealt, cleared and refilled, including the kind and level of panels
 * spawned in play. The tests build a fresh state, set a few fields, call one rule and read the
 * result back through getters. Where random draws decide the outcome, a ScopedSeed is held while
 * they happen, so the result can be repeated. The kill history links the parts: it steers enemy
 * levels, is emptied by a deal and outlives clearBoard. The last test joins merge, slide and spawn
 * into one whole move.
 */
#include "rules/RandomSource.h"
#include "rules/support/Boards.h"
#include "state/BigInt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using testboards::freshState;
using testboards::lay;

namespace {

std::map<CardType, int> countKinds(const std::vector<CardStruct>& board) {
    std::map<CardType, int> counts;
    for (const CardStruct& c : board) {
        ++counts[c.type];
    }
    return counts;
}

struct DealCase {
    int g, weapons, enemies, skills;
};

class Deal : public ::testing::TestWithParam<DealCase> {};

TEST_P(Deal, FillsEveryCellOnceWithLevelOnePanels) {
    const DealCase& c = GetParam();
    RandomSource::ScopedSeed seed(7);
    auto dm = freshState();
    dm->setGrid(c.g);
    dm->setContinueNum(2);
    // Left over from an earlier game, so that the zero checks at the end prove a reset and not
    // just an untouched fresh state.
    dm->addKillHistory(6);
    dm->addCardStruct(0, CardType::ENEMY, 6);
    dm->removeCardStruct(0); // board empty again, history kept

    dm->initBoard();
    const auto board = dm->getBoard();
    const int n = c.g * c.g;
    ASSERT_EQ(static_cast<int>(board.size()), n);
    // Once sorted, n cells that read 0, 1, 2 up to n - 1 leave no room for a gap, a duplicate or a
    // cell off the board.
    std::vector<int> cells = testboards::cellsOf(board);
    std::sort(cells.begin(), cells.end());
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(cells[i], i);
    }
    auto kinds = countKinds(board);
    EXPECT_EQ(kinds[CardType::WEAPON], c.weapons);
    EXPECT_EQ(kinds[CardType::ENEMY], c.enemies);
    EXPECT_EQ(kinds[CardType::SKILL], c.skills);
    // Index i is a place in the list, not a cell: in the 5 x 5 case places 0 to 8 hold weapons, 9
    // to 14 enemies and 15 to 24 skills.
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(board[i].lv, 1);
        const CardType expected = i < c.weapons               ? CardType::WEAPON
                                  : i < c.weapons + c.enemies ? CardType::ENEMY
                                                              : CardType::SKILL;
        EXPECT_EQ(board[i].type, expected) << "weapons, then enemies, then skills in the list";
    }
    EXPECT_EQ(dm->getContinueNum(), 0);
    EXPECT_TRUE(dm->getKillHistory().empty());
    EXPECT_EQ(dm->getMaxKillLv(), 0);
}

INSTANTIATE_TEST_SUITE_P(Board, Deal, ::testing::Values(DealCase{5, 9, 6, 10}, DealCase{3, 3, 2, 4}));

// Two panels are enough to make initBoard leave the board, the continue count and the kill history
// as they are, so a new deal needs an empty board first.
TEST(Deal, KeepsABoardInPlay) {
    auto dm = freshState();
    lay(*dm, "w3 e2");
    dm->setContinueNum(2);
    dm->addKillHistory(5);
    dm->initBoard();
    EXPECT_EQ(dm->getBoard().size(), 2u);
    EXPECT_EQ(dm->getContinueNum(), 2);
    EXPECT_EQ(dm->getKillHistory(), (std::vector<int>{5}));
}

TEST(Deal, SameSeedSameBoard) {
    auto deal = [](std::uint32_t s) {
        // The seed must be set before initBoard draws and lasts until the lambda returns, so each
        // call starts from its own seed.
        RandomSource::ScopedSeed seed(s);
        auto dm = freshState();
        dm->initBoard();
        return dm->getBoard();
    };
    EXPECT_EQ(deal(42), deal(42));
    EXPECT_NE(deal(42), deal(43));
}

TEST(Deal, TutorialBoardIsFixed) {
    auto dm = freshState();
    dm->setGrid(3);
    dm->setContinueNum(1);
    dm->addKillHistory(4);
    dm->initTutorialBoard();
    using T = CardType;
    const std::vector<CardStruct> expected = {
        {T::ENEMY, 2, 0}, {T::ENEMY, 1, 1}, {T::WEAPON, 1, 2}, {T::ENEMY, 1, 3}, {T::WEAPON, 1, 4},
        {T::SKILL, 1, 5}, {T::ENEMY, 1, 6}, {T::SKILL, 1, 7},  {T::ENEMY, 1, 8},
    };
    EXPECT_EQ(dm->getBoard(), expected);
    EXPECT_EQ(dm->getContinueNum(), 0);
    EXPECT_TRUE(dm->getKillHistory().empty());
    EXPECT_EQ(dm->getMaxKillLv(), 0);
}

TEST(ClearBoard, ResetsTheGameAndKeepsTheLifetimeFigures) {
    auto dm = freshState();
    // At state 23 addScore also raises the high score, which the check for 90 below relies on.
    dm->setTutorialState(23);
    lay(*dm, "w1 e1");
    dm->addKillHistory(3);
    dm->setMoveNum(12);
    dm->setUseSkillNum(2);
    dm->setTotalUseSkillNum(9);
    dm->addSkillGauge(400);
    dm->addScore(90);
    dm->setCurrentMaxBlueLv(4);
    dm->setCurrentMaxRedLv(5);
    dm->setCurrentMaxYellowLv(3);
    dm->setSkill5Num(2);
    dm->setSkill6Num(1);
    dm->setSkill8Num(1);
    dm->setContinueNum(2);
    dm->setDisplayedResult(true);

    dm->clearBoard();

    EXPECT_TRUE(dm->getBoard().empty());
    EXPECT_EQ(dm->getMoveNum(), 0);
    EXPECT_EQ(dm->getUseSkillNum(), 0);
    EXPECT_EQ(dm->getSkillGauge(), 0);
    EXPECT_EQ(dm->getScore(), 0);
    EXPECT_EQ(dm->getCurrentMaxBlueLv(), 1);
    EXPECT_EQ(dm->getCurrentMaxRedLv(), 1);
    EXPECT_EQ(dm->getCurrentMaxYellowLv(), 1);
    EXPECT_EQ(dm->getSkill5Num() + dm->getSkill6Num() + dm->getSkill8Num(), 0);
    EXPECT_FALSE(dm->isHighScore());
    EXPECT_FALSE(dm->isDisplayedResult());

    // The kill history and continue count survive here and are reset by initBoard, so a full
    // restart takes both calls.
    EXPECT_EQ(dm->getKillHistory(), (std::vector<int>{3}));
    EXPECT_EQ(dm->getContinueNum(), 2);
    EXPECT_EQ(dm->getMaxMoveNum(), 12);
    EXPECT_EQ(dm->getTotalUseSkillNum(), 9);
    EXPECT_EQ(dm->getHighScore(), 90);
    EXPECT_EQ(dm->getTotalScore(), 90);
}

// Draws many levels from a seeded source and counts them.
std::map<int, int> drawLevels(DataManager& dm, int draws) {
    RandomSource::ScopedSeed seed(2024);
    std::map<int, int> seen;
    for (int i = 0; i < draws; ++i) {
        ++seen[dm.getEnemyLv()];
    }
    return seen;
}

TEST(EnemyLevel, OneWithoutKills) {
    auto dm = freshState();
    EXPECT_EQ(drawLevels(*dm, 50), (std::map<int, int>{{1, 50}}));
}

// One candidate is the kill level plus 1 and three are the kill level minus 5, but at least 1: a
// kill at 3 gives 4 and 1, a kill at 9 gives 10 and 4.
TEST(EnemyLevel, OneAboveAKillOrThreeSharesOfTheLowLevel) {
    struct Case {
        std::vector<int> history;
        int low;
    };
    for (const Case& c : {Case{{3}, 1}, Case{{9}, 4}}) {
        auto dm = freshState();
        for (int lv : c.history) {
            dm->addKillHistory(lv);
        }
        const auto seen = drawLevels(*dm, 4000);
        // The at() calls below throw on a missing key, so the test stops here unless both levels
        // were drawn.
        ASSERT_EQ(seen.size(), 2u);
        const int high = c.history[0] + 1;
        // Candidates high, low, low, low: a quarter each way, within a wide margin.
        EXPECT_NEAR(seen.at(high), 1000, 150) << "history " << c.history[0];
        EXPECT_NEAR(seen.at(c.low), 3000, 150) << "history " << c.history[0];
    }
}

// Each entry equal to the best kill drops by 5, with 1 as the floor: both 9s become 4, 3 becomes
// 1, and 1 stays 1.
TEST(EnemyLevel, WeakeningAfterAContinue) {
    struct Case {
        std::vector<int> history, expected;
    };
    for (const Case& c : {Case{{4, 9, 9}, {4, 4, 4}}, Case{{2, 3}, {2, 1}}, Case{{1, 1}, {1, 1}}}) {
        auto dm = freshState();
        for (int lv : c.history) {
            dm->addKillHistory(lv);
        }
        // The best level is kept apart from the list: it stays 9 even when the history holds
        // nothing but 4s.
        const int best = dm->getMaxKillLv();
        dm->removeMaxLvKillHistory();
        EXPECT_EQ(dm->getKillHistory(), c.expected);
        EXPECT_EQ(dm->getMaxKillLv(), best);
    }
}

struct SpawnCase {
    int g;
    std::uint32_t r;
    CardType type;
};

class Spawn : public ::testing::TestWithParam<SpawnCase> {};

// The given r takes the place of a random draw. The cases sit on both sides of each boundary: on
// 25 cells 7 is a weapon and 8 an enemy, 20 an enemy and 21 a skill, and 25 wraps round to 0, a
// weapon again.
TEST_P(Spawn, KindComesFromTheValueModuloTheCells) {
    auto dm = freshState();
    dm->setGrid(GetParam().g);
    const CardStruct card = dm->addSpawnCard(3, GetParam().r);
    EXPECT_EQ(card.type, GetParam().type) << "r " << GetParam().r;
    EXPECT_EQ(card.lv, 1);
    EXPECT_EQ(dm->getCardStruct(3), card);
}

INSTANTIATE_TEST_SUITE_P(
    Board, Spawn,
    ::testing::Values(SpawnCase{5, 0, CardType::WEAPON}, SpawnCase{5, 7, CardType::WEAPON},
                      SpawnCase{5, 8, CardType::ENEMY}, SpawnCase{5, 20, CardType::ENEMY},
                      SpawnCase{5, 21, CardType::SKILL}, SpawnCase{5, 24, CardType::SKILL},
                      SpawnCase{5, 25, CardType::WEAPON},
                      SpawnCase{5, 0xFFFFFFFFu, CardType::ENEMY}, // mod 25 is 20
                      SpawnCase{3, 2, CardType::WEAPON}, SpawnCase{3, 3, CardType::ENEMY},
                      SpawnCase{3, 6, CardType::ENEMY}, SpawnCase{3, 7, CardType::SKILL}));

TEST(Spawn, EnemyTakesTheDrawnLevelAndRaisesTheBestEnemy) {
    RandomSource::ScopedSeed seed(5);
    auto dm = freshState();
    dm->addKillHistory(6); // candidates 7, 1, 1, 1
    int raised = 0;
    for (int i = 0; i < 40; ++i) {
        // The value 10 lies between 8 and 20 and so fixes the kind as enemy, while the level still
        // comes from the seeded source.
        const CardStruct card = dm->addSpawnCard(i, 10);
        ASSERT_EQ(card.type, CardType::ENEMY);
        ASSERT_TRUE(card.lv == 7 || card.lv == 1) << card.lv;
        raised = std::max(raised, card.lv);
    }
    EXPECT_EQ(raised, 7);
    EXPECT_EQ(dm->getCurrentMaxRedLv(), 7);
}

// A whole move on a dealt board: merge, slide the line behind, spawn at the edge.
TEST(Turn, SlideAndSpawnRestoreAFullBoard) {
    for (std::uint32_t s = 1; s <= 30; ++s) {
        RandomSource::ScopedSeed seed(s);
        auto dm = freshState();
        dm->setTutorialState(23);
        dm->initBoard();
        const auto movable = dm->getBlinkCardGrids();
        ASSERT_FALSE(movable.empty());
        const int from = movable.front();
        int to = -1;
        for (int q : dm->getMoveGrids(from)) {
            if (dm->isMovingGrid(from, q)) {
                to = q;
                break;
            }
        }
        ASSERT_GE(to, 0);
        dm->mergeGrid(from, to);
        int empty = from;
        int behind = dm->getFillInGrid(from, to);
        int slides = 0;
        // Each step pulls the panel behind into the hole, and the cell it left becomes the new
        // hole. The next cell must be worked out from the old pair, before empty changes, because
        // the two cells give the direction. The walk ends when the answer is off the board; empty
        // is then the cell to refill.
        while (behind >= 0 && behind < 25) {
            dm->moveGrid(behind, empty);
            const int next = dm->getFillInGrid(behind, empty);
            empty = behind;
            behind = next;
            ++slides;
        }
        dm->addSpawnCard(empty);
        const auto board = dm->getBoard();
        ASSERT_EQ(board.size(), 25u) << "seed " << s;
        std::set<int> cells;
        for (const CardStruct& c : board) {
            cells.insert(c.gridNo);
        }
        EXPECT_EQ(cells.size(), 25u) << "seed " << s << " slides " << slides;
        EXPECT_EQ(*cells.begin(), 0);
        EXPECT_EQ(*cells.rbegin(), 24);
    }
}

} // namespace
