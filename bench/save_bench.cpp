#include "engine/io/FileUtils.h"
#include "rules/RandomSource.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "state/SaveDb.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A save folder holding a full state: a 25-panel board, a full kill history,
// owned units, big numbers. Arg 1 keys the file, arg 0 leaves it in clear
// with the same library, so the two differ by the cipher alone.
class SavedState {
public:
    explicit SavedState(bool encrypted) {
        char pattern[] = "/tmp/velquor-save-bench-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        engine::FileUtils::getInstance().setWritablePath(dir_ + "/");
        if (!encrypted) {
            save_db::setPassphraseForTesting("");
        }
        // Drops any earlier instance, so the next getInstance starts anew with the path and
        // passphrase set above.
        DataManager::destroyInstance();
        // Both arguments get the same deal, so their times compare like with like.
        RandomSource::ScopedSeed seed(7);
        DataManager& dm = *DataManager::getInstance();
        dm.setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
        dm.initBoard();
        for (int lv = 1; lv <= DataManager::KILL_HISTORY_SIZE; ++lv) {
            dm.addKillHistory(lv * 3);
        }
        for (int unit = 1; unit < DataManager::UNIT_COUNT; ++unit) {
            dm.setUnitLv(unit, unit * 14);
        }
        dm.addUnit(3);
        dm.addUnit(5);
        // Passed as text because 30 digits do not fit a built-in integer; the 20 digits below
        // exceed 64 bits too.
        dm.addScore(cpp_int("123456789012345678901234567890"));
        dm.setExp(cpp_int("98765432109876543210"));
        dm.setDiamond(4321);
        dm.save();
    }
    ~SavedState() {
        // The instance goes first, while its folder and passphrase are still in place.
        DataManager::destroyInstance();
        save_db::usePassphraseFromBuild();
        engine::FileUtils::getInstance().setWritablePath("");
        std::filesystem::remove_all(dir_);
    }
    DataManager& state() { return *DataManager::getInstance(); }

private:
    // Kept without a trailing slash; this object owns the folder and deletes it.
    std::string dir_;
};

void BM_Save(benchmark::State& st) {
    SavedState saved(st.range(0) != 0);
    DataManager& dm = saved.state();
    for (auto _ : st) {
        // A new move number each time, so successive saves differ.
        dm.setMoveNum(dm.getMoveNum() + 1);
        dm.save();
    }
    st.SetLabel(st.range(0) ? "encrypted" : "unencrypted");
}

void BM_Load(benchmark::State& st) {
    SavedState saved(st.range(0) != 0);
    DataManager& dm = saved.state();
    for (auto _ : st) {
        dm.load();
        benchmark::DoNotOptimize(dm.getBoard().size());
    }
    // Checked once after the loop, outside the measured time.
    if (dm.getBoard().size() != 25u) {
        st.SkipWithError("the board did not come back");
    }
    st.SetLabel(st.range(0) ? "encrypted" : "unencrypted");
}

// A changed file whose mission count row holds arg MB of text: the load's peak of SQLite's
// own memory, which stays that of a plain load when the row is refused unread.
void BM_LoadChangedRow(benchmark::State& st) {
    SavedState saved(true);
    DataManager& dm = saved.state();
    sqlite3* db = save_db::openForWriting(dm.getDbPath());
    const std::string sql = "UPDATE params SET value = replace(hex(zeroblob(" + std::to_string(st.range(0) << 19) +
                            ")), '00', '5,') WHERE key='_missionReceived'";
    if (db == nullptr || !save_db::exec(db, sql.c_str())) {
        st.SkipWithError("the row could not be written");
    }
    save_db::close(db);
    sqlite3_int64 peak = 0;
    for (auto _ : st) {
        const sqlite3_int64 before = sqlite3_memory_used();
        sqlite3_memory_highwater(1);
        dm.load();
        peak = std::max(peak, sqlite3_memory_highwater(0) - before);
    }
    st.counters["sqlite_peak_kB"] = static_cast<double>(peak) / 1024.0;
    st.SetLabel(std::to_string(st.range(0)) + " MB row");
}

BENCHMARK(BM_Save)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Load)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoadChangedRow)->Arg(0)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
