/*
 * Decides which card may move onto which, carries the move out and books its gain as a higher
 * level, gauge or score. mergeGrid does not test whether a move is allowed, so isMovingGrid has to
 * be asked first. The last part converts enemies in place, changing the records without counting
 * kills.
 */
#include "rules/PanelValues.h"
#include "rules/Tuning.h"
#include "state/DataManager.h"
#include "state/GameState.h"

#include <algorithm>
#include <cmath>
#include <limits>

using panel_values::nextLv;

int DataManager::getHp(int lv) const {
    return panel_values::hpOf(lv);
}

int DataManager::getSp(int lv) const {
    return panel_values::spOf(lv);
}

// Also records the highest attack seen, so merely testing a move can change the progress; this is
// why the move tests are not const.
int DataManager::getAttack(int lv) {
    const int attack = panel_values::weaponAttackOf(lv, getAllUnitAttackBonus());
    if (attack > s_->progress.maxAtk) {
        s_->progress.maxAtk = attack;
    }
    return attack;
}

// Grows as a power of the level: a base of 2 would give 32 at level 5. Fractions are cut off.
cpp_int DataManager::getUpSkillPoint(int lv) const {
    const double gain = std::pow(rules::tuning().skillGaugeBase, lv);
    // Past level 566 no double holds it, and a cpp_int made from infinity throws.
    return cpp_int(std::isfinite(gain) ? std::trunc(gain) : std::numeric_limits<double>::max());
}

// The order matters: a is the card that moves, b the one it lands on. Weapons can move onto all
// three kinds, skill panels only onto their equals below the top level, and enemies do not move.
bool DataManager::isMovingCards(const CardStruct& a, const CardStruct& b) {
    if (a.type == CardType::WEAPON) {
        int attack = getAttack(a.lv);
        if (s_->round.skill5Num > 0) {
            attack = panel_values::boostedAttack(attack);
        }
        switch (b.type) {
        case CardType::WEAPON:
            return a.lv == b.lv;
        case CardType::SKILL:
            return attack >= getSp(b.lv);
        case CardType::ENEMY: {
            int hp = getHp(b.lv);
            if (s_->round.skill6Num > 0) {
                hp = panel_values::weakenedHp(hp);
            }
            return attack >= hp;
        }
        }
        return false;
    }
    if (a.type == CardType::SKILL) {
        return b.type == CardType::SKILL && a.lv <= SKILL_MAX_LV - 1 && a.lv == b.lv;
    }
    return false;
}

bool DataManager::isMovingGrid(int from, int to) {
    const int i = findRecord(from);
    const int j = findRecord(to);
    // An empty cell takes part in no move.
    if (i < 0 || j < 0) {
        return false;
    }
    return isMovingCards(s_->board.cards[i], s_->board.cards[j]);
}

void DataManager::mergeGrid(int from, int to) {
    if (findRecord(from) < 0 || findRecord(to) < 0) {
        return;
    }
    const CardStruct a = getCardStruct(from);
    const CardStruct b = getCardStruct(to);
    // Both cards were copied above because this erase shifts the list; the moving record is looked
    // up again afterwards. With from at index 5 and to at index 2, it is now at 4. The two cells
    // must differ, or the moving record would be erased here.
    removeCardStruct(to);
    CardStruct& moving = s_->board.cards[findRecord(from)];
    moving.gridNo = to;

    if (a.type == CardType::WEAPON && b.type == CardType::WEAPON && a.lv == b.lv) {
        moving.lv = nextLv(moving.lv);
        s_->board.currentMaxBlueLv = std::max(s_->board.currentMaxBlueLv, moving.lv);
    } else if (a.type == CardType::WEAPON && b.type == CardType::SKILL) {
        addSkillGauge(getUpSkillPoint(b.lv));
    } else if (a.type == CardType::WEAPON && b.type == CardType::ENEMY) {
        // Integer division: an enemy with 10 hit points is worth 3. The kill itself was noted by
        // removeCardStruct.
        addScore(getHp(b.lv) / 3);
    } else if (a.type == CardType::SKILL && b.type == CardType::SKILL && a.lv == b.lv) {
        moving.lv = nextLv(moving.lv);
        s_->board.currentMaxYellowLv = std::max(s_->board.currentMaxYellowLv, moving.lv);
    }
}

std::vector<int> DataManager::getBlinkCardGrids() {
    std::vector<int> result;
    const int n = s_->board.grid * s_->board.grid;
    if (n <= 0) {
        return result;
    }
    // Cell to record index once, instead of a board search per neighbour.
    std::vector<int> at(static_cast<std::size_t>(n), -1);
    // Runs backwards so that the first record of a cell wins, as it does in findRecord.
    for (std::size_t i = s_->board.cards.size(); i-- > 0;) {
        const int cell = s_->board.cards[i].gridNo;
        if (cell >= 0 && cell < n) {
            at[cell] = static_cast<int>(i);
        }
    }
    int neighbours[6];
    for (const CardStruct& record : s_->board.cards) {
        const int count = fillMoveGrids(record.gridNo, neighbours);
        for (int q = 0; q < count; ++q) {
            const int j = at[neighbours[q]];
            if (j >= 0 && isMovingCards(record, s_->board.cards[j])) {
                result.push_back(record.gridNo);
                // One possible move is enough, so a card is listed once however many neighbours it
                // could move onto.
                break;
            }
        }
    }
    return result;
}

void DataManager::addScore(cpp_int x) {
    s_->progress.totalScore += x;
    s_->round.score += x;
    // Tutorial points count toward the totals but cannot set a high score.
    if (getTutorialEndFlg() && s_->progress.highScore < s_->round.score) {
        s_->progress.highScore = s_->round.score;
        s_->round.highScoreFlg = 1;
    }
}

void DataManager::addSkillGauge(cpp_int x) {
    s_->round.skillGauge += x;
    if (s_->round.skillGauge >= SKILL_GAUGE_MAX) {
        s_->round.skillGauge = SKILL_GAUGE_MAX;
    }
}

// Has no lower limit, so the caller must know the gauge covers the amount.
void DataManager::subSkillGauge(cpp_int x) {
    s_->round.skillGauge -= x;
}

namespace {

bool contains(const std::vector<int>& cells, int cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

} // namespace

// Takes enemies in list order and may return fewer than asked for. The new panels start at level
// 1.
std::vector<int> DataManager::changeRedToBlue(int count) {
    std::vector<int> result;
    for (CardStruct& record : s_->board.cards) {
        if (static_cast<int>(result.size()) >= count) {
            break;
        }
        if (record.type == CardType::ENEMY) {
            record.type = CardType::WEAPON;
            record.lv = 1;
            result.push_back(record.gridNo);
        }
    }
    return result;
}

std::vector<int> DataManager::changeRedToYellow(int count) {
    std::vector<int> result;
    auto pass = [&](bool onlyStrongest) {
        for (CardStruct& record : s_->board.cards) {
            if (static_cast<int>(result.size()) >= count) {
                return;
            }
            if (record.type == CardType::ENEMY &&
                (!onlyStrongest || record.lv == s_->board.currentMaxRedLv)) {
                record.type = CardType::SKILL;
                record.lv = 1;
                result.push_back(record.gridNo);
            }
        }
    };
    // Strongest enemies first, then any others. For a count of 4 with two at the top level and
    // three weaker, the first pass takes two and the second the first two of the rest; converted
    // records are no longer enemies, so none is taken twice.
    pass(true);
    pass(false);
    return result;
}

// The result follows the board's order, not that of cells, and a cell listed twice is converted
// once.
std::vector<int> DataManager::changeRedToYellow(const std::vector<int>& cells) {
    std::vector<int> result;
    for (CardStruct& record : s_->board.cards) {
        if (record.type == CardType::ENEMY && contains(cells, record.gridNo)) {
            record.type = CardType::SKILL;
            record.lv = 1;
            result.push_back(record.gridNo);
        }
    }
    return result;
}

// Uses the same test as the conversion by cells, so it tells beforehand how many of them would
// change.
int DataManager::countRed(const std::vector<int>& cells) const {
    return static_cast<int>(
        std::count_if(s_->board.cards.begin(), s_->board.cards.end(), [&](const CardStruct& record) {
            return record.type == CardType::ENEMY && contains(cells, record.gridNo);
        }));
}
