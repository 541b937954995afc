/*
 * Times the game's rules and number formatting without a scene: whole turns, the hint search, a
 * copy of the state and the text of a 200-digit number. The board benchmarks start from one helper
 * that deals a state made without a store. Both turn benchmarks run the same loop and differ in
 * whether a scoped seed is alive around it, which also picks the spawn's source.
 */
#include "rules/RandomSource.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "text/Utils.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

std::unique_ptr<DataManager> dealtState() {
    auto dm = DataManager::createWithoutStore();
    dm->setTutorialState(23);
    dm->initBoard();
    return dm;
}

// One whole turn on a full 5 x 5 board: the drag's legality, the merge, the
// slide of the line behind, the spawn at the edge and the hint search.
void runTurns(benchmark::State& state) {
    std::mt19937 spawnValues(2);
    auto dm = dealtState();
    std::vector<int> movable = dm->getBlinkCardGrids();
    const int n = dm->getGrid() * dm->getGrid();
    for (auto _ : state) {
        // A board with no movable panel left is dealt again with the clock paused, so the deal is
        // not counted as part of a turn.
        if (movable.empty()) {
            state.PauseTiming();
            dm->clearBoard();
            dm->initBoard();
            movable = dm->getBlinkCardGrids();
            state.ResumeTiming();
        }
        const int from = movable.front();
        int to = -1;
        for (int q : dm->getMoveGrids(from)) {
            if (!dm->inValidGrid(from, q) && dm->isMovingGrid(from, q)) {
                to = q;
                break;
            }
        }
        dm->setMoveNum(dm->getMoveNum() + 1);
        dm->mergeGrid(from, to);
        // The gap travels away from the drag: each panel behind moves into it and leaves its own
        // cell empty. On a drag from 12 onto 7, 17 fills 12 and 22 fills 17, so the spawn lands on
        // 22. The next index is taken before empty changes, since it depends on both cells.
        int empty = from;
        int behind = dm->getFillInGrid(from, to);
        while (behind >= 0 && behind < n) {
            dm->moveGrid(behind, empty);
            const int next = dm->getFillInGrid(behind, empty);
            empty = behind;
            behind = next;
        }
        if (RandomSource::isSeeded()) {
            dm->addSpawnCard(empty, spawnValues());
        } else {
            dm->addSpawnCard(empty);
        }
        movable = dm->getBlinkCardGrids();
        benchmark::DoNotOptimize(movable.data());
    }
}

void BM_Turn(benchmark::State& state) {
    // Must outlive the call: the deal and the isSeeded() check both happen inside it.
    RandomSource::ScopedSeed seed(1);
    runTurns(state);
}
BENCHMARK(BM_Turn)->Repetitions(9)->ReportAggregatesOnly(true);

// The same with the game's own sources: random_device seeds, arc4random for the spawn.
void BM_TurnSystemRandom(benchmark::State& state) {
    runTurns(state);
}
BENCHMARK(BM_TurnSystemRandom)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_BlinkCardGrids(benchmark::State& state) {
    RandomSource::ScopedSeed seed(3);
    auto dm = dealtState();
    for (auto _ : state) {
        std::vector<int> cells = dm->getBlinkCardGrids();
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_BlinkCardGrids)->Repetitions(9)->ReportAggregatesOnly(true);

// What a bot's look-ahead pays per candidate: the whole state of a dealt game, copied as one value.
void BM_StateCopy(benchmark::State& state) {
    RandomSource::ScopedSeed seed(4);
    auto from = dealtState();
    // A score too large for 64 bits and three kills, so the copy carries more than a fresh deal.
    from->addScore(cpp_int("123456789012345678901234567890"));
    for (int lv : {3, 5, 8}) {
        from->addKillHistory(lv);
    }
    // One target serves every iteration, so its construction is not timed.
    auto to = DataManager::createWithoutStore();
    for (auto _ : state) {
        to->setState(from->state());
        benchmark::DoNotOptimize(to.get());
    }
}
BENCHMARK(BM_StateCopy)->Repetitions(9)->ReportAggregatesOnly(true);

cpp_int twoHundredDigits() {
    cpp_int v = 0;
    for (int i = 0; i < 200; ++i) {
        // Digits run 1 to 9 and repeat, ending in 2 (199 % 9 + 1); with no leading zero the length
        // is exactly 200.
        v = v * 10 + (i % 9 + 1);
    }
    return v;
}

void BM_FormatNumberK200Digits(benchmark::State& state) {
    const cpp_int value = twoHundredDigits();
    for (auto _ : state) {
        std::string text = Utils::formatNumberK(value);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FormatNumberK200Digits)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FormatNumber200Digits(benchmark::State& state) {
    const cpp_int value = twoHundredDigits();
    for (auto _ : state) {
        std::string text = Utils::formatNumber(value);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FormatNumber200Digits)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
