#pragma once

#include "SimOptions.h"

#include <array>

class DataManager;

namespace sim {

// Which slot's skill a player fires now, by the policy of each slot. Slots that want to
// fire take turns, so with the gauge shared by all three every placed unit's skill is used.
class SkillChoice {
public:
    explicit SkillChoice(const std::array<SkillPolicy, 3>& plan) : plan_(plan) {}

    // -1 for none. offered[s]: slot s shows a skill button; movesLeft: the drags the board allows.
    int pick(DataManager& state, const std::array<bool, 3>& offered, int movesLeft);
    // Whether any slot's policy needs the count of moves left to decide.
    bool needsMoveCount() const;
    // The slot fired last takes its turn after the others.
    void fired(int slot) { next_ = (slot + 1) % 3; }

private:
    std::array<SkillPolicy, 3> plan_;
    int next_ = 0;
};

// Whether one policy fires now.
bool wantsSkill(SkillPolicy policy, DataManager& state, int movesLeft);

} // namespace sim
