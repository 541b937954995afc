#pragma once

#include <array>

// The numbers a designer tunes, with the game's own values as the defaults.
// The game never changes them; the balance simulator may replace them for a
// whole run, so a rule change can be tried without a rebuild.
namespace rules {

struct Tuning {
    // Shares of the board's cells: of a new deal, and of the value range a spawn draws from.
    double dealWeaponShare = 0.36;
    double dealEnemyShare = 0.24;
    double spawnWeaponShare = 0.35;
    double spawnEnemyShare = 0.55;
    // Diamonds asked for the first, second and third continue of a game.
    std::array<int, 3> continuePrices{5, 10, 15};
    // Diamonds paid for a completed mission, and each mission's target by its order.
    int missionReward = 15;
    std::array<int, 17> missionTargets{150, 200, 250, 250, 300, 4, 4, 1, 450, 500, 500, 5, 650, 700, 900, 1000, 1};
    // Gauge points a skill costs; a skill panel of level lv gives skillGaugeBase^lv points.
    int skillCost = 200;
    double skillGaugeBase = 3.5;
    // Attack a unit adds to every weapon per level past the first, and at the last level.
    int unitAttackPerLevel = 5;
    int unitAttackAtMax = 500;
    // Experience from level lv to lv + 1: levelUpBase × ceil(levelUpGrowth^(lv − 1)).
    int levelUpBase = 300;
    double levelUpGrowth = 1.05;
    // Diamonds a draw of a locked unit costs.
    int drawPrice = 100;
};

// The numbers the rules use now.
const Tuning& tuning();
void useTuning(const Tuning& numbers);

// Replaces the numbers while it lives; the game's own after.
class ScopedTuning {
public:
    explicit ScopedTuning(const Tuning& numbers) { useTuning(numbers); }
    ~ScopedTuning() { useTuning(Tuning{}); }
    ScopedTuning(const ScopedTuning&) = delete;
    ScopedTuning& operator=(const ScopedTuning&) = delete;
};

} // namespace rules
