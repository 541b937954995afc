#pragma once

#include "state/GameTypes.h"

#include <vector>

class DataManager;

// The skills of the units, as they change the state: what each one does to
// the board or the boosts, what it costs from the gauge and what its use counts
// towards. The puzzle scene plays the cut-in and the effects around these calls.
namespace skills {

// Gauge points a skill costs, and the most the gauge holds.
int cost();
int gaugeFull();
bool affordable(const DataManager& dm);

// What a unit's skill did to the board: the converted cells and what they became,
// or the boost it started (every panel's number then changes).
struct Effect {
    std::vector<int> converted;
    CardType convertedTo = CardType::SKILL;
    bool boosted = false;
};
// Skills 0–4 turn enemies into weapons or skill panels, 5 and 6 start a boost
// of three moves; any other number does nothing.
Effect apply(DataManager& dm, int skill);
// Takes the skill's cost from the gauge.
void pay(DataManager& dm);

// The use counted, and the mission of skill uses tested.
struct Counted {
    bool missionWasOpen = false; // the current mission was not yet complete
    bool missionMet = false;     // and this use completed it
};
Counted count(DataManager& dm);

// The cells skills 2, 3 and 4 act on, for a board of side n: the middle row,
// the side column and the edge row with more enemies (the first on a tie).
std::vector<int> middleRowCells(int n);
std::vector<int> sideColumnCells(const DataManager& dm, int n);
std::vector<int> edgeRowCells(const DataManager& dm, int n);

} // namespace skills
