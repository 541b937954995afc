/*
 * Carries out a unit's skill on the game state in separate calls: affordable() tests the gauge,
 * apply() changes the board or starts a boost, pay() takes the cost and count() records the use.
 * apply() and pay() do not test the gauge themselves, so the caller has to ask first.
 */
#include "rules/Skills.h"

#include "rules/Tuning.h"
#include "state/BigInt.h"
#include "state/DataManager.h"

namespace skills {
namespace {

// The mission type counted in skill uses.
constexpr int kUseSkillsMission = 4;
constexpr int kBoostMoves = 3;

} // namespace

int cost() {
    return rules::tuning().skillCost;
}

int gaugeFull() {
    return DataManager::SKILL_GAUGE_MAX;
}

bool affordable(const DataManager& dm) {
    return dm.getSkillGauge() >= cost();
}

Effect apply(DataManager& dm, int skill) {
    const int n = dm.getGrid();
    Effect effect;
    switch (skill) {
    case 0:
        effect.converted = dm.changeRedToYellow(3);
        break;
    case 1:
        effect.converted = dm.changeRedToBlue(3);
        // Effect defaults to SKILL, so only the skill that makes weapons has to name its type.
        effect.convertedTo = CardType::WEAPON;
        break;
    case 2:
        effect.converted = dm.changeRedToYellow(middleRowCells(n));
        break;
    case 3:
        effect.converted = dm.changeRedToYellow(sideColumnCells(dm, n));
        break;
    case 4:
        effect.converted = dm.changeRedToYellow(edgeRowCells(dm, n));
        break;
    case 5:
        // Sets the charges and does not add to them: a second use with one move left gives three,
        // not four.
        dm.setSkill5Num(kBoostMoves);
        effect.boosted = true;
        break;
    case 6:
        dm.setSkill6Num(kBoostMoves);
        effect.boosted = true;
        break;
    default:
        break;
    }
    return effect;
}

void pay(DataManager& dm) {
    dm.subSkillGauge(cost());
}

// The use is counted before the target is compared, so the use that reaches the target completes
// the mission. missionWasOpen is read before the progress moves, since moving it makes the mission
// count as complete.
Counted count(DataManager& dm) {
    dm.setUseSkillNum(dm.getUseSkillNum() + 1);
    dm.setTotalUseSkillNum(dm.getTotalUseSkillNum() + 1);
    Counted counted;
    counted.missionWasOpen = !dm.isCurrentMissionComplete();
    if (counted.missionWasOpen) {
        const Mission mission = dm.getCurrentMission();
        if (mission.type == kUseSkillsMission && dm.getUseSkillNum() >= mission.target) {
            dm.setMissionProgress(dm.getMissionProgress() + 1);
            counted.missionMet = true;
        }
    }
    return counted;
}

std::vector<int> middleRowCells(int n) {
    // Cells are numbered row by row from 0. For n = 3 integer division gives 4 - 1 = 3, so cells
    // 3, 4 and 5; for n = 5 it gives 12 - 2 = 10, so cells 10 to 14.
    const int first = n * n / 2 - n / 2;
    std::vector<int> cells;
    for (int i = 0; i < n; ++i) {
        cells.push_back(first + i);
    }
    return cells;
}

std::vector<int> sideColumnCells(const DataManager& dm, int n) {
    std::vector<int> left;
    std::vector<int> right;
    for (int row = 0; row < n; ++row) {
        left.push_back(row * n);
        right.push_back(row * n + n - 1);
    }
    // For n = 3 this compares 2, 5, 8 with 0, 3, 6; the strict comparison keeps the left column on
    // a tie.
    return dm.countRed(right) > dm.countRed(left) ? right : left;
}

std::vector<int> edgeRowCells(const DataManager& dm, int n) {
    std::vector<int> top;
    std::vector<int> bottom;
    for (int i = 0; i < n; ++i) {
        top.push_back(i);
        bottom.push_back(n * n - n + i);
    }
    return dm.countRed(bottom) > dm.countRed(top) ? bottom : top;
}

} // namespace skills
