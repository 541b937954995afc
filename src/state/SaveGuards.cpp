/*
 * Turns the text and numbers of a stored save into values the rules can take, and refuses those
 * they can't. Two parsers read the text, small range tests judge single values, and checkBoard
 * combines the level tests with cell bookkeeping to judge a whole board. Nothing here keeps state
 * or changes its input, so the calls can come in any order.
 */
#include "state/SaveGuards.h"

#include "rules/PanelValues.h"
#include "state/DataManager.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace save_guards {

int toInt(const std::string& text) {
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) {
        // "99999999999" gives INT_MAX. Where long is no wider than int, strtol has already stopped
        // at the same limit.
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

std::optional<cpp_int> toCppInt(const std::string& text) {
    std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    // Refuses both "" and a lone "-", which leave no digit to read.
    if (i == text.size()) {
        return std::nullopt;
    }
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') {
            return std::nullopt;
        }
    }
    // Checked above, so the parser cannot throw; leading zeros go first, or it would read octal.
    const std::size_t first = std::min(text.find_first_not_of('0', i), text.size() - 1);
    // "-007" has its first other digit at 3, so "7" is parsed and negated; "000" finds none and
    // keeps its last zero.
    const cpp_int value(text.substr(first));
    return i == 1 ? cpp_int(-value) : value;
}

bool isBoardSide(int grid) {
    return grid == 3 || grid == 5;
}

bool isUnitLv(int lv) {
    return lv >= 0 && lv <= DataManager::UNIT_MAX_LV;
}

bool isUnitImageType(int type) {
    return type >= 0 && type <= 2;
}

bool isReachableLv(int type, int lv, int grid) {
    const panel_values::LevelBounds bounds = panel_values::levelBounds(grid);
    switch (type) {
    case static_cast<int>(CardType::WEAPON):
        return lv >= 1 && lv <= bounds.weapon;
    case static_cast<int>(CardType::SKILL):
        return lv >= 1 && lv <= bounds.skill;
    case static_cast<int>(CardType::ENEMY):
        return lv >= 1 && lv <= bounds.enemy;
    default:
        return false;
    }
}

bool isDefeatableLv(int lv, int grid) {
    return lv >= 1 && lv <= panel_values::levelBounds(grid).killedEnemy;
}

BoardCheck checkBoard(const std::vector<RawRecord>& records, const std::vector<int>& killHistory, int grid) {
    const int cells = grid * grid;
    std::vector<bool> taken(static_cast<std::size_t>(cells > 0 ? cells : 0), false);
    for (const RawRecord& r : records) {
        // The range tests must come before taken[r.gridNo], which they keep inside the vector.
        if (!isReachableLv(r.type, r.lv, grid) || r.gridNo < 0 || r.gridNo >= cells || taken[r.gridNo]) {
            return BoardCheck::Refused;
        }
        taken[r.gridNo] = true;
    }
    for (int lv : killHistory) {
        if (!isDefeatableLv(lv, grid)) {
            return BoardCheck::Refused;
        }
    }
    // No cell was taken twice, so the count alone proves the board full: on a side of 3, 9 records
    // are Whole and 8 Incomplete.
    return static_cast<int>(records.size()) == cells ? BoardCheck::Whole : BoardCheck::Incomplete;
}

} // namespace save_guards
