#pragma once

// Panel values as the rules define them, computed wide and clamped into int so
// that no level, however it was edited, overflows; and the highest levels a
// game can ever reach, derived from the same rules.
namespace panel_values {

int hpOf(int lv);                          // 45 × lv
int spOf(int lv);                          // 50 × lv
int weaponAttackOf(int lv, int unitBonus); // 50 × lv + unitBonus
int boostedAttack(int attack);             // skill 5: (attack / 10) × 13
int weakenedHp(int hp);                    // skill 6: (hp / 3) × 2
int unitAttackBonusOf(int unitLv);         // 5 per level past the first, 500 at the last
int nextLv(int lv);                        // lv + 1, never past INT_MAX
int fiveBelow(int lv);                     // lv − 5, at least 1

struct LevelBounds {
    int weapon;      // highest weapon level a board of that side can build
    int skill;       // highest skill panel level
    int killedEnemy; // highest enemy level any weapon can defeat
    int enemy;       // highest enemy level a spawn can give
};
// Bounds for a board of side `grid`; every lowest level is 1.
LevelBounds levelBounds(int grid);

} // namespace panel_values
