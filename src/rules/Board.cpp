/*
 * Keeps the board as an unordered list of card records that carry their own cell numbers, and does
 * the neighbour arithmetic of a hexagonal grid. Cells are numbered row by row, so a column is the
 * cell number modulo the grid width; odd columns sit half a cell lower, which is why the diagonal
 * offsets depend on column parity. Removing an enemy record also feeds the kill history, from
 * which later enemy levels are drawn.
 */
#include "state/DataManager.h"
#include "state/GameState.h"

#include <algorithm>

// Linear search returning an index, or -1 for an empty cell. Erasing a record shifts the ones
// behind it, so an index must not be kept across a removal.
int DataManager::findRecord(int gridNo) const {
    for (std::size_t i = 0; i < s_->board.cards.size(); ++i) {
        if (s_->board.cards[i].gridNo == gridNo) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CardStruct DataManager::getCardStruct(int gridNo) const {
    const int i = findRecord(gridNo);
    return i < 0 ? CardStruct{} : s_->board.cards[i];
}

// Appends without looking for an existing record; the cell must be empty, or lookups keep finding
// the older card.
void DataManager::addCardStruct(int gridNo, CardType type, int lv) {
    s_->board.cards.push_back({type, lv, gridNo});
}

void DataManager::removeCardStruct(int gridNo) {
    const int i = findRecord(gridNo);
    if (i < 0) {
        return;
    }
    // Any enemy removed through here counts as a kill, and its level must be read before the
    // erase.
    if (s_->board.cards[i].type == CardType::ENEMY) {
        addKillHistory(s_->board.cards[i].lv);
    }
    s_->board.cards.erase(s_->board.cards.begin() + i);
}

void DataManager::moveGrid(int from, int to) {
    const int i = findRecord(from);
    if (i >= 0) {
        s_->board.cards[i].gridNo = to;
    }
}

std::vector<CardStruct> DataManager::getBoard() const {
    return s_->board.cards;
}

// Writes up to six neighbours and returns how many. On a grid 5 wide, cell 6 (odd column) gives 1,
// 11, 5, 7, 10, 12 and cell 7 (even column) gives 2, 12, 1, 3, 6, 8. The column tests stop a step
// from wrapping into the next row.
int DataManager::fillMoveGrids(int c, int out[6]) const {
    const int g = s_->board.grid;
    const int n = g * g;
    const int k = g > 0 ? c % g : 0;
    int count = 0;
    auto push = [&](int cell) {
        if (cell >= 0 && cell < n) {
            out[count++] = cell;
        }
    };
    if (c - g >= 0) {
        out[count++] = c - g;
    }
    if (c + g < n) {
        out[count++] = c + g;
    }
    const bool first = k == 0;
    const bool last = k == g - 1;
    if (k % 2 == 1) {
        if (!first)
            push(c - 1);
        if (!last)
            push(c + 1);
        if (!first)
            push(c + g - 1);
        if (!last)
            push(c + g + 1);
    } else {
        if (!first)
            push(c - g - 1);
        if (!last)
            push(c - g + 1);
        if (!first)
            push(c - 1);
        if (!last)
            push(c + 1);
    }
    return count;
}

std::vector<int> DataManager::getMoveGrids(int gridNo) const {
    int cells[6];
    const int count = fillMoveGrids(gridNo, cells);
    return std::vector<int>(cells, cells + count);
}

// Returns the offset from a to b when they are neighbours, else 0. On a grid 5 wide, 10 and 9
// differ by one but lie at opposite sides, so the first-column test gives 0.
int DataManager::getGridBy(int a, int b) const {
    const int g = s_->board.grid;
    if (g <= 0) {
        return 0;
    }
    const int k = a % g;
    const bool first = k == 0;
    const bool last = k == g - 1;
    if (b == a - g)
        return -g;
    if (b == a + g)
        return g;
    if (k % 2 == 1) {
        if (b == a - 1)
            return first ? 0 : -1;
        if (b == a + 1)
            return last ? 0 : 1;
        if (b == a + g - 1)
            return first ? 0 : g - 1;
        if (b == a + g + 1)
            return last ? 0 : g + 1;
    } else {
        if (b == a - g - 1)
            return first ? 0 : -g - 1;
        if (b == a - g + 1)
            return last ? 0 : 1 - g;
        if (b == a - 1)
            return first ? 0 : -1;
        if (b == a + 1)
            return last ? 0 : 1;
    }
    return 0;
}

bool DataManager::inValidGrid(int a, int b) const {
    return getGridBy(a, b) == 0;
}

// Returns the step from a that leads directly away from b. With width 5, a = 12 and b = 13, b is
// at the lower right, so the result is the upper left step, -6.
int DataManager::getReverseGridBy(int a, int b) const {
    const int g = s_->board.grid;
    if (g <= 0) {
        return 0;
    }
    const int d = b - a;
    const int k = a % g;
    const bool first = k == 0;
    const bool last = k == g - 1;
    const bool odd = k % 2 == 1;
    if (d == -g)
        return g;
    if (d == g)
        return -g;
    // Upper left, upper right, lower left, lower right of a, by column parity.
    const int upperLeft = odd ? -1 : -g - 1;
    const int upperRight = odd ? 1 : 1 - g;
    const int lowerLeft = odd ? g - 1 : -1;
    const int lowerRight = odd ? g + 1 : 1;
    if (d == upperLeft)
        return last ? 0 : lowerRight;
    if (d == upperRight)
        return first ? 0 : lowerLeft;
    if (d == lowerLeft)
        return last ? 0 : upperRight;
    if (d == lowerRight)
        return first ? 0 : upperLeft;
    return 0;
}

// The cell behind a as seen from b: 12 and 13 on a grid 5 wide give 12 - 6 = 6. -1 means there is
// no such step.
int DataManager::getFillInGrid(int a, int b) const {
    const int step = getReverseGridBy(a, b);
    return step == 0 ? -1 : a + step;
}

void DataManager::addKillHistory(int lv) {
    // A sliding window: the oldest kill drops out once the limit is passed, while maxKillLv keeps
    // its value even after that kill has gone.
    s_->board.killHistory.push_back(lv);
    if (s_->board.killHistory.size() > static_cast<std::size_t>(KILL_HISTORY_SIZE)) {
        s_->board.killHistory.erase(s_->board.killHistory.begin());
    }
    if (lv > s_->board.maxKillLv) {
        s_->board.maxKillLv = lv;
    }
}
