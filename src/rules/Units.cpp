/*
 * Keeps the player's units: levels, picture types, the paid and the video draw, and the slots of
 * the chosen team. All of it lives in the economy part of the shared state, where level 0 means
 * not owned and -1 means an empty slot. Paying and drawing are separate calls, so payForDraw must
 * succeed before getUnitGacha picks a unit.
 */
#include "rules/PanelValues.h"
#include "rules/RandomSource.h"
#include "rules/Tuning.h"
#include "state/DataManager.h"
#include "state/GameState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The video reward, never drawn.
constexpr int VIDEO_UNIT = 1;

} // namespace

int DataManager::getUnitLv(int unit) const {
    return isUnit(unit) ? s_->economy.unitLvs[unit] : 0;
}

// The picture type moves only when the level lands exactly on 50 or UNIT_MAX_LV; setting 51 leaves
// the chosen picture alone.
void DataManager::setUnitLv(int unit, int lv) {
    if (!isUnit(unit)) {
        return;
    }
    s_->economy.unitLvs[unit] = lv;
    if (lv == 50) {
        s_->economy.unitImageTypes[unit] = 1;
    } else if (lv == UNIT_MAX_LV) {
        s_->economy.unitImageTypes[unit] = 2;
    }
}

int DataManager::getUnitNum() const {
    return static_cast<int>(
        std::count_if(s_->economy.unitLvs.begin(), s_->economy.unitLvs.end(), [](int lv) { return lv > 0; }));
}

// The growth factor is rounded up before it is multiplied by the base: with a growth of 1.5, level
// 3 gives 2.25, so 3 times the base, and level 1 gives exactly the base.
cpp_int DataManager::getLvUpCost(int lv) const {
    const rules::Tuning& numbers = rules::tuning();
    const double factor = std::pow(numbers.levelUpGrowth, static_cast<double>(lv) - 1.0);
    // No double holds it for a level far past the last; a cpp_int made from infinity throws.
    return cpp_int(std::isfinite(factor) ? std::ceil(factor) : std::numeric_limits<double>::max()) * numbers.levelUpBase;
}

int DataManager::getUnitAttackBonus(int unit) const {
    return panel_values::unitAttackBonusOf(getUnitLv(unit));
}

// Sums over every unit, whether or not it sits in a slot.
int DataManager::getAllUnitAttackBonus() const {
    int sum = 0;
    for (int unit = 0; unit < static_cast<int>(s_->economy.unitLvs.size()); ++unit) {
        sum += getUnitAttackBonus(unit);
    }
    return sum;
}

int DataManager::getGachaRestNum() const {
    int rest = 0;
    for (int unit = 0; unit < static_cast<int>(s_->economy.unitLvs.size()); ++unit) {
        if (unit != VIDEO_UNIT && s_->economy.unitLvs[unit] <= 0) {
            ++rest;
        }
    }
    return rest;
}

// A balance equal to the price is enough; on false the diamonds are untouched.
bool DataManager::payForDraw() {
    const int price = rules::tuning().drawPrice;
    if (getDiamond() < price) {
        return false;
    }
    setDiamond(getDiamond() - price);
    return true;
}

// Returns -1 when nothing is left to draw, and gives no diamonds back then. The unit drawn starts
// at level 1.
int DataManager::getUnitGacha() {
    std::vector<int> candidates;
    for (int unit = 0; unit < static_cast<int>(s_->economy.unitLvs.size()); ++unit) {
        if (unit != VIDEO_UNIT && s_->economy.unitLvs[unit] == 0) {
            candidates.push_back(unit);
        }
    }
    if (candidates.empty()) {
        return -1;
    }
    RandomSource::Mt19937 engine = RandomSource::freshEngine();
    RandomSource::shuffle(candidates.begin(), candidates.end(), engine);
    const int unit = candidates.front();
    s_->economy.unitLvs[unit] = 1;
    return unit;
}

int DataManager::baigeigetUnitGacha() {
    // A repeated reward must not take the levels already earned away.
    if (s_->economy.unitLvs[VIDEO_UNIT] <= 0) {
        s_->economy.unitLvs[VIDEO_UNIT] = 1;
    }
    return VIDEO_UNIT;
}

int DataManager::getUnitSlot(int slot) const {
    return slot >= 0 && slot < static_cast<int>(s_->economy.unitSlots.size()) ? s_->economy.unitSlots[slot]
                                                                              : -1;
}

// Empty slots hold -1, so without the check for a negative unit the search would match one of
// them.
bool DataManager::isSelectedUnit(int unit) const {
    return unit >= 0 && std::find(s_->economy.unitSlots.begin(), s_->economy.unitSlots.end(), unit) !=
                            s_->economy.unitSlots.end();
}

int DataManager::getSelectedUnitNum() const {
    return static_cast<int>(std::count_if(s_->economy.unitSlots.begin(), s_->economy.unitSlots.end(),
                                          [](int u) { return u >= 0; }));
}

// Fills the first empty slot, so {3, -1, 5} with unit 2 becomes {3, 2, 5}; with no empty slot
// nothing changes.
void DataManager::addUnit(int unit) {
    for (int& slot : s_->economy.unitSlots) {
        if (slot < 0) {
            slot = unit;
            return;
        }
    }
}

// Leaves a gap rather than moving the later slots up; addUnit fills it again.
void DataManager::removeUnit(int slot) {
    if (slot >= 0 && slot < static_cast<int>(s_->economy.unitSlots.size())) {
        s_->economy.unitSlots[slot] = -1;
    }
}

int DataManager::getUnitImageType(int unit) const {
    return isUnit(unit) ? s_->economy.unitImageTypes[unit] : 0;
}

// Steps to the next unlocked picture and wraps round: 0, 1, 2, 0 at the top level, 0, 1, 0 from
// level 50, and no change below that.
void DataManager::changeUnitImageType(int unit) {
    if (!isUnit(unit)) {
        return;
    }
    const int lv = s_->economy.unitLvs[unit];
    int& type = s_->economy.unitImageTypes[unit];
    if (lv >= UNIT_MAX_LV) {
        type = type >= 2 ? 0 : type + 1;
    } else if (lv >= 50) {
        type = type >= 1 ? 0 : type + 1;
    }
}
