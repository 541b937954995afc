/*
 * Runs a single chain of missions on two counters: missionProgress is how many were completed, and
 * missionReceived how many rewards were taken. While received lags behind progress, a reward waits
 * and neither check below advances the chain. checkMoveMission() tests goals that depend on the
 * two panels of a move and must see them before the merge, while checkMission() tests counters,
 * board and score afterwards. Each lookup by order replaces the table's target with the one from
 * the tuning.
 */
#include "rules/PanelValues.h"
#include "rules/Tuning.h"
#include "state/DataManager.h"
#include "state/GameState.h"

#include <algorithm>

// Table order is not chain order: the chain follows `order`.
const std::vector<Mission> DataManager::MISSION_LIST = {
    {0, 2, 250}, {0, 4, 300}, {0, 9, 500},  {0, 13, 700}, {0, 15, 1000}, {1, 0, 150},
    {1, 3, 250}, {1, 8, 450}, {1, 12, 650}, {1, 14, 900}, {2, 5, 4},     {3, 6, 4},
    {4, 7, 1},   {4, 11, 5},  {5, 1, 200},  {5, 10, 500}, {6, 16, 1},
};

const std::vector<std::string> DataManager::MISSION_ICON_SUFFIX = {"w", "e", "s", "s", "s", "m", "h"};

namespace {

// These values are the first number of each MISSION_LIST entry, and Skills.cpp keeps its own
// constant for USE_SKILLS, so a renumbering has to change all three places.
enum MissionType {
    STRONG_WEAPON = 0,
    STRONG_ENEMY = 1,
    SKILL_LEVEL = 2,
    ABSORB_SKILL = 3,
    USE_SKILLS = 4,
    MOVES = 5,
    HIGH_SCORE = 6,
};

// The table's entry with the target the rules use now.
Mission tuned(Mission m) {
    const auto& targets = rules::tuning().missionTargets;
    // An order outside the array keeps the table's own target; the test for a negative comes
    // before the cast, which would turn it into a huge index.
    if (m.order >= 0 && m.order < static_cast<int>(targets.size())) {
        m.target = targets[static_cast<std::size_t>(m.order)];
    }
    return m;
}

// Searches by order because the table is grouped by type: order 0 is the sixth entry, {1, 0, 150}.
// An order no entry has, such as 17 after the last mission, gives a default Mission, which the
// checks recognise by a negative order.
Mission missionAt(int order) {
    for (const Mission& m : DataManager::MISSION_LIST) {
        if (m.order == order) {
            return tuned(m);
        }
    }
    return Mission{};
}

} // namespace

std::vector<Mission> DataManager::getMissionList() const {
    std::vector<Mission> list;
    list.reserve(MISSION_LIST.size());
    for (const Mission& m : MISSION_LIST) {
        list.push_back(tuned(m));
    }
    return list;
}

std::vector<std::string> DataManager::getMissionIconSuffix() const {
    return MISSION_ICON_SUFFIX;
}

Mission DataManager::getCurrentMission() const {
    return missionAt(s_->progress.missionProgress);
}

// Once a mission is completed, missionProgress already points at the next, so the one waiting for
// its reward is found one step back. At progress 0 this asks for order -1 and gets the default
// Mission.
Mission DataManager::getPrevMission() const {
    return missionAt(s_->progress.missionProgress - 1);
}

bool DataManager::isCurrentMissionComplete() const {
    return s_->progress.missionReceived < s_->progress.missionProgress;
}

// Both counters must reach the end, so the chain is not over while the last reward is still to be
// taken.
bool DataManager::getMissionEndFlg() const {
    return s_->progress.missionProgress >= MISSION_COUNT && s_->progress.missionReceived >= MISSION_COUNT;
}

// True also means that an earlier completion still waits for its reward, not only that this call
// completed a mission.
bool DataManager::checkMission() {
    if (isCurrentMissionComplete()) {
        return true;
    }
    const Mission m = getCurrentMission();
    if (m.order < 0) {
        return false;
    }
    int value = 0;
    switch (m.type) {
    case SKILL_LEVEL:
        value = getMaxSpLvFromBoard();
        break;
    case USE_SKILLS:
        value = getUseSkillNum();
        break;
    case MOVES:
        value = getMoveNum();
        break;
    case HIGH_SCORE:
        // The goal is to reach the stored high score; the mission's target of 1 is not used here.
        if (getScore() >= getHighScore()) {
            setMissionProgress(getMissionProgress() + 1);
            return true;
        }
        return false;
    default:
        // Weapon, enemy and absorb goals are tested at the move.
        return false;
    }
    if (value >= m.target) {
        setMissionProgress(getMissionProgress() + 1);
        return true;
    }
    return false;
}

bool DataManager::checkMoveMission(const CardStruct& moving, const CardStruct& target) {
    if (isCurrentMissionComplete()) {
        return false;
    }
    const Mission m = getCurrentMission();
    if (m.order < 0) {
        return false;
    }
    bool met = false;
    switch (m.type) {
    case STRONG_WEAPON:
        // Tests the weapon the merge will make, one level above the target. By weaponAttackOf
        // without a unit bonus, a goal of 250 needs level 5, so a target of level 4 meets it.
        met = target.type == CardType::WEAPON && getAttack(panel_values::nextLv(target.lv)) >= m.target;
        break;
    case STRONG_ENEMY:
        met = target.type == CardType::ENEMY && getHp(target.lv) >= m.target;
        break;
    case ABSORB_SKILL:
        met = moving.type == CardType::WEAPON && target.type == CardType::SKILL && target.lv >= m.target;
        break;
    default:
        break;
    }
    if (met) {
        setMissionProgress(getMissionProgress() + 1);
    }
    return met;
}

bool DataManager::receiveMissionReward() {
    if (!isCurrentMissionComplete()) {
        return false;
    }
    setDiamond(getDiamond() + rules::tuning().missionReward);
    // Moves up by one mission per call, which closes the gap that isCurrentMissionComplete() looks
    // for and lets the checks run again.
    ++s_->progress.missionReceived;
    return true;
}

MissionProgress DataManager::getCurrentMissionProgress() const {
    MissionProgress progress;
    Mission m = getCurrentMission();
    int goal = m.target;
    const bool waiting = isCurrentMissionComplete();
    if (waiting) {
        m = getPrevMission();
        goal = m.target;
        // Goals without a counter show as done through this value alone; the counted types
        // overwrite it below.
        progress.value = 1;
    }
    if (m.type == USE_SKILLS || m.type == MOVES || m.type == SKILL_LEVEL) {
        progress.value = m.type == USE_SKILLS ? getUseSkillNum()
                         : m.type == MOVES    ? getMoveNum()
                                              : getMaxSpLvFromBoard();
        progress.goal = goal;
        if (waiting) {
            // Shows the finished mission as exactly full, for example 4 of 4, whatever the live
            // counter says now.
            progress.value = goal;
        }
    }
    return progress;
}

int DataManager::getMaxSpLvFromBoard() const {
    // Starts at 1, so a board without skill panels reports level 1 and not 0.
    int best = 1;
    for (const CardStruct& record : s_->board.cards) {
        if (record.type == CardType::SKILL) {
            best = std::max(best, record.lv);
        }
    }
    return best;
}
