#pragma once

#include "state/DataManager.h"

#include <memory>
#include <string>
#include <vector>

namespace testboards {

// A state with the start values and no save file.
inline std::unique_ptr<DataManager> freshState() {
    return DataManager::createWithoutStore();
}

// Lays a board row by row from a picture such as "w1 e3 s2 / ..." ('.' leaves a cell
// empty); w, s and e are weapon, skill and enemy, the number the level.
inline void lay(DataManager& dm, const std::string& picture) {
    int cell = 0;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == 'w' || c == 's' || c == 'e') {
            std::size_t end = i + 1;
            while (end < picture.size() && picture[end] >= '0' && picture[end] <= '9') {
                ++end;
            }
            const int lv = std::stoi(picture.substr(i + 1, end - i - 1));
            const CardType type = c == 'w' ? CardType::WEAPON : c == 's' ? CardType::SKILL : CardType::ENEMY;
            dm.addCardStruct(cell++, type, lv);
            i = end;
        } else {
            if (c == '.') {
                ++cell;
            }
            ++i;
        }
    }
}

inline std::vector<int> cellsOf(const std::vector<CardStruct>& board) {
    std::vector<int> cells;
    for (const CardStruct& c : board) {
        cells.push_back(c.gridNo);
    }
    return cells;
}

} // namespace testboards
