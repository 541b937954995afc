#pragma once

class DataManager;

// The continue offered when no merge is left: at most three a game, each for
// more diamonds, the first also for a rewarded video; each turns some enemies
// into skill panels.
namespace continues {

constexpr int MAX = 3;
constexpr int ENEMIES_FOR_DIAMONDS = 6;
constexpr int ENEMIES_FOR_VIDEO = 5;

// Diamonds asked for the next continue after `used` ones.
int price(int used);
// Continues still to be had this game; none: the result comes instead of the offer.
int left(const DataManager& dm);
// The video is offered only with the first continue.
bool videoOffered(const DataManager& dm);
// Pays the next continue's price; false, changing nothing, when the diamonds do not reach.
bool payWithDiamonds(DataManager& dm);
// A continue paid for: counted, and the next enemies come weaker. Returns how
// many enemies to convert.
int take(DataManager& dm, bool withVideo);

} // namespace continues
