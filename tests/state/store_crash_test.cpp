#include "state/BigInt.h"
#include "support/SaveTestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int positiveMod(int a, int m) {
    return ((a % m) + m) % m;
}

// Every saved field and every board row follows from g, so a save that mixed
// two generations cannot pass for either.
void applyGeneration(DataManager& dm, int g) {
    dm.clearBoard();
    for (int i = 0; i < 25; ++i) {
        // Levels 1 to 6, which every kind of panel can reach, so the load keeps the board.
        dm.addCardStruct((i + g) % 25, static_cast<CardType>((g + i) % 3), (g * 7 + i) % 6 + 1);
    }
    dm.setTutorialState(23 + g % 5);
    dm.setDiamond(g);
    dm.setPlayNum(g * 3);
    dm.setMoveNum(g % 1000);
    dm.setExp(cpp_int(g) * cpp_int("100000000000000000000"));
    dm.addScore(cpp_int(g) * 11);
    dm.setCurrentMaxRedLv(g % 40 + 1);
    for (int u = 1; u < DataManager::UNIT_COUNT; ++u) {
        dm.setUnitLv(u, (g + u) % 101);
    }
}

void nextGeneration(DataManager& dm, int g) {
    dm.addKillHistory(positiveMod(g, 97) + 1);
    applyGeneration(dm, g);
}

void firstGeneration(DataManager& dm) {
    dm.setTutorialState(23);
    for (int k = -9; k <= 0; ++k) {
        dm.addKillHistory(positiveMod(k, 97) + 1);
    }
    applyGeneration(dm, 0);
}

// The saving process's state at each generation, replayed in memory.
class Reference {
public:
    Reference() : dm_(DataManager::createWithoutStore()) { firstGeneration(*dm_); }

    ::testing::AssertionResult matches(DataManager& dm, int g) {
        if (g < g_) {
            return ::testing::AssertionFailure()
                   << "generation " << g << " after " << g_ << ": a committed save was lost";
        }
        while (g_ < g) {
            nextGeneration(*dm_, ++g_);
        }
        std::vector<keyValue> want = dm_->getSaveData();
        std::vector<keyValue> have = dm.getSaveData();
        const std::vector<keyValue> wantBoard = dm_->getSaveBoardData();
        const std::vector<keyValue> haveBoard = dm.getSaveBoardData();
        want.insert(want.end(), wantBoard.begin(), wantBoard.end());
        have.insert(have.end(), haveBoard.begin(), haveBoard.end());
        if (want.size() != have.size()) {
            return ::testing::AssertionFailure() << "generation " << g << ": " << have.size() << " rows";
        }
        for (std::size_t i = 0; i < want.size(); ++i) {
            if (want[i].key != have[i].key || want[i].value != have[i].value) {
                return ::testing::AssertionFailure() << "generation " << g << ": " << have[i].key << "="
                                                     << have[i].value << ", want " << want[i].value;
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    std::unique_ptr<DataManager> dm_;
    int g_ = 0;
};

using StoreCrashTest = SaveTest;

// A process killed at any instant of a save leaves the last committed save whole.
TEST_F(StoreCrashTest, KilledWhileSavingLeavesOneWholeGeneration) {
    {
        DataManager& dm = state();
        firstGeneration(dm);
        dm.save();
    }
    DataManager::destroyInstance();

    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> savesBeforeKill(0, 2);
    std::uniform_int_distribution<int> delayUs(0, 2500);
    // As many kills as 20 s allow, but never fewer than 100 while the machine is busy
    // (a whole-binary run under ASan shares it): only a hang reaches the hard stop.
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::seconds(20);
    const auto hardStop = started + std::chrono::seconds(180);
    Reference reference;
    int lastGeneration = 0;
    int kills = 0;
    int advanced = 0;
    for (; kills < 300 && std::chrono::steady_clock::now() < (kills < 100 ? hardStop : deadline); ++kills) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            DataManager& dm = *DataManager::getInstance();
            int g = dm.getDiamond();
            const char tick = 't';
            (void)!::write(ready[1], &tick, 1);
            for (;;) {
                nextGeneration(dm, ++g);
                dm.save();
                (void)!::write(ready[1], &tick, 1);
            }
        }
        ::close(ready[1]);
        // Loaded, then zero to two saves finished, then a random instant of the next one.
        const int ticks = 1 + savesBeforeKill(rng);
        char tick = 0;
        for (int i = 0; i < ticks; ++i) {
            (void)!::read(ready[0], &tick, 1);
        }
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself";

        DataManager& dm = state();
        const int g = dm.getDiamond();
        ASSERT_TRUE(reference.matches(dm, g)) << "after kill " << kills;
        advanced += g > lastGeneration ? 1 : 0;
        lastGeneration = g;
        // A journal killed before its header was written is not hot and may stay; nothing was put aside.
        std::vector<std::string> names = files();
        names.erase(std::remove(names.begin(), names.end(), "data.sqlite-journal"), names.end());
        ASSERT_EQ(names, std::vector<std::string>{"data.sqlite"});
        ASSERT_EQ(raw::column(dbPath(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        DataManager::destroyInstance();
    }
    EXPECT_GE(kills, 100);
    EXPECT_GT(advanced, kills / 2) << "kills landed before any save could finish";
}

} // namespace
