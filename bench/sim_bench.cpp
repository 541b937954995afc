// Whole games through the real puzzle scene, headless and undrawn, as velquor-sim plays them.
#include "Driver.h"
#include "SimOptions.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One application per process: every benchmark plays on the same launch.
sim::Driver& driver() {
    static std::unique_ptr<sim::Driver> instance = [] {
        sim::SimOptions options;
        options.maxMoves = 400; // a bounded game per iteration
        return std::make_unique<sim::Driver>(options);
    }();
    return *instance;
}

// Moves per second of one bot, with the scene's frames per move beside it.
void BM_Game(benchmark::State& state, sim::BotKind bot) {
    sim::Driver& d = driver();
    if (!d.ok()) {
        state.SkipWithError(d.error().c_str());
        return;
    }
    d.setPlayer(bot, sim::SkillPolicy::Asap, sim::ContinuePolicy::Diamonds);
    long long moves = 0;
    long long frames = 0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        const sim::GameRecord game = d.play(0, seed++);
        moves += game.moves;
        frames += game.frames;
    }
    state.SetItemsProcessed(moves);
    state.counters["moves_per_s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["frames_per_move"] = moves > 0 ? static_cast<double>(frames) / static_cast<double>(moves) : 0;
}

BENCHMARK_CAPTURE(BM_Game, random, sim::BotKind::Random)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Game, greedy, sim::BotKind::Greedy)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Game, lookahead, sim::BotKind::Lookahead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
