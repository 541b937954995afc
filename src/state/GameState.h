#pragma once

#include "state/BigInt.h"
#include "state/GameTypes.h"

#include <vector>

// The game state as plain values, grouped by what they belong to. DataManager
// owns one and reaches it only through its accessors; copying one copies the
// whole game (a bot's look-ahead, the simulator's model).

// The panels in play, and the levels the game in progress has reached.
struct BoardState {
    std::vector<CardStruct> cards;
    std::vector<int> killHistory; // oldest first, at most DataManager::KILL_HISTORY_SIZE
    int grid = 5;
    int maxKillLv = 0; // best kill since the deal
    int currentMaxBlueLv = 1;
    int currentMaxRedLv = 1;
    int currentMaxYellowLv = 1;
};

// The counters of the game in progress, reset by every deal.
struct RoundState {
    int moveNum = 0;
    int continueNum = 0;
    int useSkillNum = 0;
    int skill5Num = 0;
    int skill6Num = 0;
    int skill8Num = 0;
    cpp_int skillGauge = 0; // 0 to DataManager::SKILL_GAUGE_MAX
    cpp_int score = 0;
    int highScoreFlg = 0;
    int displayResult = 0;
};

// What all games together have reached.
struct ProgressState {
    int tutorialState = 0;
    int startNum = 0;
    int maxMoveNum = 0;
    cpp_int totalScore = 0;
    cpp_int highScore = 0;
    int totalUseSkillNum = 0;
    int maxKillHp = 0;
    int maxAtk = 0;
    int playNum = 0;
    int moviePlayNum = 0;
    int missionProgress = 0;
    int missionReceived = 0;
    int reviewFlg = 0;
};

// What the player owns.
struct EconomyState {
    int diamond = 0;
    cpp_int exp = 0;
    std::vector<int> unitLvs{1, 0, 0, 0, 0, 0, 0}; // 0 = not owned
    std::vector<int> unitSlots{0, -1, -1};         // unit index, -1 = empty
    std::vector<int> unitImageTypes{0, 0, 0, 0, 0, 0, 0};
};

// The two rationed rewards' clocks.
struct ClockState {
    int loginBonusDate = 0;       // UTC yyyymmdd
    int movieDiamondWaitTime = 0; // epoch seconds
};

struct SettingsState {
    int languageType = 1;
    int popupVersion = 0;
    int popupImageVersion = 0;
    int disabledPopupAds = 0;
    int cloudSaveTime = 0;
    bool cloudSaveSceneReload = false;
    int gameCenterRank = 0;
};

// The drag under way; never saved.
struct TouchState {
    int beganGrid = -1;
    int moveGrid = -1;
    bool lockGrid = false;
};

struct GameState {
    BoardState board;
    RoundState round;
    ProgressState progress;
    EconomyState economy;
    ClockState clocks;
    SettingsState settings;
    TouchState touch;
};
