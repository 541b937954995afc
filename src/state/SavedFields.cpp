/*
 * One table describes the saved values: key, starting text, acceptance test and the member of
 * GameState that holds each. The table is expanded into flat rows, once in save order and once in
 * load order, and textOf turns a row's member into the text to store. Several tests compare a
 * value with state loaded before it, so the order of the entries is part of the rules. Table and
 * rows are built on first use and then shared, and the rows point into the table.
 */
#include "state/SavedFields.h"

#include "rules/PanelValues.h"
#include "state/DataManager.h"
#include "state/GameState.h"
#include "state/SaveDb.h"
#include "state/SaveGuards.h"

namespace saved_fields {
namespace {

// Counts the scenes add to: one at the int limit would overflow at the next move or bonus.
bool isCount(int value, const GameState&, int) {
    // Accepted only when boundedCount would leave the value as it is.
    return value == boundedCount(value);
}
bool isSide(int value, const GameState&, int) {
    // The level tests below take their bounds from this side, so it has to be a valid one before
    // they run.
    return save_guards::isBoardSide(value);
}
// Levels no game on the loaded board can reach would overflow the rules' arithmetic.
bool isKilledLv(int value, const GameState& s, int) {
    // Zero is valid here, unlike for the current levels below: it stands for no kill since the
    // deal.
    return value >= 0 && value <= panel_values::levelBounds(s.board.grid).killedEnemy;
}
bool isWeaponLv(int value, const GameState& s, int) {
    // The upper bound follows the loaded side, so the same level can pass on one board and fail on
    // another.
    return value >= 1 && value <= panel_values::levelBounds(s.board.grid).weapon;
}
bool isEnemyLv(int value, const GameState& s, int) {
    return value >= 1 && value <= panel_values::levelBounds(s.board.grid).enemy;
}
bool isSkillLv(int value, const GameState& s, int) {
    return value >= 1 && value <= panel_values::levelBounds(s.board.grid).skill;
}
// The chain has MISSION_COUNT missions and never restarts: no more can be met,
// and no more rewards collected than missions met.
bool isMissionsMet(int value, const GameState&, int) {
    return value >= 0 && value <= DataManager::MISSION_COUNT;
}
bool isMissionsPaid(int value, const GameState& s, int) {
    // With 4 missions met, 0 to 4 rewards pass and 5 is refused.
    return value >= 0 && value <= s.progress.missionProgress;
}
bool isUnitLv(int value, const GameState&, int) {
    return save_guards::isUnitLv(value);
}
bool isImageType(int value, const GameState&, int) {
    return save_guards::isUnitImageType(value);
}
// A unit index or -1, and no unit in two slots: the first slot keeps it.
bool isSlot(int value, const GameState& s, int index) {
    if (value < -1 || value >= DataManager::UNIT_COUNT) {
        return false;
    }
    // Looks only at lower slots, so these must be loaded first. With 3 in slot 0, another 3 in
    // slot 1 is refused; -1 skips the loop, so several slots can be empty.
    for (int j = 0; j < index && value >= 0; ++j) {
        if (s.economy.unitSlots[static_cast<std::size_t>(j)] == value) {
            return false;
        }
    }
    return true;
}

// The member is given as a path from GameState, such as board.grid, and the accessor returns a
// reference, so one function serves for reading and writing. The index is ignored, and the big
// accessor stays null.
#define INT_FIELD(key, start, accepts, member)                                                               \
    Field {                                                                                                  \
        key, Kind::Int, start, accepts, [](GameState& s, int) -> int& { return s.member; }, nullptr          \
    }
// The key is a format that takes the index. The accessor doesn't check that index: the section's
// count must not exceed the length of the vector.
#define LIST_FIELD(key, start, accepts, member)                                                              \
    Field {                                                                                                  \
        key, Kind::Int, start, accepts,                                                                      \
            [](GameState& s, int i) -> int& { return s.member[static_cast<std::size_t>(i)]; }, nullptr       \
    }
// No acceptance test and no int accessor: code that handles a row has to look at its kind before
// it calls either accessor.
#define BIG_FIELD(key, member)                                                                               \
    Field {                                                                                                  \
        key, Kind::Big, "0", nullptr, nullptr, [](GameState& s) -> cpp_int& { return s.member; }             \
    }

std::vector<Section> makeSections() {
    // Built apart from the others because the macro doesn't set readLast. The entry stands first
    // in the table, so it is saved first, yet it is loaded after the rest of its section.
    Field language = INT_FIELD("_languageType", "1", nullptr, settings.languageType);
    language.readLast = true;
    return {
        {{
             language,
             INT_FIELD("_startNum", "0", isCount, progress.startNum),
             INT_FIELD("_popupVersion", "0", nullptr, settings.popupVersion),
             INT_FIELD("_popupImageVersion", "0", nullptr, settings.popupImageVersion),
             INT_FIELD("_tutorialState", "0", nullptr, progress.tutorialState),
             // Before the levels: their bounds are the loaded board's.
             INT_FIELD("_grid", "5", isSide, board.grid),
             INT_FIELD("_maxKillLv", "0", isKilledLv, board.maxKillLv),
             INT_FIELD("_displayResult", "0", nullptr, round.displayResult),
             INT_FIELD("_movieDiamondWaitTime", "0", nullptr, clocks.movieDiamondWaitTime),
             INT_FIELD("_highScoreFlg", "0", nullptr, round.highScoreFlg),
             INT_FIELD("_continueNum", "0", isCount, round.continueNum),
             INT_FIELD("_moveNum", "0", isCount, round.moveNum),
             INT_FIELD("_maxMoveNum", "0", isCount, progress.maxMoveNum),
             INT_FIELD("_useSkillNum", "0", isCount, round.useSkillNum),
             INT_FIELD("_totalUseSkillNum", "0", isCount, progress.totalUseSkillNum),
             INT_FIELD("_maxKillHp", "0", nullptr, progress.maxKillHp),
             INT_FIELD("_maxAtk", "0", nullptr, progress.maxAtk),
             INT_FIELD("_playNum", "0", isCount, progress.playNum),
             INT_FIELD("_moviePlayNum", "0", isCount, progress.moviePlayNum),
             BIG_FIELD("_score", round.score),
             BIG_FIELD("_totalScore", progress.totalScore),
             BIG_FIELD("_highScore", progress.highScore),
             INT_FIELD("_skill5Num", "0", nullptr, round.skill5Num),
             INT_FIELD("_skill6Num", "0", nullptr, round.skill6Num),
             INT_FIELD("_skill8Num", "0", nullptr, round.skill8Num),
             INT_FIELD("_diamond", "0", isCount, economy.diamond),
             BIG_FIELD("_exp", economy.exp),
             INT_FIELD("_currentMaxBlueLv", "1", isWeaponLv, board.currentMaxBlueLv),
             INT_FIELD("_currentMaxRedLv", "1", isEnemyLv, board.currentMaxRedLv),
             INT_FIELD("_currentMaxYellowLv", "1", isSkillLv, board.currentMaxYellowLv),
             INT_FIELD("_reviewFlg", "0", nullptr, progress.reviewFlg),
             INT_FIELD("_disabledPopupAds", "0", nullptr, settings.disabledPopupAds),
             BIG_FIELD("_skillGauge", round.skillGauge),
             INT_FIELD("_loginBonusDate", "0", nullptr, clocks.loginBonusDate),
             INT_FIELD("_missionProgress", "0", isMissionsMet, progress.missionProgress),
             // After the progress: its bound is the loaded progress.
             INT_FIELD("_missionReceived", "0", isMissionsPaid, progress.missionReceived),
         },
         1},
        // A stored level 0 of unit 0 loads as 1 (state/Store.cpp), as it is owned from the start.
        {{
             LIST_FIELD("_unitLvs_%d", "0", isUnitLv, economy.unitLvs),
             LIST_FIELD("_unitImageTypes_%d", "0", isImageType, economy.unitImageTypes),
         },
         DataManager::UNIT_COUNT},
        // With every slot empty, unit 0 goes into slot 0 (state/Store.cpp).
        {{LIST_FIELD("_unitSlots_%d", "-1", isSlot, economy.unitSlots)}, DataManager::SLOT_COUNT},
    };
}

#undef INT_FIELD
#undef LIST_FIELD
#undef BIG_FIELD

// Flattens the sections in table order. For loading, each section is walked twice: first the
// ordinary fields, then those marked readLast. Such a field therefore comes last in its own
// section, still ahead of the unit lists that follow.
std::vector<Row> makeRows(bool loadOrder) {
    std::vector<Row> rows;
    for (const Section& section : sections()) {
        for (int pass = 0; pass < (loadOrder ? 2 : 1); ++pass) {
            // The index is the outer loop, so the lists of a section interleave: _unitLvs_0,
            // _unitImageTypes_0, _unitLvs_1 and so on. Slots come out in ascending order, as
            // isSlot needs.
            for (int i = 0; i < section.count; ++i) {
                for (const Field& field : section.fields) {
                    // Pass 0 drops the readLast fields and pass 1 drops the others, so each field
                    // and index still gives exactly one row. Saving has a single pass and skips
                    // nothing.
                    if (loadOrder && field.readLast != (pass == 1)) {
                        continue;
                    }
                    // A count above 1 is what marks a list. A list section with a count of 1 would
                    // keep the bare "%d" in its key.
                    const bool list = section.count > 1;
                    // The row stores the address of the field, which is why the loops bind
                    // references to the shared table: a pointer into a copy would dangle.
                    rows.push_back(
                        {&field, i, list ? save_db::indexedKey(field.key, i) : std::string(field.key)});
                }
            }
        }
    }
    return rows;
}

} // namespace

const std::vector<Section>& sections() {
    // Built at the first call and never changed afterwards, which keeps the field pointers in both
    // row lists valid for as long as the rows are used.
    static const std::vector<Section> table = makeSections();
    return table;
}

const std::vector<Row>& rowsInSaveOrder() {
    static const std::vector<Row> rows = makeRows(false);
    return rows;
}

const std::vector<Row>& rowsInLoadOrder() {
    // Same rows as in save order, with only the readLast fields moved.
    static const std::vector<Row> rows = makeRows(true);
    return rows;
}

// The state is not const because the accessors return writable references; it is only read here.
std::string textOf(const Row& row, GameState& state) {
    if (row.field->kind == Kind::Big) {
        // Decimal digits with a leading '-' when negative, the form save_guards::toCppInt accepts.
        return row.field->bigMember(state).str();
    }
    return std::to_string(row.field->intMember(state, row.index));
}

} // namespace saved_fields
