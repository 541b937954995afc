// Whole games through the real puzzle scene, headless and undrawn, as velquor-sim plays them,
// beside the same bot on the rules alone (no scene), so the scene's share of a move shows.
// Target: at least 10,000 moves a second for the greedy bot through the scene, in one process.
#include "Bots.h"
#include "Career.h"
#include "Driver.h"
#include "SimOptions.h"
#include "rules/RandomSource.h"
#include "state/DataManager.h"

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

// The same bot on the bots' own model of a turn: a deal, then moves until none is left or 400.
void BM_RulesAlone(benchmark::State& state, sim::BotKind kind) {
    long long moves = 0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        RandomSource::ScopedSeed seeded(seed);
        auto dm = DataManager::createWithoutStore();
        dm->setGrid(5);
        dm->initBoard();
        sim::Model game;
        game.copyFrom(*dm);
        auto bot = sim::Bot::make(kind, seed++);
        for (int m = 0; m < 400; ++m) {
            const auto move = bot->choose(game.state());
            if (!move) {
                break;
            }
            game.play(*move);
            ++moves;
        }
    }
    state.SetItemsProcessed(moves);
    state.counters["moves_per_s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}

// Careers of five bounded games on one save, with the between-games economy; with videos the
// player also opens the unit scene after every game and watches the unlock video when it is due.
void BM_Career(benchmark::State& state, int videos) {
    sim::Driver& d = driver();
    if (!d.ok()) {
        state.SkipWithError(d.error().c_str());
        return;
    }
    d.setPlayer(sim::BotKind::Greedy, sim::SkillPolicy::Asap, sim::ContinuePolicy::Diamonds);
    d.setVideos(videos);
    sim::SimOptions options;
    options.career = 5;
    options.videos = videos;
    long long moves = 0;
    long long career = 0;
    std::string error;
    for (auto _ : state) {
        if (!sim::playCareer(d, options, career++, [&](const sim::GameRecord& r) { moves += r.moves; }, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    d.setVideos(0);
    state.SetItemsProcessed(moves);
    state.counters["moves_per_s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}

// Five runs each: the median and the spread (standard deviation, coefficient of variation) of each.
BENCHMARK_CAPTURE(BM_Game, random, sim::BotKind::Random)->Unit(benchmark::kMillisecond)->MinTime(1.0)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Game, greedy, sim::BotKind::Greedy)->Unit(benchmark::kMillisecond)->MinTime(1.0)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_RulesAlone, greedy, sim::BotKind::Greedy)->Unit(benchmark::kMillisecond)->MinTime(1.0)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Career, no_videos, 0)->Unit(benchmark::kMillisecond)->MinTime(1.0)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Career, videos_every_game, 1)->Unit(benchmark::kMillisecond)->MinTime(1.0)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Game, lookahead, sim::BotKind::Lookahead)->Unit(benchmark::kMillisecond)->MinTime(1.0)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_RulesAlone, lookahead, sim::BotKind::Lookahead)->Unit(benchmark::kMillisecond)->MinTime(1.0)
    ->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
