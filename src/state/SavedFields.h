#pragma once

#include "state/BigIntFwd.h"

#include <string>
#include <vector>

struct GameState;

// The one list of what the parameter table holds: each field's key, kind,
// start text, the values a load accepts and the member it fills. Load, save,
// the bounds checks and the insertion of missing keys all read it.
namespace saved_fields {

// Far above any count a game reaches, and far enough below the int limit that adding to it cannot overflow.
constexpr int kMaxCount = 1'000'000'000;
// What a count holds after an addition or a load: within 0 to kMaxCount, so no
// save ever holds a count the next start refuses.
constexpr int boundedCount(int value) {
    return value < 0 ? 0 : value > kMaxCount ? kMaxCount : value;
}

enum class Kind {
    Int, // written with std::to_string, read as atoi reads
    Big, // cpp_int: decimal digits with an optional '-'; any other text is refused
};

// Whether a load keeps the value read for row index of a field; the fields
// listed before it are already in loaded. A refused value loads as the start text.
using Accepts = bool (*)(int value, const GameState& loaded, int index);

struct Field {
    const char* key; // a list's key has "%d" for the index
    Kind kind;
    const char* start; // stored for a missing key, and what a refused value becomes
    Accepts accepts;   // nullptr: every value
    int& (*intMember)(GameState& state, int index);
    cpp_int& (*bigMember)(GameState& state);
    // Read after the other fields of its section: a new file holds its row there.
    bool readLast = false;
};

// Fields written side by side, for index 0 to count - 1 in turn (the unit lists
// interleave their rows).
struct Section {
    std::vector<Field> fields;
    int count;
};

// The sections in the order the file's rows are written.
const std::vector<Section>& sections();

// One row of the table: the field, its list index and its key.
struct Row {
    const Field* field;
    int index;
    std::string key;
};
// Every row in the order save writes them.
const std::vector<Row>& rowsInSaveOrder();
// Every row in the order load reads (and so inserts) them.
const std::vector<Row>& rowsInLoadOrder();

// The text a row is written with.
std::string textOf(const Row& row, GameState& state);

} // namespace saved_fields
