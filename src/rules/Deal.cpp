/*
 * Fills the board at the start of a game and chooses the cards that appear later. Kinds are split
 * by shares of the cell count, and enemy levels are drawn from the recent kills, so the enemies
 * follow the player's progress. clearBoard has to run before a new deal, because initBoard leaves
 * a filled board alone.
 */
#include "rules/PanelValues.h"
#include "rules/RandomSource.h"
#include "rules/Tuning.h"
#include "state/DataManager.h"
#include "state/GameState.h"

#include <algorithm>
#include <numeric>

void DataManager::initBoard() {
    if (!s_->board.cards.empty()) {
        return;
    }
    setContinueNum(0);
    const int n = getGrid() * getGrid();
    if (n <= 0) {
        return;
    }
    std::vector<int> cells(static_cast<std::size_t>(n));
    std::iota(cells.begin(), cells.end(), 0);
    RandomSource::Mt19937 engine = RandomSource::freshEngine();
    RandomSource::shuffle(cells.begin(), cells.end(), engine);

    // Both values are bounds, not counts. With 25 cells and shares of 0.3 and 0.4 they would be 7
    // and 17: 7 weapons, 10 enemies and the remaining 8 skill panels, placed on shuffled cells.
    const int weapons = static_cast<int>(n * rules::tuning().dealWeaponShare);
    const int enemies = static_cast<int>(weapons + n * rules::tuning().dealEnemyShare);
    s_->board.cards.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const CardType type = i < weapons   ? CardType::WEAPON
                              : i < enemies ? CardType::ENEMY
                                            : CardType::SKILL;
        s_->board.cards.push_back({type, 1, cells[i]});
    }
    s_->board.killHistory.clear();
    s_->board.maxKillLv = 0;
    // An older saved board must never come back after a new deal.
    if (withStore_) {
        initBoardDB();
    }
}

// A fixed layout with no chance in it. Records are appended, so the board must be empty
// beforehand.
void DataManager::initTutorialBoard() {
    setContinueNum(0);
    const int n = getGrid() * getGrid();
    for (int i = 0; i < n; ++i) {
        switch (i) {
        case 0:
            addCardStruct(i, CardType::ENEMY, 2);
            break;
        case 2:
        case 4:
            addCardStruct(i, CardType::WEAPON, 1);
            break;
        case 5:
        case 7:
            addCardStruct(i, CardType::SKILL, 1);
            break;
        default:
            addCardStruct(i, CardType::ENEMY, 1);
            break;
        }
    }
    s_->board.killHistory.clear();
    s_->board.maxKillLv = 0;
}

// Leaves the kill history and the continue count alone; the next deal resets those.
void DataManager::clearBoard() {
    s_->board.cards.clear();
    s_->round.moveNum = 0;
    s_->round.useSkillNum = 0;
    s_->round.skillGauge = 0;
    s_->round.score = 0;
    s_->board.currentMaxBlueLv = 1;
    s_->board.currentMaxRedLv = 1;
    s_->board.currentMaxYellowLv = 1;
    s_->round.skill5Num = 0;
    s_->round.skill6Num = 0;
    s_->round.skill8Num = 0;
    s_->round.highScoreFlg = 0;
    setDisplayedResult(false);
}

// Each remembered kill puts one candidate in the draw, and three more are the low level. With
// three kills the low level has half the chances, with nine only a quarter. No kills yet means
// level 1.
int DataManager::getEnemyLv() {
    if (s_->board.killHistory.empty()) {
        return 1;
    }
    std::vector<int> candidates;
    candidates.reserve(s_->board.killHistory.size() + 3);
    for (int lv : s_->board.killHistory) {
        // Never below level 1, whatever level the history was handed.
        candidates.push_back(std::max(panel_values::nextLv(lv), 1));
    }
    // Three shares for a clearly weaker enemy, so the board does not only harden.
    const int low = panel_values::fiveBelow(s_->board.maxKillLv);
    candidates.insert(candidates.end(), 3, low);
    RandomSource::Mt19937 engine = RandomSource::freshEngine();
    RandomSource::shuffle(candidates.begin(), candidates.end(), engine);
    return candidates.front();
}

void DataManager::removeMaxLvKillHistory() {
    // Takes the strongest kills out of the draw by lowering their entries. maxKillLv itself stays,
    // so the low level in getEnemyLv does not sink with them.
    for (int& lv : s_->board.killHistory) {
        if (lv == s_->board.maxKillLv) {
            lv = panel_values::fiveBelow(lv);
        }
    }
}

CardStruct DataManager::addSpawnCard(int gridNo, std::uint32_t randomValue) {
    const int n = getGrid() * getGrid();
    if (n <= 0) {
        return {};
    }
    const int weapons = static_cast<int>(n * rules::tuning().spawnWeaponShare);
    const int enemies = static_cast<int>(weapons + n * rules::tuning().spawnEnemyShare);
    // Reduces the random value to 0..n-1 and compares it with the same kind of running bounds as
    // in initBoard. The value settles the kind only; an enemy's level comes from a draw of its
    // own.
    const int r = static_cast<int>(randomValue % static_cast<std::uint32_t>(n));
    CardStruct card{CardType::SKILL, 1, gridNo};
    if (r < weapons) {
        card.type = CardType::WEAPON;
    } else if (r < enemies) {
        card.type = CardType::ENEMY;
        card.lv = getEnemyLv();
        // Keeps the highest enemy level up to date, which changeRedToYellow uses to find the
        // strongest enemies.
        if (card.lv > getCurrentMaxRedLv()) {
            setCurrentMaxRedLv(card.lv);
        }
    }
    addCardStruct(gridNo, card.type, card.lv);
    return card;
}

CardStruct DataManager::addSpawnCard(int gridNo) {
    return addSpawnCard(gridNo, RandomSource::spawnValue());
}
