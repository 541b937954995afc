#pragma once

#include <cstdint>
#include <string>

// Stored as its integer value in the board table, so the numbers are fixed.
enum class CardType : std::int32_t {
    WEAPON = 0, // blue
    SKILL = 1,  // yellow
    ENEMY = 2,  // red
};

struct CardStruct {
    CardType type = CardType::WEAPON;
    std::int32_t lv = 0;
    std::int32_t gridNo = -1; // -1: no panel in the cell asked for
};

inline bool operator==(const CardStruct& a, const CardStruct& b) {
    return a.type == b.type && a.lv == b.lv && a.gridNo == b.gridNo;
}
inline bool operator!=(const CardStruct& a, const CardStruct& b) {
    return !(a == b);
}

struct Mission {
    std::int32_t type = 0;
    std::int32_t order = -1; // -1: no mission at the order asked for
    std::int32_t target = 0;
};

inline bool operator==(const Mission& a, const Mission& b) {
    return a.type == b.type && a.order == b.order && a.target == b.target;
}

// What the mission banner shows: value out of goal.
struct MissionProgress {
    int value = 0;
    int goal = 1;
};

inline bool operator==(const MissionProgress& a, const MissionProgress& b) {
    return a.value == b.value && a.goal == b.goal;
}

// One row of the save tables.
struct keyValue {
    std::string key;
    std::string value;
};
