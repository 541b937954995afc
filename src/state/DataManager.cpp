/*
 * Creates and destroys the game state object and gives access to its fields. The shared object
 * fills a GameState with starting values and then lets the store overwrite them; one made without
 * a store stops after the first step. The accessors work straight on the parts of that GameState,
 * and a few add a rule, such as bounding a count or carrying a maximum along. The setters change
 * memory only, so a change reaches the file when the store's saving methods run.
 */
#include "state/DataManager.h"

#include "state/GameState.h"
#include "state/SavedFields.h"

DataManager* DataManager::instance = nullptr;

DataManager* DataManager::getInstance() {
    // The pointer is set only after the constructor has returned, and that constructor runs the
    // whole load. Code called by the load must therefore not use getInstance(): it would still
    // find null and start a second load. The check takes no lock either, so the first call must
    // not race with another thread.
    if (instance == nullptr) {
        instance = new DataManager(true);
    }
    return instance;
}

void DataManager::destroyInstance() {
    // Deleting null does nothing, so this may be called with no instance. Pointers taken from
    // getInstance() earlier are invalid afterwards.
    delete instance;
    instance = nullptr;
}

std::unique_ptr<DataManager> DataManager::createWithoutStore() {
    // The constructor is private, out of std::make_unique's reach, hence the plain new. The caller
    // owns this object, and the shared instance is not affected.
    return std::unique_ptr<DataManager>(new DataManager(false));
}

// The members start at the values of a fresh installation; the store then
// overwrites whatever it holds.
DataManager::DataManager(bool withStore) : s_(std::make_unique<GameState>()), withStore_(withStore) {
    if (withStore_) {
        restoreFromStore();
    }
}

// Defined here, where GameState is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
DataManager::~DataManager() = default;

// Seam for the store: creates the file if needed and loads every value and the saved board.
void DataManager::restoreFromStore() {
    makeEncryptDatabase();
    load();
}

int DataManager::getCloudSaveTime() const {
    return s_->settings.cloudSaveTime;
}
void DataManager::setCloudSaveTime(int value) {
    s_->settings.cloudSaveTime = value;
}
bool DataManager::getCloudSaveSceneReload() const {
    return s_->settings.cloudSaveSceneReload;
}
void DataManager::setCloudSaveSceneReload(bool value) {
    s_->settings.cloudSaveSceneReload = value;
}
int DataManager::getLanguageType() const {
    return s_->settings.languageType;
}
void DataManager::setLanguageType(int value) {
    s_->settings.languageType = value;
}
int DataManager::getGameCenterRank() const {
    return s_->settings.gameCenterRank;
}
void DataManager::setGameCenterRank(int value) {
    s_->settings.gameCenterRank = value;
}
int DataManager::getMaxMoveNum() const {
    return s_->progress.maxMoveNum;
}
cpp_int DataManager::getTotalScore() const {
    // Returned by value: the caller holds a copy that later scoring does not change.
    return s_->progress.totalScore;
}
int DataManager::getMoveNum() const {
    return s_->round.moveNum;
}

void DataManager::setMoveNum(int value) {
    // Bounded first, so the maximum is compared with the number really stored. The maximum is not
    // lowered here: at 120, setting 0 leaves it at 120, and setting 121 raises it to 121.
    s_->round.moveNum = saved_fields::boundedCount(value);
    if (s_->round.moveNum > s_->progress.maxMoveNum) {
        s_->progress.maxMoveNum = s_->round.moveNum;
    }
}

int DataManager::getMissionProgress() const {
    return s_->progress.missionProgress;
}
void DataManager::setMissionProgress(int value) {
    s_->progress.missionProgress = saved_fields::boundedCount(value);
}
int DataManager::getMissionReceived() const {
    return s_->progress.missionReceived;
}
void DataManager::setMissionReceived(int value) {
    s_->progress.missionReceived = value;
}
int DataManager::getBeganGrid() const {
    return s_->touch.beganGrid;
}
void DataManager::setBeganGrid(int value) {
    s_->touch.beganGrid = value;
}
int DataManager::getMoveGrid() const {
    return s_->touch.moveGrid;
}
void DataManager::setMoveGrid(int value) {
    s_->touch.moveGrid = value;
}
bool DataManager::getLockGrid() const {
    return s_->touch.lockGrid;
}
void DataManager::setLockGrid(bool value) {
    s_->touch.lockGrid = value;
}
int DataManager::getTutorialState() const {
    return s_->progress.tutorialState;
}
void DataManager::setTutorialState(int value) {
    s_->progress.tutorialState = value;
}
int DataManager::getGrid() const {
    return s_->board.grid;
}
void DataManager::setGrid(int value) {
    // Changes only the side length. The cards keep their gridNo values, so the board has to be
    // dealt or loaded to match, and loadBoardData() takes its number of cells from here.
    s_->board.grid = value;
}
int DataManager::getContinueNum() const {
    return s_->round.continueNum;
}
void DataManager::setContinueNum(int value) {
    s_->round.continueNum = saved_fields::boundedCount(value);
}
int DataManager::getUseSkillNum() const {
    return s_->round.useSkillNum;
}
void DataManager::setUseSkillNum(int value) {
    // The round's own count; the running total is a separate field that the caller has to raise as
    // well.
    s_->round.useSkillNum = saved_fields::boundedCount(value);
}
int DataManager::getTotalUseSkillNum() const {
    return s_->progress.totalUseSkillNum;
}
void DataManager::setTotalUseSkillNum(int value) {
    s_->progress.totalUseSkillNum = saved_fields::boundedCount(value);
}
int DataManager::getSkill5Num() const {
    return s_->round.skill5Num;
}
void DataManager::setSkill5Num(int value) {
    s_->round.skill5Num = value;
}
int DataManager::getSkill6Num() const {
    return s_->round.skill6Num;
}
void DataManager::setSkill6Num(int value) {
    s_->round.skill6Num = value;
}
int DataManager::getSkill8Num() const {
    return s_->round.skill8Num;
}
void DataManager::setSkill8Num(int value) {
    s_->round.skill8Num = value;
}
int DataManager::getDiamond() const {
    return s_->economy.diamond;
}
void DataManager::setDiamond(int value) {
    // The bound would hide a shortfall, so a price the player cannot pay has to be refused before
    // this call.
    s_->economy.diamond = saved_fields::boundedCount(value);
}
int DataManager::getMaxKillHp() const {
    return s_->progress.maxKillHp;
}
void DataManager::setMaxKillHp(int value) {
    // Stored as given, even when lower than before: a caller that wants to keep a maximum compares
    // first. The same holds for setMaxAtk().
    s_->progress.maxKillHp = value;
}
int DataManager::getMaxAtk() const {
    return s_->progress.maxAtk;
}
void DataManager::setMaxAtk(int value) {
    s_->progress.maxAtk = value;
}
int DataManager::getPlayNum() const {
    return s_->progress.playNum;
}
void DataManager::setPlayNum(int value) {
    s_->progress.playNum = saved_fields::boundedCount(value);
}
int DataManager::getMoviePlayNum() const {
    return s_->progress.moviePlayNum;
}
void DataManager::setMoviePlayNum(int value) {
    s_->progress.moviePlayNum = saved_fields::boundedCount(value);
}
cpp_int DataManager::getExp() const {
    return s_->economy.exp;
}
void DataManager::setExp(cpp_int value) {
    // The parameter is already a copy of its own, so moving it avoids copying a large number
    // twice.
    s_->economy.exp = std::move(value);
}
int DataManager::getCurrentMaxBlueLv() const {
    return s_->board.currentMaxBlueLv;
}
void DataManager::setCurrentMaxBlueLv(int value) {
    s_->board.currentMaxBlueLv = value;
}
int DataManager::getCurrentMaxRedLv() const {
    return s_->board.currentMaxRedLv;
}
void DataManager::setCurrentMaxRedLv(int value) {
    s_->board.currentMaxRedLv = value;
}
int DataManager::getCurrentMaxYellowLv() const {
    return s_->board.currentMaxYellowLv;
}
void DataManager::setCurrentMaxYellowLv(int value) {
    s_->board.currentMaxYellowLv = value;
}
int DataManager::getReviewFlg() const {
    return s_->progress.reviewFlg;
}
void DataManager::setReviewFlg(int value) {
    s_->progress.reviewFlg = value;
}
int DataManager::getDisabledPopupAds() const {
    return s_->settings.disabledPopupAds;
}
void DataManager::setDisabledPopupAds(int value) {
    s_->settings.disabledPopupAds = value;
}
cpp_int DataManager::getHighScore() const {
    return s_->progress.highScore;
}

int DataManager::getStartNum() const {
    return s_->progress.startNum;
}
void DataManager::incStartNum() {
    // With the field at 10^9 at most, the sum is made before the bound applies and still fits an
    // int.
    s_->progress.startNum = saved_fields::boundedCount(s_->progress.startNum + 1);
}
int DataManager::getPopupVersion() const {
    return s_->settings.popupVersion;
}
void DataManager::setPopupVersion(int value) {
    s_->settings.popupVersion = value;
}
int DataManager::getPopupImageVersion() const {
    return s_->settings.popupImageVersion;
}
void DataManager::setPopupImageVersion(int value) {
    s_->settings.popupImageVersion = value;
}
bool DataManager::isDisplayedResult() const {
    // Kept as a number of which only 1 reads as true; the setter writes nothing but 1 and 0.
    return s_->round.displayResult == 1;
}
void DataManager::setDisplayedResult(bool value) {
    s_->round.displayResult = value ? 1 : 0;
}
bool DataManager::isHighScore() const {
    return s_->round.highScoreFlg == 1;
}
cpp_int DataManager::getScore() const {
    return s_->round.score;
}
cpp_int DataManager::getSkillGauge() const {
    return s_->round.skillGauge;
}
bool DataManager::getTutorialEndFlg() const {
    // Strictly greater: at state 22 the tutorial is still running, and 23 is the first state that
    // counts as finished.
    return s_->progress.tutorialState > TUTORIAL_LAST_STATE;
}
std::vector<int> DataManager::getKillHistory() const {
    // Also a copy, so changing the returned list does not alter the history.
    return s_->board.killHistory;
}
int DataManager::getMaxKillLv() const {
    return s_->board.maxKillLv;
}

// Assigns into the existing GameState instead of replacing it, so a reference taken from state()
// stays valid and shows the new values. The fields are copied as they are, without the bounds the
// setters apply.
void DataManager::setState(const GameState& state) {
    *s_ = state;
}

bool DataManager::isUnit(int unit) const {
    // The limit is the real length of the level list, not UNIT_COUNT: with seven entries, 6 passes
    // while 7 and -1 do not.
    return unit >= 0 && unit < static_cast<int>(s_->economy.unitLvs.size());
}
