/*
 * Creates, loads and destroys the shared game state and gives access to its fields. The first
 * getInstance call builds the object with the store behind it, so the saved values are in place
 * before the caller sees it. The setters store what they are given without a range check;
 * setMoveNum also keeps the best value. Rules elsewhere read the same fields directly, so a set
 * value takes effect at their next call.
 */
#include "state/DataManager.h"

DataManager* DataManager::instance = nullptr;

DataManager* DataManager::getInstance() {
    if (instance == nullptr) {
        instance = new DataManager(true);
    }
    return instance;
}

// Clearing the pointer lets the next getInstance build a new object from the store. Pointers
// handed out earlier are dangling after this.
void DataManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// The object is not registered as the shared instance: the caller owns it, and it starts from the
// fresh values without reading a save.
std::unique_ptr<DataManager> DataManager::createWithoutStore() {
    return std::unique_ptr<DataManager>(new DataManager(false));
}

// The members start at the values of a fresh installation; the store then
// overwrites whatever it holds.
DataManager::DataManager(bool withStore) : withStore_(withStore) {
    if (withStore_) {
        restoreFromStore();
    }
}

DataManager::~DataManager() = default;

// Seam for the store: creates the file if needed and loads every value and the saved board.
void DataManager::restoreFromStore() {
    // The store has to exist before load reads from it.
    makeEncryptDatabase();
    load();
}

int DataManager::getCloudSaveTime() const {
    return cloudSaveTime;
}
void DataManager::setCloudSaveTime(int value) {
    cloudSaveTime = value;
}
bool DataManager::getCloudSaveSceneReload() const {
    return cloudSaveSceneReload;
}
void DataManager::setCloudSaveSceneReload(bool value) {
    cloudSaveSceneReload = value;
}
int DataManager::getLanguageType() const {
    return languageType;
}
void DataManager::setLanguageType(int value) {
    languageType = value;
}
int DataManager::getGameCenterRank() const {
    return gameCenterRank;
}
void DataManager::setGameCenterRank(int value) {
    gameCenterRank = value;
}
int DataManager::getMaxMoveNum() const {
    return maxMoveNum;
}
cpp_int DataManager::getTotalScore() const {
    return totalScore;
}
int DataManager::getMoveNum() const {
    return moveNum;
}

// Going back to 0 for a new count keeps the best: after 120 and then 0, maxMoveNum is still 120.
void DataManager::setMoveNum(int value) {
    moveNum = value;
    if (value > maxMoveNum) {
        maxMoveNum = value;
    }
}

int DataManager::getMissionProgress() const {
    return missionProgress;
}
// Raising this above missionReceived makes a reward count as waiting, which receiveMissionReward
// then pays out one per call.
void DataManager::setMissionProgress(int value) {
    missionProgress = value;
}
int DataManager::getMissionReceived() const {
    return missionReceived;
}
void DataManager::setMissionReceived(int value) {
    missionReceived = value;
}
int DataManager::getBeganGrid() const {
    return beganGrid;
}
void DataManager::setBeganGrid(int value) {
    beganGrid = value;
}
int DataManager::getMoveGrid() const {
    return moveGrid_;
}
void DataManager::setMoveGrid(int value) {
    moveGrid_ = value;
}
bool DataManager::getLockGrid() const {
    return lockGrid;
}
void DataManager::setLockGrid(bool value) {
    lockGrid = value;
}
int DataManager::getTutorialState() const {
    return tutorialState;
}
void DataManager::setTutorialState(int value) {
    tutorialState = value;
}
int DataManager::getGrid() const {
    return grid;
}
// The side of the board, not its number of cells: 5 stands for 25 cells. The records on the board
// are left as they are.
void DataManager::setGrid(int value) {
    grid = value;
}
int DataManager::getContinueNum() const {
    return continueNum;
}
void DataManager::setContinueNum(int value) {
    continueNum = value;
}
int DataManager::getUseSkillNum() const {
    return useSkillNum;
}
// USE_SKILLS missions are measured by this counter. totalUseSkillNum is separate and has to be set
// on its own.
void DataManager::setUseSkillNum(int value) {
    useSkillNum = value;
}
int DataManager::getTotalUseSkillNum() const {
    return totalUseSkillNum;
}
void DataManager::setTotalUseSkillNum(int value) {
    totalUseSkillNum = value;
}
int DataManager::getSkill5Num() const {
    return skill5Num;
}
// Any value above zero boosts the attack in isMovingCards; the size of the number makes no
// difference there.
void DataManager::setSkill5Num(int value) {
    skill5Num = value;
}
int DataManager::getSkill6Num() const {
    return skill6Num;
}
// Above zero, enemies count as weakened in isMovingCards, while the score for a defeat still uses
// their full hp.
void DataManager::setSkill6Num(int value) {
    skill6Num = value;
}
int DataManager::getSkill8Num() const {
    return skill8Num;
}
void DataManager::setSkill8Num(int value) {
    skill8Num = value;
}
int DataManager::getDiamond() const {
    return diamond;
}
void DataManager::setDiamond(int value) {
    diamond = value;
}
int DataManager::getMaxKillHp() const {
    return maxKillHp;
}
void DataManager::setMaxKillHp(int value) {
    maxKillHp = value;
}
int DataManager::getMaxAtk() const {
    return maxAtk;
}
// Overwrites the record even with a lower value; after that getAttack raises it again whenever it
// computes a higher attack.
void DataManager::setMaxAtk(int value) {
    maxAtk = value;
}
int DataManager::getPlayNum() const {
    return playNum;
}
void DataManager::setPlayNum(int value) {
    playNum = value;
}
int DataManager::getMoviePlayNum() const {
    return moviePlayNum;
}
void DataManager::setMoviePlayNum(int value) {
    moviePlayNum = value;
}
cpp_int DataManager::getExp() const {
    return exp;
}
void DataManager::setExp(cpp_int value) {
    // The parameter is already the function's own copy, so moving it spares a second copy of a
    // large number.
    exp = std::move(value);
}
int DataManager::getCurrentMaxBlueLv() const {
    return currentMaxBlueLv;
}
void DataManager::setCurrentMaxBlueLv(int value) {
    currentMaxBlueLv = value;
}
int DataManager::getCurrentMaxRedLv() const {
    return currentMaxRedLv;
}
// changeRedToYellow with a count prefers enemies of exactly this level. If none on the board
// matches, its first pass finds nothing and board order alone decides.
void DataManager::setCurrentMaxRedLv(int value) {
    currentMaxRedLv = value;
}
int DataManager::getCurrentMaxYellowLv() const {
    return currentMaxYellowLv;
}
void DataManager::setCurrentMaxYellowLv(int value) {
    currentMaxYellowLv = value;
}
int DataManager::getReviewFlg() const {
    return reviewFlg;
}
void DataManager::setReviewFlg(int value) {
    reviewFlg = value;
}
int DataManager::getDisabledPopupAds() const {
    return disabledPopupAds;
}
void DataManager::setDisabledPopupAds(int value) {
    disabledPopupAds = value;
}
// Returned by value, so a result kept by the caller does not follow later addScore calls.
cpp_int DataManager::getHighScore() const {
    return highScore;
}
