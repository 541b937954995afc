/*
 * Times the login bonus by UTC day and the movie diamond by a wall-clock deadline, both kept in
 * the state's clocks.
 */
#include "engine/io/UserDefault.h"
#include "state/DataManager.h"
#include "state/GameState.h"
#include "state/WallClock.h"

bool DataManager::canReceiveLoginBonus() {
    // Strictly earlier, so one day pays once; after the clock is set back, nothing is due until
    // the stored day has passed.
    return getTutorialEndFlg() && s_->clocks.loginBonusDate < WallClock::todayUtc();
}

void DataManager::receiveLoginBonus() {
    s_->clocks.loginBonusDate = WallClock::todayUtc();
}

void DataManager::startMovieDiamondWaitTime() {
    s_->clocks.movieDiamondWaitTime = static_cast<int>(WallClock::now()) + 300;
}

int DataManager::getMovieDiamondWaitTime() {
    // Zero or negative once the wait is over: a start at 1000 stores 1300, so 1100 gives 200 and
    // 1350 gives -50.
    return s_->clocks.movieDiamondWaitTime - static_cast<int>(WallClock::now());
}

void DataManager::setNotification() {
    if (!getTutorialEndFlg() || engine::UserDefault::getInstance().getIntegerForKey("key_push", 1) == 0) {
        return;
    }
    resetNotification();
}

// Nothing is scheduled on this platform, so there is nothing to cancel.
void DataManager::resetNotification() {}
