/*
 * Decides which of the three slots, if any, fires its skill now. pick() puts each offered slot's
 * policy to wantsSkill(), beginning at next_, and changes nothing itself: the turn passes on only
 * when the caller reports the shot through fired().
 */
#include "SkillChoice.h"

#include "rules/Tuning.h"
#include "state/BigInt.h"
#include "state/DataManager.h"

namespace sim {

bool wantsSkill(SkillPolicy policy, DataManager& dm, int movesLeft) {
    if (policy == SkillPolicy::Never || dm.getSkillGauge() < rules::tuning().skillCost) {
        return false;
    }
    switch (policy) {
    case SkillPolicy::Never:
        return false;
    case SkillPolicy::Asap:
        return true;
    case SkillPolicy::Stuck:
        return movesLeft <= 3 || dm.getSkillGauge() >= DataManager::SKILL_GAUGE_MAX;
    case SkillPolicy::Save:
        break;
    }
    if (dm.getSkillGauge() >= DataManager::SKILL_GAUGE_MAX) {
        return true;
    }
    // While the highest level is still 1, any enemy would match and Save would act like Asap,
    // hence top > 1.
    const int top = dm.getCurrentMaxRedLv();
    for (const auto& card : dm.getBoard()) {
        if (card.type == CardType::ENEMY && card.lv >= top && top > 1) {
            return true;
        }
    }
    return false;
}

// Only Stuck reads movesLeft.
bool SkillChoice::needsMoveCount() const {
    for (SkillPolicy p : plan_) {
        if (p == SkillPolicy::Stuck) {
            return true;
        }
    }
    return false;
}

int SkillChoice::pick(DataManager& state, const std::array<bool, 3>& offered, int movesLeft) {
    for (int k = 0; k < 3; ++k) {
        // With next_ = 2 the slots are asked in the order 2, 0, 1.
        const int slot = (next_ + k) % 3;
        if (offered[static_cast<std::size_t>(slot)] &&
            wantsSkill(plan_[static_cast<std::size_t>(slot)], state, movesLeft)) {
            return slot;
        }
    }
    return -1;
}

} // namespace sim
