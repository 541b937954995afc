#include "engine/io/FileUtils.h"
#include "rules/PanelValues.h"
#include "state/DataManager.h"
#include "state/SaveDb.h"
#include "state/SaveGuards.h"
#include "state/SaveState.h"
#include "state/StateLog.h"
#include "state/WallClock.h"

#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace save_state {
bool insertMissingKeys = true;
bool writesBlocked = false;
} // namespace save_state

namespace {

using state_detail::logLine;
using save_db::indexedKey;

// Keeps a damaged file, and its journal, under a name nothing will open again.
bool moveAside(const std::string& path) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string base = path + ".damaged-" + std::to_string(static_cast<long long>(WallClock::now()));
    std::string target = base;
    for (int n = 2; files.isFileExist(target); ++n) {
        target = base + "-" + std::to_string(n);
    }
    if (!files.renameFile(path, target)) {
        return false;
    }
    const std::string journal = path + "-journal";
    // A stale journal beside a fresh file would be played into it.
    if (files.isFileExist(journal) && !files.renameFile(journal, target + "-journal")) {
        (void)files.removeFile(journal);
    }
    logLine("save: the save file could not be read; kept it as %s and started afresh", target.c_str());
    return true;
}

} // namespace

std::string DataManager::getDbPath() {
    return engine::FileUtils::getInstance().getWritablePath() + "data.sqlite";
}

void DataManager::makeEncryptDatabase() {
    const std::string path = getDbPath();
    if (engine::FileUtils::getInstance().isFileExist(path)) {
        return;
    }
    sqlite3* handle = save_db::openForWriting(path);
    if (handle == nullptr) {
        return;
    }
    save_db::exec(handle, save_db::kCreateParams);
    save_db::close(handle);
}

std::string DataManager::getSqliteValue(const char* key, const char* defaultValue, std::string table) {
    return readValue(db, key, defaultValue, table).value_or(std::string());
}

// The stored text, the default for a missing key, or nothing when the read itself failed.
std::optional<std::string> DataManager::readValue(sqlite3* db, const char* key, const char* defaultValue,
                                                  const std::string& table) {
    // The only words ever joined into SQL.
    if (table != "params" && table != "board") {
        logLine("save: refused the table name %s", table.c_str());
        return std::nullopt;
    }
    if (db == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> result;
    sqlite3_stmt* select = nullptr;
    const std::string sql = "SELECT value FROM " + table + " WHERE key=?";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr) != SQLITE_OK) {
        sqlite3_finalize(select);
        return result;
    }
    sqlite3_bind_text(select, 1, key, -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        const unsigned char* value = rc == SQLITE_ROW ? sqlite3_column_text(select, 0) : nullptr;
        if (value != nullptr) {
            result = reinterpret_cast<const char*>(value);
        } else {
            result = defaultValue;
            if (save_state::insertMissingKeys) {
                sqlite3_stmt* insert = nullptr;
                const std::string insertSql = "INSERT INTO " + table + " (key,value) VALUES (?,?)";
                if (sqlite3_prepare_v2(db, insertSql.c_str(), -1, &insert, nullptr) == SQLITE_OK) {
                    sqlite3_bind_text(insert, 1, key, -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(insert, 2, defaultValue, -1, SQLITE_TRANSIENT);
                    sqlite3_step(insert);
                }
                sqlite3_finalize(insert);
            }
        }
    }
    sqlite3_reset(select);
    sqlite3_finalize(select);
    return result;
}

void DataManager::load() {
    using save_guards::toInt;
    save_state::writesBlocked = false;
    save_state::insertMissingKeys = true;
    const std::string path = getDbPath();
    db = save_db::openKeyed(path);
    if (db == nullptr) {
        save_state::writesBlocked = true;
        return;
    }
    const save_db::Health health = save_db::checkHealth(db);
    if (health == save_db::Health::Unavailable) {
        logLine("save: the save file cannot be read now (%s); keeping it untouched", sqlite3_errmsg(db));
        save_db::close(db);
        db = nullptr;
        save_state::writesBlocked = true;
        return;
    }
    save_state::insertMissingKeys = health == save_db::Health::Readable;
    // A whole file in the newer layout, or one whose crashed save was just rolled back in it,
    // goes back to the original layout before anything else is written.
    if (health == save_db::Health::Readable) {
        (void)save_db::keepOriginalLayout(db);
    }
    // One read transaction for the whole load: one lock, and the page cache is trusted between reads.
    const bool inTransaction = save_state::insertMissingKeys && save_db::begin(db);

    std::string refused;
    auto refuse = [&refused](const std::string& key) { refused += (refused.empty() ? "" : ", ") + key; };
    // A stored text as it stands (an empty one reads as 0); a read that failed keeps the start value.
    auto text = [this](const std::string& key, const char* start) {
        return readValue(db, key.c_str(), start, "params").value_or(std::string(start));
    };
    auto integer = [&](const char* key, const char* start, int& field) { field = toInt(text(key, start)); };
    auto big = [&](const char* key, cpp_int& field) {
        std::optional<cpp_int> v = save_guards::toCppInt(text(key, "0"));
        if (!v) {
            refuse(key);
        }
        field = v ? *v : cpp_int(0);
    };

    integer("_startNum", "0", startNum);
    integer("_popupVersion", "0", popupVersion);
    integer("_popupImageVersion", "0", popupImageVersion);
    integer("_tutorialState", "0", tutorialState);
    integer("_grid", "5", grid);
    if (!save_guards::isBoardSide(grid)) {
        refuse("_grid");
        grid = 5;
    }
    integer("_maxKillLv", "0", maxKillLv);
    integer("_displayResult", "0", displayResult);
    integer("_movieDiamondWaitTime", "0", movieDiamondWaitTime);
    integer("_highScoreFlg", "0", highScoreFlg);
    integer("_continueNum", "0", continueNum);
    integer("_moveNum", "0", moveNum);
    integer("_maxMoveNum", "0", maxMoveNum);
    integer("_useSkillNum", "0", useSkillNum);
    integer("_totalUseSkillNum", "0", totalUseSkillNum);
    integer("_maxKillHp", "0", maxKillHp);
    integer("_maxAtk", "0", maxAtk);
    integer("_playNum", "0", playNum);
    integer("_moviePlayNum", "0", moviePlayNum);
    big("_score", score);
    big("_totalScore", totalScore);
    big("_highScore", highScore);
    integer("_skill5Num", "0", skill5Num);
    integer("_skill6Num", "0", skill6Num);
    integer("_skill8Num", "0", skill8Num);
    integer("_diamond", "0", diamond);
    big("_exp", exp);
    integer("_currentMaxBlueLv", "1", currentMaxBlueLv);
    integer("_currentMaxRedLv", "1", currentMaxRedLv);
    integer("_currentMaxYellowLv", "1", currentMaxYellowLv);
    integer("_reviewFlg", "0", reviewFlg);
    integer("_disabledPopupAds", "0", disabledPopupAds);
    big("_skillGauge", skillGauge);
    integer("_loginBonusDate", "0", loginBonusDate);
    integer("_missionProgress", "0", missionProgress);
    integer("_missionReceived", "0", missionReceived);
    integer("_languageType", "1", languageType);
    // Levels no game on this board can reach would overflow the rules' arithmetic.
    const panel_values::LevelBounds bounds = panel_values::levelBounds(grid);
    auto level = [&](const char* key, int& field, int lowest, int highest, int start) {
        if (field < lowest || field > highest) {
            refuse(key);
            field = start;
        }
    };
    level("_maxKillLv", maxKillLv, 0, bounds.killedEnemy, 0);
    level("_currentMaxBlueLv", currentMaxBlueLv, 1, bounds.weapon, 1);
    level("_currentMaxRedLv", currentMaxRedLv, 1, bounds.enemy, 1);
    level("_currentMaxYellowLv", currentMaxYellowLv, 1, bounds.skill, 1);
    // Counts the scenes add to: one at the int limit would overflow at the next move or bonus.
    const std::pair<const char*, int*> counts[] = {
        {"_startNum", &startNum},       {"_continueNum", &continueNum},
        {"_moveNum", &moveNum},         {"_maxMoveNum", &maxMoveNum},
        {"_useSkillNum", &useSkillNum}, {"_totalUseSkillNum", &totalUseSkillNum},
        {"_playNum", &playNum},         {"_moviePlayNum", &moviePlayNum},
        {"_diamond", &diamond},         {"_missionProgress", &missionProgress}};
    for (const auto& [key, field] : counts) {
        level(key, *field, 0, save_guards::kMaxCount, 0);
    }

    unitLvs.clear();
    unitImageTypes.clear();
    unitSlots.clear();
    for (int i = 0; i < UNIT_COUNT; ++i) {
        const std::string lvKey = indexedKey("_unitLvs_%d", i);
        int lv = toInt(text(lvKey, "0"));
        if (!save_guards::isUnitLv(lv)) {
            refuse(lvKey);
            lv = i == 0 ? 1 : 0;
        }
        if (i == 0 && lv == 0) {
            lv = 1;
        }
        unitLvs.push_back(lv);
        const std::string imageKey = indexedKey("_unitImageTypes_%d", i);
        int image = toInt(text(imageKey, "0"));
        if (!save_guards::isUnitImageType(image)) {
            refuse(imageKey);
            image = 0;
        }
        unitImageTypes.push_back(image);
    }
    std::vector<int> slots;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        slots.push_back(toInt(text(indexedKey("_unitSlots_%d", i), "-1")));
    }
    const std::vector<int> checked = save_guards::refuseBadSlots(slots);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (checked[i] != slots[i]) {
            refuse(indexedKey("_unitSlots_%d", i));
        }
    }
    unitSlots = checked;
    bool anyPlaced = false;
    for (int unit : unitSlots) {
        anyPlaced = anyPlaced || unit >= 0;
    }
    if (!anyPlaced) {
        unitSlots[0] = 0;
    }
    if (!refused.empty()) {
        logLine("save: refused stored values that the game cannot use: %s", refused.c_str());
    }

    // Half a board from damaged pages is no game to resume; the kept file still holds it.
    if (health == save_db::Health::Readable) {
        loadBoardData();
    }
    if (inTransaction) {
        save_db::commitOrRollback(db, true);
    }
    save_db::close(db);
    db = nullptr;
    save_state::insertMissingKeys = true;

    if (health == save_db::Health::Damaged) {
        if (moveAside(path)) {
            makeEncryptDatabase();
        } else {
            save_state::writesBlocked = true;
        }
    }
}

std::vector<keyValue> DataManager::getSaveData() {
    std::vector<keyValue> rows;
    rows.reserve(53);
    auto add = [&rows](std::string key, std::string value) {
        rows.push_back({std::move(key), std::move(value)});
    };
    add("_languageType", std::to_string(languageType));
    add("_startNum", std::to_string(startNum));
    add("_popupVersion", std::to_string(popupVersion));
    add("_popupImageVersion", std::to_string(popupImageVersion));
    add("_tutorialState", std::to_string(tutorialState));
    add("_grid", std::to_string(grid));
    add("_maxKillLv", std::to_string(maxKillLv));
    add("_displayResult", std::to_string(displayResult));
    add("_movieDiamondWaitTime", std::to_string(movieDiamondWaitTime));
    add("_highScoreFlg", std::to_string(highScoreFlg));
    add("_continueNum", std::to_string(continueNum));
    add("_moveNum", std::to_string(moveNum));
    add("_maxMoveNum", std::to_string(maxMoveNum));
    add("_useSkillNum", std::to_string(useSkillNum));
    add("_totalUseSkillNum", std::to_string(totalUseSkillNum));
    add("_maxKillHp", std::to_string(maxKillHp));
    add("_maxAtk", std::to_string(maxAtk));
    add("_playNum", std::to_string(playNum));
    add("_moviePlayNum", std::to_string(moviePlayNum));
    add("_score", score.str());
    add("_totalScore", totalScore.str());
    add("_highScore", highScore.str());
    add("_skill5Num", std::to_string(skill5Num));
    add("_skill6Num", std::to_string(skill6Num));
    add("_skill8Num", std::to_string(skill8Num));
    add("_diamond", std::to_string(diamond));
    add("_exp", exp.str());
    add("_currentMaxBlueLv", std::to_string(currentMaxBlueLv));
    add("_currentMaxRedLv", std::to_string(currentMaxRedLv));
    add("_currentMaxYellowLv", std::to_string(currentMaxYellowLv));
    add("_reviewFlg", std::to_string(reviewFlg));
    add("_disabledPopupAds", std::to_string(disabledPopupAds));
    add("_skillGauge", skillGauge.str());
    add("_loginBonusDate", std::to_string(loginBonusDate));
    add("_missionProgress", std::to_string(missionProgress));
    add("_missionReceived", std::to_string(missionReceived));
    for (int i = 0; i < UNIT_COUNT; ++i) {
        const std::size_t u = static_cast<std::size_t>(i);
        add(indexedKey("_unitLvs_%d", i), std::to_string(u < unitLvs.size() ? unitLvs[u] : 0));
        add(indexedKey("_unitImageTypes_%d", i),
            std::to_string(u < unitImageTypes.size() ? unitImageTypes[u] : 0));
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const std::size_t s = static_cast<std::size_t>(i);
        add(indexedKey("_unitSlots_%d", i), std::to_string(s < unitSlots.size() ? unitSlots[s] : -1));
    }
    return rows;
}

void DataManager::save() {
    // A state made without a store (tests, simulators) must never write the player's file.
    if (!withStore_ || !getTutorialEndFlg()) {
        return;
    }
    if (save_state::writesBlocked) {
        logLine("save: not writing over a save file that could not be read");
        return;
    }
    const std::vector<keyValue> params = getSaveData();
    const std::vector<keyValue> boardRows = getSaveBoardData();
    sqlite3* handle = save_db::openForWriting(getDbPath());
    if (handle == nullptr) {
        return;
    }
    // Parameters and board in one transaction: a crash leaves the old save or the new one.
    const bool ok = save_db::inTransaction(handle, [&] {
        return save_db::writeParams(handle, params) && save_db::writeBoard(handle, boardRows);
    });
    if (!ok) {
        logLine("save: the state was not written; the previous save stays");
    }
    save_db::close(handle);
}
