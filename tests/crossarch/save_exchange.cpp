// velquor-save-exchange write DIR | read DIR
//
// `write` saves a state with values at the edges of their types into DIR, reads
// it back in the same build and keeps what it read as DIR/expected.txt.
// `read` opens DIR's save and compares every saved field and board row with
// DIR/expected.txt. Run by two builds for two processors, the pair shows the save
// file reads the same on both.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "rules/PanelValues.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "state/SavedFields.h"

namespace {

std::string rowsOf(DataManager& state) {
    std::string text;
    for (const auto& rows : {state.getSaveData(), state.getSaveBoardData()}) {
        for (const keyValue& row : rows) {
            text += row.key + "\t" + row.value + "\n";
        }
    }
    return text;
}

// The values a narrower or differently signed type on one side would change.
void fill(DataManager& state) {
    state.setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
    state.setDiamond(saved_fields::kMaxCount); // the most a count may hold
    state.setMoveNum(-7);
    state.setPlayNum(255);
    state.setMoviePlayNum(128);
    state.setMaxKillHp(0x7f7f7f7f);
    state.setLanguageType(3);
    // Past 64 bits, so a reader that went through long or double would lose digits.
    state.setExp(cpp_int("123456789012345678901234567890"));
    state.addScore(cpp_int("18446744073709551617"));
    state.setUnitLv(0, DataManager::UNIT_MAX_LV);
    state.setUnitLv(DataManager::UNIT_COUNT - 1, 1);
    // A whole board at the levels the rules reach: a gap would be filled by a
    // random spawn at every load, a level past them refuses the board.
    const panel_values::LevelBounds bounds = panel_values::levelBounds(state.getGrid());
    const int tops[] = {bounds.weapon, bounds.skill, bounds.enemy};
    state.clearBoard();
    for (int cell = 0; cell < state.getGrid() * state.getGrid(); ++cell) {
        const int top = tops[cell % 3];
        state.addCardStruct(cell, static_cast<CardType>(cell % 3), cell % 2 == 0 ? top : 1 + cell % top);
    }
    for (int lv : {1, bounds.killedEnemy, bounds.killedEnemy / 2 + 1}) {
        state.addKillHistory(lv);
    }
}

int fail(const std::string& why) {
    std::fprintf(stderr, "velquor-save-exchange: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "write" && std::string(argv[1]) != "read")) {
        std::fprintf(stderr, "usage: velquor-save-exchange write|read DIR\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string dir = argv[2];
    const std::string expectedPath = dir + "/expected.txt";
    engine::FileUtils::getInstance().setWritablePath(dir);

    if (mode == "write") {
        fill(*DataManager::getInstance());
        const std::vector<CardStruct> board = DataManager::getInstance()->getBoard();
        DataManager::getInstance()->save();
        DataManager::destroyInstance();
        const std::string read = rowsOf(*DataManager::getInstance());
        const bool kept = DataManager::getInstance()->getBoard() == board &&
                          DataManager::getInstance()->getDiamond() == saved_fields::kMaxCount;
        DataManager::destroyInstance();
        if (!kept) {
            return fail("this build does not read back its own save");
        }
        std::ofstream(expectedPath) << read;
        return 0;
    }

    std::ifstream in(expectedPath);
    if (!in) {
        return fail("no " + expectedPath);
    }
    std::stringstream expected;
    expected << in.rdbuf();
    const std::string read = rowsOf(*DataManager::getInstance());
    DataManager::destroyInstance();
    if (read != expected.str()) {
        std::ofstream(dir + "/read.txt") << read;
        return fail("the save reads differently here: compare " + expectedPath + " with " + dir + "/read.txt");
    }
    return 0;
}
