/*
 * Keeps the board in the save file's "board" table as text rows, three for each record and ten for
 * the kill history, and rebuilds it from them. Saving collects the rows from memory first and then
 * replaces the whole table. Loading reads into local lists, has save_guards check them, and only
 * then touches the board in memory. The writers open and close a handle of their own, while the
 * load reads through db, which must already be open.
 */
#include "engine/io/FileUtils.h"
#include "state/DataManager.h"
#include "state/GameState.h"
#include "state/SaveDb.h"
#include "state/SaveGuards.h"
#include "state/StateLog.h"

#include <sqlite3.h>

#include <string>

using save_db::indexedKey;

void DataManager::initBoardDB() {
    if (writesBlocked_) {
        return;
    }
    sqlite3* handle = save_db::openForWriting(getDbPath());
    if (handle == nullptr) {
        return;
    }
    // Leaves an empty table: a load then reads the default level "0" at index 0, finds no records
    // and keeps the board it has in memory.
    save_db::exec(handle, "DROP TABLE IF EXISTS board");
    save_db::exec(handle, save_db::kCreateBoard);
    save_db::close(handle);
}

std::vector<keyValue> DataManager::getSaveBoardData() {
    std::vector<keyValue> rows;
    rows.reserve(s_->board.cards.size() * 3 + KILL_HISTORY_SIZE);
    for (std::size_t i = 0; i < s_->board.cards.size(); ++i) {
        // The key's number is the record's place in the list, not its cell; the cell is the gridNo
        // row. Records thus come back in the order they were saved.
        const int index = static_cast<int>(i);
        rows.push_back({indexedKey("_boardData_type_%d", index),
                        std::to_string(static_cast<int>(s_->board.cards[i].type))});
        rows.push_back({indexedKey("_boardData_lv_%d", index), std::to_string(s_->board.cards[i].lv)});
        rows.push_back(
            {indexedKey("_boardData_gridNo_%d", index), std::to_string(s_->board.cards[i].gridNo)});
    }
    for (int j = 0; j < KILL_HISTORY_SIZE; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        // Slots past the end of the history get "0", which is where the load stops: a history of
        // 3, 5 fills slots 0 and 1, and slots 2 to 9 hold "0".
        rows.push_back({indexedKey("_killHistory_%d", j),
                        k < s_->board.killHistory.size() ? std::to_string(s_->board.killHistory[k]) : "0"});
    }
    return rows;
}

void DataManager::saveBoardData() {
    if (writesBlocked_) {
        return;
    }
    const std::vector<keyValue> rows = getSaveBoardData();
    sqlite3* handle = save_db::openForWriting(getDbPath());
    if (handle == nullptr) {
        return;
    }
    // Dropped, rebuilt and filled in one transaction, so a crash never leaves the board half written.
    if (!save_db::inTransaction(handle, [&] { return save_db::writeBoard(handle, rows); })) {
        state_detail::logLine("save: the board was not written; the previous one stays");
    }
    save_db::close(handle);
}

void DataManager::loadBoardData() {
    using save_guards::toInt;
    // The grid size must be set before this runs, as it limits the records read: a grid of 5 reads
    // at most 25.
    const int cells = s_->board.grid * s_->board.grid;
    std::vector<save_guards::RawRecord> records;
    // A level "0" row stops the restore, and then the kill history stays unread.
    bool stoppedByALevelZero = false;
    for (int i = 0; i < cells; ++i) {
        const int lv = toInt(getSqliteValue(indexedKey("_boardData_lv_%d", i).c_str(), "0", "board"));
        if (lv == 0) {
            // Every record the game writes has its type row; without one the saved board simply
            // ends there (saved while the panels slid in) and its history is the game's.
            stoppedByALevelZero = i > 0 && save_db::boardRowExists(db, indexedKey("_boardData_type_%d", i));
            break;
        }
        const int type = toInt(getSqliteValue(indexedKey("_boardData_type_%d", i).c_str(), "0", "board"));
        const int gridNo = toInt(getSqliteValue(indexedKey("_boardData_gridNo_%d", i).c_str(), "0", "board"));
        records.push_back({type, lv, gridNo});
    }
    // No record at all means no saved board, so the cards and history in memory stay as they are.
    if (records.empty()) {
        return;
    }
    std::vector<int> history;
    for (int j = 0; j < KILL_HISTORY_SIZE && !stoppedByALevelZero; ++j) {
        const int lv = toInt(getSqliteValue(indexedKey("_killHistory_%d", j).c_str(), "0", "board"));
        // The first level of zero or less ends the history, since unused slots are saved as "0".
        if (lv <= 0) {
            break;
        }
        history.push_back(lv);
    }
    // Checked while still raw numbers, before any is cast to CardType or replaces a card, so a
    // refusal leaves the current board whole.
    const save_guards::BoardCheck check = save_guards::checkBoard(records, history, s_->board.grid);
    if (check == save_guards::BoardCheck::Refused) {
        state_detail::logLine("save: the saved board holds panels no board can hold; dealing a new one");
        return;
    }
    s_->board.cards.clear();
    for (const save_guards::RawRecord& r : records) {
        s_->board.cards.push_back({static_cast<CardType>(r.type), r.lv, r.gridNo});
    }
    s_->board.killHistory = history;
    if (check == save_guards::BoardCheck::Incomplete) {
        // A board with empty cells is a dead game: the spawn a move would have made fills each gap.
        std::vector<bool> taken(static_cast<std::size_t>(cells), false);
        for (const CardStruct& c : s_->board.cards) {
            // gridNo serves as an index here, so this step depends on checkBoard() letting through
            // only cells of this grid.
            taken[static_cast<std::size_t>(c.gridNo)] = true;
        }
        for (int cell = 0; cell < cells; ++cell) {
            // All records are marked before the first spawn, so only cells that were empty in the
            // save are filled.
            if (!taken[static_cast<std::size_t>(cell)]) {
                addSpawnCard(cell);
            }
        }
    }
}
