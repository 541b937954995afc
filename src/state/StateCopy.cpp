/*
 * Copies the game state of one DataManager into another, member by member. The store side, such as
 * db, withStore_ and writesBlocked_, is not touched, so the target keeps its own answer to whether
 * save() may write the file. The list is kept by hand: a state member added to the class has to be
 * added here too, or the target keeps its old value without any error.
 */
#include "state/DataManager.h"

void DataManager::copyStateFrom(const DataManager& other) {
    if (&other == this) {
        return;
    }
    // Direct assignments, not setters: this function checks no bounds, so a value out of range in
    // the other manager is passed on as it is.
    startNum = other.startNum;
    popupVersion = other.popupVersion;
    popupImageVersion = other.popupImageVersion;
    loginBonusDate = other.loginBonusDate;
    cloudSaveTime = other.cloudSaveTime;
    cloudSaveSceneReload = other.cloudSaveSceneReload;
    board = other.board;
    killHistory = other.killHistory;
    maxKillLv = other.maxKillLv;
    movieDiamondWaitTime = other.movieDiamondWaitTime;
    highScoreFlg = other.highScoreFlg;
    displayResult = other.displayResult;
    languageType = other.languageType;
    gameCenterRank = other.gameCenterRank;
    maxMoveNum = other.maxMoveNum;
    totalScore = other.totalScore;
    moveNum = other.moveNum;
    missionProgress = other.missionProgress;
    missionReceived = other.missionReceived;
    beganGrid = other.beganGrid;
    moveGrid_ = other.moveGrid_;
    lockGrid = other.lockGrid;
    tutorialState = other.tutorialState;
    grid = other.grid;
    continueNum = other.continueNum;
    useSkillNum = other.useSkillNum;
    totalUseSkillNum = other.totalUseSkillNum;
    skill5Num = other.skill5Num;
    skill6Num = other.skill6Num;
    skill8Num = other.skill8Num;
    diamond = other.diamond;
    maxKillHp = other.maxKillHp;
    maxAtk = other.maxAtk;
    playNum = other.playNum;
    moviePlayNum = other.moviePlayNum;
    exp = other.exp;
    currentMaxBlueLv = other.currentMaxBlueLv;
    currentMaxRedLv = other.currentMaxRedLv;
    currentMaxYellowLv = other.currentMaxYellowLv;
    reviewFlg = other.reviewFlg;
    disabledPopupAds = other.disabledPopupAds;
    skillGauge = other.skillGauge;
    score = other.score;
    highScore = other.highScore;
    unitLvs = other.unitLvs;
    unitSlots = other.unitSlots;
    unitImageTypes = other.unitImageTypes;
}
