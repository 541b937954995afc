/*
 * Checks the rules for which cells touch, which cell moves up behind a moving panel, and how the
 * list of panel records and the kill history change. Cell numbers run row by row across a board of
 * hexagons. The geometry tests compute the expected answers separately through cube coordinates
 * and compare them for every pair of cells on both board sizes, while the tables pin down chosen
 * cells and the order of results. The record tests apply one change after another to the same
 * state, so their steps depend on order.
 */
#include "rules/support/Boards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using testboards::freshState;
using testboards::lay;

namespace {

// Cube coordinates of a cell in the layout where odd columns sit half a cell lower.
struct Cube {
    // The three always add up to zero, so y follows from the other two.
    int x, y, z;
};

// Every two columns to the right lower z by one, which undoes the half-cell shift. On a board of
// width 5, cell 6 (column 1, row 1) gives x 1, z 1 and cell 12 (column 2, row 2) gives x 2, z 1.
Cube cubeOf(int cell, int g) {
    const int col = cell % g;
    const int row = cell / g;
    const int x = col;
    const int z = row - (col - (col & 1)) / 2;
    return {x, -x - z, z};
}

// A step to a touching cell changes two coordinates by one each, hence the half. From 6 to 12 the
// differences are 1, 1 and 0, so the distance is 1.
int hexDistance(int a, int b, int g) {
    const Cube p = cubeOf(a, g);
    const Cube q = cubeOf(b, g);
    return (std::abs(p.x - q.x) + std::abs(p.y - q.y) + std::abs(p.z - q.z)) / 2;
}

struct NeighbourCase {
    int g;
    int cell;
    std::vector<int> expected;
};

class Neighbours : public ::testing::TestWithParam<NeighbourCase> {};

// The order is up, down, upper left, upper right, lower left, lower right, with cells off the
// board left out. The comparison includes this order.
TEST_P(Neighbours, ListsTouchingCellsInRuleOrder) {
    auto dm = freshState();
    dm->setGrid(GetParam().g);
    EXPECT_EQ(dm->getMoveGrids(GetParam().cell), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Board, Neighbours,
                         ::testing::Values(NeighbourCase{5, 0, {5, 1}},                 // top-left corner
                                           NeighbourCase{5, 6, {1, 11, 5, 7, 10, 12}},  // odd column
                                           NeighbourCase{5, 12, {7, 17, 6, 8, 11, 13}}, // even column
                                           NeighbourCase{5, 24, {19, 18, 23}},          // last column
                                           NeighbourCase{5, 4, {9, 3}},                 // top-right corner
                                           NeighbourCase{5, 21, {16, 20, 22}},          // odd, bottom row
                                           NeighbourCase{3, 4, {1, 7, 3, 5, 6, 8}}));   // tutorial board

// Checks the tables against hexagon geometry itself, on both board sizes.
TEST(BoardGeometry, NeighboursAndStepsAgreeWithHexDistance) {
    for (int g : {3, 5}) {
        auto dm = freshState();
        dm->setGrid(g);
        const int n = g * g;
        for (int a = 0; a < n; ++a) {
            std::vector<int> touching;
            for (int b = 0; b < n; ++b) {
                const bool adjacent = hexDistance(a, b, g) == 1;
                if (adjacent) {
                    touching.push_back(b);
                }
                // Despite its name, inValidGrid is true for cells that do not touch, a cell and
                // itself included. The step is 0 for those, which cannot be confused with a real
                // step because two touching cells have different numbers.
                EXPECT_EQ(dm->inValidGrid(a, b), !adjacent) << "g " << g << " a " << a << " b " << b;
                EXPECT_EQ(dm->getGridBy(a, b), adjacent ? b - a : 0) << "g " << g << " a " << a << " b " << b;
            }
            std::vector<int> listed = dm->getMoveGrids(a);
            // Only membership matters here, and touching is already ascending because b counts
            // upwards.
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(listed, touching) << "g " << g << " a " << a;
        }
    }
}

TEST(BoardGeometry, FillInCellLiesOnTheLineBehind) {
    for (int g : {3, 5}) {
        auto dm = freshState();
        dm->setGrid(g);
        const int n = g * g;
        for (int a = 0; a < n; ++a) {
            for (int b : dm->getMoveGrids(a)) {
                const int f = dm->getFillInGrid(a, b);
                const Cube ca = cubeOf(a, g);
                const Cube cb = cubeOf(b, g);
                // Mirrors b through a. For a 6 and b 5 this gives x 2 and z 1, which is row 2 and
                // so cell 12. The column is tested before the row is worked out from it.
                const bool behindExists = [&] {
                    // The cell at a + (a - b) in cube terms, if it is on the board.
                    const int x = 2 * ca.x - cb.x;
                    const int z = 2 * ca.z - cb.z;
                    if (x < 0 || x >= g)
                        return false;
                    const int row = z + (x - (x & 1)) / 2;
                    return row >= 0 && row < g;
                }();
                // A result below 0 or past the last cell means there is no cell behind, so the
                // exact value is not compared.
                if (f >= 0 && f < n) {
                    const Cube cf = cubeOf(f, g);
                    EXPECT_TRUE(behindExists);
                    EXPECT_EQ(cf.x - ca.x, ca.x - cb.x) << "g " << g << " a " << a << " b " << b;
                    EXPECT_EQ(cf.z - ca.z, ca.z - cb.z) << "g " << g << " a " << a << " b " << b;
                } else {
                    EXPECT_FALSE(behindExists) << "g " << g << " a " << a << " b " << b << " f " << f;
                }
            }
        }
    }
}

struct FillInCase {
    int a, b, expected;
};

class FillIn : public ::testing::TestWithParam<FillInCase> {};

TEST_P(FillIn, NamesTheCellBehindOrNone) {
    auto dm = freshState();
    EXPECT_EQ(dm->getFillInGrid(GetParam().a, GetParam().b), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Board, FillIn,
                         ::testing::Values(FillInCase{6, 1, 11},  // straight down
                                           FillInCase{6, 5, 12},  // lower right of an odd cell
                                           FillInCase{5, 6, -1},  // no column to the left
                                           FillInCase{2, 7, -3},  // off the top: callers read "none"
                                           FillInCase{12, 6, 13}, // even cell, from upper left
                                           FillInCase{12, 8, 11}));

// Cells 0 and 4 differ by 4, the same number as the valid step from 6 to 10, but they lie at
// opposite ends of a row. A plain difference is therefore not enough to tell neighbours.
TEST(BoardGeometry, StepValues) {
    auto dm = freshState();
    EXPECT_EQ(dm->getGridBy(6, 5), -1);
    EXPECT_EQ(dm->getGridBy(6, 10), 4);
    EXPECT_EQ(dm->getGridBy(12, 6), -6);
    EXPECT_EQ(dm->getGridBy(0, 4), 0);
    EXPECT_TRUE(dm->inValidGrid(0, 4));
    EXPECT_TRUE(dm->inValidGrid(7, 7));
    EXPECT_EQ(dm->getReverseGridBy(6, 1), 5);
    EXPECT_EQ(dm->getReverseGridBy(6, 18), 0); // not a neighbour
}

TEST(BoardRecords, LookupAddRemoveMoveKeepListOrder) {
    auto dm = freshState();
    // Each word is a kind and a level, laid into cells 0, 1, 2 and 3 in turn.
    lay(*dm, "w1 s2 e3 w4");

    EXPECT_EQ(dm->getCardStruct(2), (CardStruct{CardType::ENEMY, 3, 2}));
    // A cell without a record gives a record whose cell number is -1.
    EXPECT_EQ(dm->getCardStruct(9).gridNo, -1);

    dm->removeCardStruct(1);
    EXPECT_EQ(testboards::cellsOf(dm->getBoard()), (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(dm->getKillHistory().empty()) << "a skill panel is no kill";

    // The moved record keeps its place in the list and only its cell changes, while the new one
    // goes to the end. That gives the order 0, 2, 1, 3.
    dm->moveGrid(3, 1);
    dm->addCardStruct(3, CardType::SKILL, 1);
    EXPECT_EQ(testboards::cellsOf(dm->getBoard()), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(dm->getCardStruct(1), (CardStruct{CardType::WEAPON, 4, 1}));

    // Removing an enemy enters its level in the kill history.
    dm->removeCardStruct(2);
    EXPECT_EQ(dm->getKillHistory(), (std::vector<int>{3}));
    EXPECT_EQ(dm->getMaxKillLv(), 3);

    // Moving or removing from a cell without a record must leave the list as it was.
    const auto before = dm->getBoard();
    dm->moveGrid(20, 21);
    dm->removeCardStruct(20);
    EXPECT_EQ(dm->getBoard(), before);
}

// Adding does not replace a record already in the cell. Once the first one moves away, the second
// becomes visible to lookups.
TEST(BoardRecords, FirstRecordOfACellWins) {
    auto dm = freshState();
    dm->addCardStruct(4, CardType::ENEMY, 1);
    dm->addCardStruct(4, CardType::WEAPON, 2);
    EXPECT_EQ(dm->getCardStruct(4).type, CardType::ENEMY);
    dm->moveGrid(4, 5);
    EXPECT_EQ(dm->getCardStruct(4).type, CardType::WEAPON);
}

// The eleventh kill pushes out level 1. The further kill of level 4 pushes out 2 and leaves the
// best level at 11, because that figure is kept apart from the list.
TEST(KillHistory, KeepsTheLastTenAndTheBestLevel) {
    auto dm = freshState();
    for (int lv = 1; lv <= 11; ++lv) {
        dm->addKillHistory(lv);
    }
    EXPECT_EQ(dm->getKillHistory(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(dm->getMaxKillLv(), 11);
    dm->addKillHistory(4);
    EXPECT_EQ(dm->getKillHistory().front(), 3);
    EXPECT_EQ(dm->getKillHistory().back(), 4);
    EXPECT_EQ(dm->getMaxKillLv(), 11);
}

} // namespace
