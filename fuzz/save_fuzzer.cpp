// The save file: bytes put where the save lives, the game started on them, a few
// turns played with the calls the scenes make, saved, and started again.
//  - The input's bytes are never lost: a file the game cannot read stays in place
//    or is kept aside whole.
//  - What the game saved is what the next start loads.
// Three kinds of input: an encrypted file as the game writes it (any bytes), a
// plain SQLite file ("SQLite format 3" first, opened without the key), and rows to
// build one from ("rows" on the first line, then "p KEY VALUE" or "b KEY VALUE"
// lines and one "calls BYTES" line for the turns).
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "rules/RandomSource.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "state/SaveDb.h"
#include "state/WallClock.h"
#include "support/FuzzSupport.h"

namespace {

const std::string& saveDir() {
    static const std::string dir = [] {
        const std::string d = fuzz::scratchDir() + "save/";
        std::filesystem::create_directories(d);
        engine::FileUtils::getInstance().setWritablePath(d);
        return d;
    }();
    return dir;
}

void clearSaveDir() {
    for (const auto& entry : std::filesystem::directory_iterator(saveDir()))
        std::filesystem::remove_all(entry.path());
}

// The rows form: a plain file with the two tables holding exactly the rows given.
std::string buildFromRows(std::string_view text, std::string& calls) {
    const std::string path = fuzz::scratchDir() + "rows.sqlite";
    fuzz::removeFile(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        fuzz::fail("cannot build a save from rows");
    sqlite3_exec(db, save_db::kCreateParams, nullptr, nullptr, nullptr);
    sqlite3_exec(db, save_db::kCreateBoard, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* params = nullptr;
    sqlite3_stmt* board = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO params (key,value) VALUES (?,?)", -1, &params, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO board (key,value) VALUES (?,?)", -1, &board, nullptr);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("calls ", 0) == 0) {
            calls = std::string(line.substr(6));
            continue;
        }
        if (line.size() < 3 || (line[0] != 'p' && line[0] != 'b') || line[1] != ' ')
            continue;
        const std::string_view rest = line.substr(2);
        const std::size_t space = rest.find(' ');
        const std::string_view key = rest.substr(0, space);
        const std::string_view value =
            space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        sqlite3_stmt* insert = line[0] == 'p' ? params : board;
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(params);
    sqlite3_finalize(board);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::optional<std::string> bytes = fuzz::readFile(path);
    if (!bytes)
        fuzz::fail("the built save is gone");
    return *bytes;
}

// How the game will find this file: checked on a copy, so the real start sees it untouched.
save_db::Health healthOf(const std::string& bytes) {
    const std::string copy = fuzz::writeScratch("probe.sqlite", bytes);
    fuzz::removeFile(copy + "-journal");
    sqlite3* db = save_db::openKeyed(copy);
    const save_db::Health health = db ? save_db::checkHealth(db) : save_db::Health::Unavailable;
    save_db::close(db);
    return health;
}

bool keptAside(const std::string& bytes) {
    for (const auto& entry : std::filesystem::directory_iterator(saveDir())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("data.sqlite.damaged-", 0) == 0 && name.find("journal") == std::string::npos &&
            fuzz::readFile(entry.path().string()) == bytes)
            return true;
    }
    return false;
}

std::vector<keyValue> stateOf(DataManager* dm) {
    std::vector<keyValue> rows = dm->getSaveData();
    for (keyValue& row : dm->getSaveBoardData())
        rows.push_back(std::move(row));
    return rows;
}

// The slide that fills the cell a merge emptied, then the spawn at its end, as the puzzle scene runs them.
void slide(DataManager* dm, int from, int to) {
    const int cells = dm->getGrid() * dm->getGrid();
    for (int guard = 0; guard <= cells; ++guard) {
        const int behind = dm->getFillInGrid(from, to);
        if (behind < 0 || behind >= cells) {
            dm->addSpawnCard(from);
            return;
        }
        dm->moveGrid(behind, from);
        to = from;
        from = behind;
    }
    fuzz::fail("the slide did not end within %d cells", cells);
}

// A drag from one cell onto a neighbour, with what the panels and the scene do on it.
void drag(DataManager* dm, int from, int pick) {
    const CardStruct source = dm->getCardStruct(from);
    if (source.gridNo < 0 || source.type == CardType::ENEMY)
        return;
    const std::vector<int> near = dm->getMoveGrids(from);
    if (near.empty())
        return;
    const int to = near[static_cast<std::size_t>(pick) % near.size()];
    if (to < 0 || dm->inValidGrid(from, to) || !dm->isMovingGrid(from, to))
        return;
    dm->setMoveNum(dm->getMoveNum() + 1);
    const CardStruct target = dm->getCardStruct(to);
    if (target.type == CardType::ENEMY && dm->getHp(target.lv) > dm->getMaxKillHp())
        dm->setMaxKillHp(dm->getHp(target.lv));
    dm->checkMoveMission(source, target);
    if (dm->getSkill5Num() > 0)
        dm->setSkill5Num(dm->getSkill5Num() - 1);
    if (dm->getSkill6Num() > 0)
        dm->setSkill6Num(dm->getSkill6Num() - 1);
    dm->mergeGrid(from, to);
    if (!dm->isCurrentMissionComplete())
        dm->checkMission();
    slide(dm, from, to);
    (void)dm->getBlinkCardGrids();
}

// What the panels, the header and the status window read to draw themselves.
void show(DataManager* dm) {
    for (const CardStruct& card : dm->getBoard()) {
        if (card.type == CardType::WEAPON)
            (void)dm->getAttack(card.lv);
        else if (card.type == CardType::SKILL)
            (void)dm->getSp(card.lv);
        else
            (void)dm->getHp(card.lv);
    }
    for (int unit = 0; unit < DataManager::UNIT_COUNT; ++unit) {
        (void)dm->getLvUpCost(dm->getUnitLv(unit));
        (void)dm->getUnitAttackBonus(unit);
        (void)dm->getUpSkillPoint(dm->getUnitLv(unit));
    }
    (void)dm->getAllUnitAttackBonus();
    (void)dm->getCurrentMissionProgress();
    (void)dm->getMaxSpLvFromBoard();
    (void)dm->getGachaRestNum();
    (void)dm->getMovieDiamondWaitTime();
}

void play(DataManager* dm, const std::string& calls) {
    const int cells = dm->getGrid() * dm->getGrid();
    if (dm->getBoard().empty())
        dm->initBoard();
    for (std::size_t i = 0; i + 1 < calls.size(); i += 2) {
        const auto op = static_cast<unsigned char>(calls[i]);
        const auto arg = static_cast<unsigned char>(calls[i + 1]);
        switch (op % 14) {
        case 0:
        case 1:
        case 2:
            drag(dm, arg % cells, arg / cells);
            break;
        case 3: // a skill
            if (arg % 2 == 0)
                (void)dm->changeRedToBlue(3);
            else
                (void)dm->changeRedToYellow(3);
            dm->subSkillGauge(DataManager::SKILL_GAUGE_MAX);
            dm->setUseSkillNum(dm->getUseSkillNum() + 1);
            dm->setTotalUseSkillNum(dm->getTotalUseSkillNum() + 1);
            break;
        case 4: // a video's skill points
            dm->addSkillGauge(30);
            break;
        case 5:
            (void)dm->receiveMissionReward();
            break;
        case 6: { // a level-up in the unit scene
            const int unit = arg % DataManager::UNIT_COUNT;
            const int lv = dm->getUnitLv(unit);
            if (lv >= 1 && lv < DataManager::UNIT_MAX_LV && dm->getLvUpCost(lv) <= dm->getExp()) {
                dm->setExp(dm->getExp() - dm->getLvUpCost(lv));
                dm->setUnitLv(unit, lv + 1);
            }
            break;
        }
        case 7:
            if (dm->getGachaRestNum() > 0)
                (void)dm->getUnitGacha();
            break;
        case 8: { // the member slots, with the unit scene's own conditions for its buttons
            const int unit = arg / 3 % DataManager::UNIT_COUNT;
            if (arg % 3 == 0 && !dm->isSelectedUnit(unit) &&
                dm->getSelectedUnitNum() < DataManager::SLOT_COUNT && dm->getUnitLv(unit) > 0)
                dm->addUnit(unit);
            else if (arg % 3 == 1 && dm->getSelectedUnitNum() > 1 && dm->getUnitSlot(unit % 3) >= 0)
                dm->removeUnit(unit % 3);
            else if (arg % 3 == 2)
                dm->changeUnitImageType(unit);
            break;
        }
        case 9:
            if (dm->canReceiveLoginBonus())
                dm->receiveLoginBonus();
            dm->startMovieDiamondWaitTime();
            break;
        case 10: // the tutorial's last step
            dm->setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
            break;
        case 11: // a continue
            dm->setContinueNum(dm->getContinueNum() + 1);
            dm->removeMaxLvKillHistory();
            break;
        case 12: // the result, then a new game
            dm->setPlayNum(dm->getPlayNum() + 1);
            dm->setDisplayedResult(true);
            dm->clearBoard();
            dm->initBoard();
            break;
        default:
            dm->setLanguageType(arg % 4);
            dm->setDiamond(dm->getDiamond() + arg);
            break;
        }
    }
    show(dm);
}

std::string callsFromHash(std::string_view bytes) {
    std::mt19937 random(static_cast<std::uint32_t>(std::hash<std::string_view>()(bytes)));
    std::string calls(48, '\0');
    for (char& c : calls)
        c = static_cast<char>(random());
    return calls;
}

bool sameState(const std::vector<keyValue>& a, const std::vector<keyValue>& b, std::string& what) {
    if (a.size() != b.size()) {
        what = std::to_string(a.size()) + " rows became " + std::to_string(b.size());
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].value != b[i].value) {
            what = a[i].key + "=" + a[i].value + " became " + b[i].key + "=" + b[i].value;
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static WallClock::ScopedFixedClock clock(1'800'000'000.0);
    const std::string_view input = fuzz::bytes(data, size);
    const std::string path = saveDir() + "data.sqlite";
    clearSaveDir();
    DataManager::destroyInstance();

    static const char kPlainHeader[] = "SQLite format 3";
    std::string calls, bytes;
    if (input.rfind("rows\n", 0) == 0) {
        bytes = buildFromRows(input.substr(5), calls);
        save_db::setPassphraseForTesting("");
    } else {
        bytes = std::string(input);
        calls = callsFromHash(input);
        if (input.size() >= sizeof kPlainHeader && std::memcmp(data, kPlainHeader, sizeof kPlainHeader) == 0)
            save_db::setPassphraseForTesting("");
        else
            save_db::usePassphraseFromBuild();
    }
    const save_db::Health health = healthOf(bytes);
    fuzz::writeScratch("save/data.sqlite", bytes);

    RandomSource::ScopedSeed seed(static_cast<std::uint32_t>(size));
    DataManager* dm = DataManager::getInstance();
    if (health == save_db::Health::Damaged)
        FUZZ_CHECK(keptAside(bytes) || fuzz::readFile(path) == bytes, "a damaged save was lost");
    if (health == save_db::Health::Unavailable)
        FUZZ_CHECK(fuzz::readFile(path) == bytes, "an unreadable save was changed");

    play(dm, calls);
    const std::vector<keyValue> played = stateOf(dm);
    const bool writes = dm->getTutorialEndFlg() && !dm->writesBlocked();
    dm->save();
    if (health == save_db::Health::Unavailable)
        FUZZ_CHECK(fuzz::readFile(path) == bytes, "a save went over an unreadable file");
    if (health == save_db::Health::Damaged)
        FUZZ_CHECK(keptAside(bytes) || fuzz::readFile(path) == bytes, "a damaged save was lost after saving");

    DataManager::destroyInstance();
    dm = DataManager::getInstance();
    if (writes) {
        std::string what;
        FUZZ_CHECK(sameState(played, stateOf(dm), what), "the next start loads another state: %s",
                   what.c_str());
    }
    DataManager::destroyInstance();
    return 0;
}
