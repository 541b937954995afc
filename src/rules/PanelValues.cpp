#include "rules/PanelValues.h"
#include "rules/Tuning.h"

#include "state/DataManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace panel_values {
namespace {

int clamped(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

} // namespace

int hpOf(int lv) {
    return clamped(std::int64_t{45} * lv);
}

int spOf(int lv) {
    return clamped(std::int64_t{50} * lv);
}

int weaponAttackOf(int lv, int unitBonus) {
    return clamped(std::int64_t{50} * lv + unitBonus);
}

int boostedAttack(int attack) {
    return clamped(std::int64_t{attack / 10} * 13);
}

int weakenedHp(int hp) {
    return clamped(std::int64_t{hp / 3} * 2);
}

int unitAttackBonusOf(int unitLv) {
    if (unitLv <= 0) {
        return 0;
    }
    // The last level is worth 10, not 5.
    if (unitLv >= DataManager::UNIT_MAX_LV) {
        return rules::tuning().unitAttackAtMax;
    }
    return clamped(std::int64_t{rules::tuning().unitAttackPerLevel} * (unitLv - 1));
}

int nextLv(int lv) {
    return lv < INT_MAX ? lv + 1 : lv;
}

int fiveBelow(int lv) {
    return lv > 6 ? lv - 5 : 1;
}

LevelBounds levelBounds(int grid) {
    LevelBounds b{};
    // Weapons enter at level 1 and rise only by merging two of one level. The second
    // of the pair is built while the first waits, so a board that ever made level L + 1
    // held L, L − 1, …, 2, 1, 1 at once: L + 1 panels. Level `cells` is the last.
    b.weapon = std::max(grid * grid, 1);
    b.skill = DataManager::SKILL_MAX_LV;
    // The strongest weapon: the last weapon level, every unit at its last level, skill 5 on;
    // the weakest enemy: skill 6 on.
    const int strongest = boostedAttack(
        weaponAttackOf(b.weapon, DataManager::UNIT_COUNT * unitAttackBonusOf(DataManager::UNIT_MAX_LV)));
    int killed = 0;
    while (weakenedHp(hpOf(killed + 1)) <= strongest) {
        ++killed;
    }
    b.killedEnemy = killed;
    // A new enemy is one level above a defeated one; the tutorial deals one of level 2.
    b.enemy = std::max(killed + 1, 2);
    return b;
}

} // namespace panel_values
