#pragma once

#include "state/BigInt.h"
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
// A level of that kind a game on a grid × grid board can reach (1 and up).
bool isReachableLv(int type, int lv, int grid);
// A level some weapon can defeat on that board (1 and up).
bool isDefeatableLv(int lv, int grid);
enum class BoardCheck {
    Whole,      // every cell has its record
    Incomplete, // valid records, some cells empty (saved while the panels slid)
    Refused,    // a type, level, cell or defeated level no board can hold: deal anew
};
// Records as read: type and level unchecked, cells on a grid × grid board.
struct RawRecord {
    int type = 0;
    int lv = 0;
    int gridNo = 0;
};
BoardCheck checkBoard(const std::vector<RawRecord>& records, const std::vector<int>& killHistory, int grid);

} // namespace save_guards
