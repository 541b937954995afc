#pragma once

#include "state/BigIntFwd.h"
#include "state/GameTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct GameState;

// The whole game state, and the rules that change it. Scenes keep no state of
// their own: they read and change this object and redraw from it.
//
// Rule operations are defined under src/rules/, persistence and the bonus
// clocks in the other files of src/state/.
class DataManager {
public:
    static DataManager* getInstance();
    // Deletes the object without saving; the next getInstance() loads afresh.
    static void destroyInstance();
    // A state with the start values that never touches the save file (tests, simulator).
    static std::unique_ptr<DataManager> createWithoutStore();

    static constexpr int TUTORIAL_LAST_STATE = 22;
    static constexpr int UNIT_COUNT = 7;
    static constexpr int SLOT_COUNT = 3;
    static constexpr int UNIT_MAX_LV = 100;
    static constexpr int KILL_HISTORY_SIZE = 10;
    static constexpr int SKILL_MAX_LV = 6;
    static constexpr int SKILL_GAUGE_MAX = 1000;
    static constexpr int MISSION_COUNT = 17;

    static const std::vector<Mission> MISSION_LIST;
    static const std::vector<std::string> MISSION_ICON_SUFFIX;

    // The accessors in declaration order; the fields are the plain structs of
    // state/GameState.h. The setters of the counts (moves, continues, skills
    // fired, diamonds, games, mission progress) keep them within 0 to 10^9, the
    // values a load accepts (state/SavedFields.h); the others store their argument.
    virtual int getCloudSaveTime() const;
    virtual void setCloudSaveTime(int value);
    virtual bool getCloudSaveSceneReload() const;
    virtual void setCloudSaveSceneReload(bool value);
    virtual int getLanguageType() const;
    virtual void setLanguageType(int value);
    virtual int getGameCenterRank() const;
    virtual void setGameCenterRank(int value);
    virtual int getMaxMoveNum() const;
    virtual cpp_int getTotalScore() const;
    virtual int getMoveNum() const;
    // Also raises maxMoveNum.
    virtual void setMoveNum(int value);
    virtual int getMissionProgress() const;
    virtual void setMissionProgress(int value);
    virtual int getMissionReceived() const;
    virtual void setMissionReceived(int value);
    virtual int getBeganGrid() const;
    virtual void setBeganGrid(int value);
    virtual int getMoveGrid() const;
    virtual void setMoveGrid(int value);
    virtual bool getLockGrid() const;
    virtual void setLockGrid(bool value);
    virtual int getTutorialState() const;
    virtual void setTutorialState(int value);
    virtual int getGrid() const;
    virtual void setGrid(int value);
    virtual int getContinueNum() const;
    virtual void setContinueNum(int value);
    virtual int getUseSkillNum() const;
    virtual void setUseSkillNum(int value);
    virtual int getTotalUseSkillNum() const;
    virtual void setTotalUseSkillNum(int value);
    virtual int getSkill5Num() const;
    virtual void setSkill5Num(int value);
    virtual int getSkill6Num() const;
    virtual void setSkill6Num(int value);
    virtual int getSkill8Num() const;
    virtual void setSkill8Num(int value);
    virtual int getDiamond() const;
    virtual void setDiamond(int value);
    virtual int getMaxKillHp() const;
    virtual void setMaxKillHp(int value);
    virtual int getMaxAtk() const;
    virtual void setMaxAtk(int value);
    virtual int getPlayNum() const;
    virtual void setPlayNum(int value);
    virtual int getMoviePlayNum() const;
    virtual void setMoviePlayNum(int value);
    virtual cpp_int getExp() const;
    virtual void setExp(cpp_int value);
    virtual int getCurrentMaxBlueLv() const;
    virtual void setCurrentMaxBlueLv(int value);
    virtual int getCurrentMaxRedLv() const;
    virtual void setCurrentMaxRedLv(int value);
    virtual int getCurrentMaxYellowLv() const;
    virtual void setCurrentMaxYellowLv(int value);
    virtual int getReviewFlg() const;
    virtual void setReviewFlg(int value);
    virtual int getDisabledPopupAds() const;
    virtual void setDisabledPopupAds(int value);
    virtual cpp_int getHighScore() const;

    virtual ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // Plain accessors.
    int getStartNum() const;
    // Counts stop at the bound a load accepts (state/SavedFields.h), as the setters of the other counts do.
    void incStartNum();
    int getPopupVersion() const;
    void setPopupVersion(int value);
    int getPopupImageVersion() const;
    void setPopupImageVersion(int value);
    bool isDisplayedResult() const;
    void setDisplayedResult(bool value);
    bool isHighScore() const;
    cpp_int getScore() const;
    cpp_int getSkillGauge() const;
    bool getTutorialEndFlg() const;
    std::vector<int> getKillHistory() const;
    int getMaxKillLv() const;

    // The whole state as one value (state/GameState.h): a copy of the game for a
    // look-ahead or a model, and back. The connection to the store is not part of it.
    const GameState& state() const { return *s_; }
    void setState(const GameState& state);

    // Board and geometry.
    // A record with gridNo -1 when the cell holds none.
    CardStruct getCardStruct(int gridNo) const;
    void addCardStruct(int gridNo, CardType type, int lv);
    // An enemy's level goes into the kill history first.
    void removeCardStruct(int gridNo);
    void moveGrid(int from, int to);
    std::vector<CardStruct> getBoard() const;
    std::vector<int> getMoveGrids(int gridNo) const;
    int getGridBy(int from, int to) const;
    bool inValidGrid(int from, int to) const;
    int getReverseGridBy(int from, int to) const;
    // -1 or a number outside the board when there is no cell behind.
    int getFillInGrid(int from, int to) const;
    void addKillHistory(int lv);

    // Moves, damage and score.
    bool isMovingGrid(int from, int to);
    void mergeGrid(int from, int to);
    std::vector<int> getBlinkCardGrids();
    int getHp(int lv) const;
    int getSp(int lv) const;
    // Also raises maxAtk.
    int getAttack(int lv);
    cpp_int getUpSkillPoint(int lv) const;
    void addScore(cpp_int x);
    void addSkillGauge(cpp_int x);
    void subSkillGauge(cpp_int x);
    std::vector<int> changeRedToBlue(int count);
    std::vector<int> changeRedToYellow(int count);
    std::vector<int> changeRedToYellow(const std::vector<int>& cells);
    int countRed(const std::vector<int>& cells) const;

    // Deal and spawn.
    void initBoard();
    void initTutorialBoard();
    void clearBoard();
    int getEnemyLv();
    void removeMaxLvKillHistory();
    // Fills an emptied cell by the spawn rule from one uniform 32-bit value; returns the new record.
    CardStruct addSpawnCard(int gridNo, std::uint32_t randomValue);
    // The same with a value from RandomSource.
    CardStruct addSpawnCard(int gridNo);

    // Missions.
    std::vector<Mission> getMissionList() const;
    std::vector<std::string> getMissionIconSuffix() const;
    // order -1 when no mission has that order.
    Mission getCurrentMission() const;
    Mission getPrevMission() const;
    bool isCurrentMissionComplete() const;
    bool getMissionEndFlg() const;
    bool checkMission();
    // The tests made at a move (weapon, enemy, absorbed skill), on the records before the merge.
    bool checkMoveMission(const CardStruct& moving, const CardStruct& target);
    // Pays the waiting reward; false when none waits. The next mission is then checkMission()'s.
    bool receiveMissionReward();
    MissionProgress getCurrentMissionProgress() const;
    int getMaxSpLvFromBoard() const;

    // Units.
    int getUnitLv(int unit) const;
    void setUnitLv(int unit, int lv);
    int getUnitNum() const;
    cpp_int getLvUpCost(int lv) const;
    int getUnitAttackBonus(int unit) const;
    int getAllUnitAttackBonus() const;
    int getGachaRestNum() const;
    // Takes the draw's price from the diamonds; false, changing nothing, when they fall short.
    bool payForDraw();
    // -1, changing nothing, when no unit is left to draw.
    int getUnitGacha();
    int baigeigetUnitGacha();
    int getUnitSlot(int slot) const;
    bool isSelectedUnit(int unit) const;
    int getSelectedUnitNum() const;
    void addUnit(int unit);
    void removeUnit(int slot);
    int getUnitImageType(int unit) const;
    void changeUnitImageType(int unit);

    // Persistence (defined with the store).
    // True when the file could not be read and could not be moved aside: nothing is written over it.
    bool writesBlocked() const { return writesBlocked_; }
    std::string getDbPath();
    void makeEncryptDatabase();
    void load();
    void save();
    std::vector<keyValue> getSaveData();
    void initBoardDB();
    std::vector<keyValue> getSaveBoardData();
    void saveBoardData();

    // Bonus clocks and notification hooks.
    bool canReceiveLoginBonus();
    void receiveLoginBonus();
    void startMovieDiamondWaitTime();
    int getMovieDiamondWaitTime();
    void setNotification();
    void resetNotification();

private:
    explicit DataManager(bool withStore);
    void restoreFromStore();

    // Only while load() holds db open.
    std::string getSqliteValue(const char* key, const char* defaultValue, std::string table);
    // The stored text, or the default for a missing key (stored too while insertMissingKeys_,
    // never into a damaged file); nothing when the read failed, or when the stored text is
    // longer than any the game writes (tooLong then), which is refused unread.
    std::optional<std::string> readValue(const char* key, const char* defaultValue, const std::string& table,
                                         bool* tooLong = nullptr);
    // Reads every saved parameter, as the table of saved fields lists them.
    void loadParams();
    // Commits the keys the load added, or takes them back whole (missingKeysFailure_ says why).
    void endLoadTransaction();
    void loadBoardData();

    // Index into board of the first record standing in the cell, or -1.
    int findRecord(int gridNo) const;
    // Fills out with the neighbours of the cell, in getMoveGrids order; returns their count.
    int fillMoveGrids(int gridNo, int out[6]) const;
    bool isMovingCards(const CardStruct& from, const CardStruct& to);
    bool isUnit(int unit) const;

    std::unique_ptr<GameState> s_;
    sqlite3* db = nullptr; // open only while load() runs
    // False for the store-less state, which must never touch a file.
    bool withStore_ = false;
    // False while loading a damaged file: nothing is written into it.
    bool insertMissingKeys_ = true;
    // Why the load could not add a missing key, "" while it could.
    std::string missingKeysFailure_;
    // Set when the save file could not be read and could not be moved aside:
    // writing then would overwrite the player's data.
    bool writesBlocked_ = false;

    static DataManager* instance;
};
