#pragma once

#include "state/GameTypes.h"

#include <optional>
#include <string>
#include <vector>

// What a damaged or edited save may not hand to the game: values the rules
// would index with or divide by. Anything else loads as it stands.
namespace save_guards {

// atoi's reading (leading number, 0 for none), but clamped to int instead of undefined.
int toInt(const std::string& text);
// Decimal digits with an optional leading '-'; nothing for any other text.
std::optional<cpp_int> toCppInt(const std::string& text);

bool isBoardSide(int grid);
bool isUnitLv(int lv);
bool isUnitImageType(int type);
// A slot outside -1..6, or naming a unit an earlier slot already holds, becomes -1.
std::vector<int> refuseBadSlots(std::vector<int> slots);

enum class BoardCheck {
    Whole,      // every cell has its record
    Incomplete, // valid records, some cells empty (saved while the panels slid)
    Refused,    // a type, level or cell no board can hold: deal anew
};
// Records as read: type and level unchecked, cells on a grid × grid board.
struct RawRecord {
    int type = 0;
    int lv = 0;
    int gridNo = 0;
};
BoardCheck checkBoard(const std::vector<RawRecord>& records, int grid);

} // namespace save_guards
