#include "rules/PanelValues.h"
#include "rules/Tuning.h"
#include "state/DataManager.h"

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

int DataManager::getAttack(int lv) {
    const int attack = panel_values::weaponAttackOf(lv, getAllUnitAttackBonus());
    if (attack > maxAtk) {
        maxAtk = attack;
    }
    return attack;
}

cpp_int DataManager::getUpSkillPoint(int lv) const {
    const double gain = std::pow(rules::tuning().skillGaugeBase, lv);
    // Past level 566 no double holds it, and a cpp_int made from infinity throws.
    return cpp_int(std::isfinite(gain) ? std::trunc(gain) : std::numeric_limits<double>::max());
}

bool DataManager::isMovingCards(const CardStruct& a, const CardStruct& b) {
    if (a.type == CardType::WEAPON) {
        int attack = getAttack(a.lv);
        if (skill5Num > 0) {
            attack = panel_values::boostedAttack(attack);
        }
        switch (b.type) {
        case CardType::WEAPON:
            return a.lv == b.lv;
        case CardType::SKILL:
            return attack >= getSp(b.lv);
        case CardType::ENEMY: {
            int hp = getHp(b.lv);
            if (skill6Num > 0) {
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
    return isMovingCards(board[i], board[j]);
}

void DataManager::mergeGrid(int from, int to) {
    if (findRecord(from) < 0 || findRecord(to) < 0) {
        return;
    }
    const CardStruct a = getCardStruct(from);
    const CardStruct b = getCardStruct(to);
    removeCardStruct(to);
    CardStruct& moving = board[findRecord(from)];
    moving.gridNo = to;

    if (a.type == CardType::WEAPON && b.type == CardType::WEAPON && a.lv == b.lv) {
        moving.lv = nextLv(moving.lv);
        currentMaxBlueLv = std::max(currentMaxBlueLv, moving.lv);
    } else if (a.type == CardType::WEAPON && b.type == CardType::SKILL) {
        addSkillGauge(getUpSkillPoint(b.lv));
    } else if (a.type == CardType::WEAPON && b.type == CardType::ENEMY) {
        addScore(getHp(b.lv) / 3);
    } else if (a.type == CardType::SKILL && b.type == CardType::SKILL && a.lv == b.lv) {
        moving.lv = nextLv(moving.lv);
        currentMaxYellowLv = std::max(currentMaxYellowLv, moving.lv);
    }
}

std::vector<int> DataManager::getBlinkCardGrids() {
    std::vector<int> result;
    const int n = grid * grid;
    if (n <= 0) {
        return result;
    }
    // Cell to record index once, instead of a board search per neighbour.
    std::vector<int> at(static_cast<std::size_t>(n), -1);
    for (std::size_t i = board.size(); i-- > 0;) {
        const int cell = board[i].gridNo;
        if (cell >= 0 && cell < n) {
            at[cell] = static_cast<int>(i);
        }
    }
    int neighbours[6];
    for (const CardStruct& record : board) {
        const int count = fillMoveGrids(record.gridNo, neighbours);
        for (int q = 0; q < count; ++q) {
            const int j = at[neighbours[q]];
            if (j >= 0 && isMovingCards(record, board[j])) {
                result.push_back(record.gridNo);
                break;
            }
        }
    }
    return result;
}

void DataManager::addScore(cpp_int x) {
    totalScore += x;
    score += x;
    if (getTutorialEndFlg() && highScore < score) {
        highScore = score;
        highScoreFlg = 1;
    }
}

void DataManager::addSkillGauge(cpp_int x) {
    skillGauge += x;
    if (skillGauge >= SKILL_GAUGE_MAX) {
        skillGauge = SKILL_GAUGE_MAX;
    }
}

void DataManager::subSkillGauge(cpp_int x) {
    skillGauge -= x;
}

namespace {

bool contains(const std::vector<int>& cells, int cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

} // namespace

std::vector<int> DataManager::changeRedToBlue(int count) {
    std::vector<int> result;
    for (CardStruct& record : board) {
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
        for (CardStruct& record : board) {
            if (static_cast<int>(result.size()) >= count) {
                return;
            }
            if (record.type == CardType::ENEMY && (!onlyStrongest || record.lv == currentMaxRedLv)) {
                record.type = CardType::SKILL;
                record.lv = 1;
                result.push_back(record.gridNo);
            }
        }
    };
    pass(true);
    pass(false);
    return result;
}

std::vector<int> DataManager::changeRedToYellow(const std::vector<int>& cells) {
    std::vector<int> result;
    for (CardStruct& record : board) {
        if (record.type == CardType::ENEMY && contains(cells, record.gridNo)) {
            record.type = CardType::SKILL;
            record.lv = 1;
            result.push_back(record.gridNo);
        }
    }
    return result;
}

int DataManager::countRed(const std::vector<int>& cells) const {
    return static_cast<int>(std::count_if(board.begin(), board.end(), [&](const CardStruct& record) {
        return record.type == CardType::ENEMY && contains(cells, record.gridNo);
    }));
}
