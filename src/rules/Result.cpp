/*
 * The displayed-result flag guards the whole update: it is read first and set along with the
 * counters, so a repeated call cannot add the score twice.
 */
#include "rules/Result.h"

#include "state/BigInt.h"
#include "state/DataManager.h"

namespace result {

bool recordFinished(DataManager& dm, bool addExperience) {
    if (dm.isDisplayedResult()) {
        return false;
    }
    dm.setPlayNum(dm.getPlayNum() + 1);
    dm.setMoviePlayNum(dm.getMoviePlayNum() + 1);
    dm.setDisplayedResult(true);
    if (addExperience) {
        dm.setExp(dm.getExp() + dm.getScore());
    }
    return true;
}

} // namespace result
