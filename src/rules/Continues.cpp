/*
 * Prices, counts and grants continues; payWithDiamonds only takes the diamonds, so take must
 * follow to count the continue.
 */
#include "rules/Continues.h"

#include "rules/Tuning.h"
#include "state/DataManager.h"

#include <algorithm>
#include <cstddef>

namespace continues {

int price(int used) {
    const auto& prices = rules::tuning().continuePrices;
    // Clamped to the table at both ends: with three prices, a count of 5 still asks the last one.
    return prices[static_cast<std::size_t>(std::clamp(used, 0, static_cast<int>(prices.size()) - 1))];
}

int left(const DataManager& dm) {
    return MAX - dm.getContinueNum();
}

bool videoOffered(const DataManager& dm) {
    return left(dm) == MAX;
}

bool payWithDiamonds(DataManager& dm) {
    const int cost = price(dm.getContinueNum());
    if (dm.getDiamond() < cost) {
        return false;
    }
    dm.setDiamond(dm.getDiamond() - cost);
    return true;
}

int take(DataManager& dm, bool withVideo) {
    // Counting raises the next price, so payment has to come before this.
    dm.setContinueNum(dm.getContinueNum() + 1);
    dm.removeMaxLvKillHistory();
    return withVideo ? ENEMIES_FOR_VIDEO : ENEMIES_FOR_DIAMONDS;
}

} // namespace continues
