/*
 * Measures four costs with Google Benchmark: loading a string table, one string lookup, a
 * translated label and a sound effect call. The text benchmarks first point the file search at the
 * source tree's assets, then build their own TranslateManager on a fixed language. Setup stays
 * ahead of the timed loops, so only the work inside them is counted.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "BuildConfig.h"
#include "shared/AudioManager.h"
#include "engine/core/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/media/Label.h"
#include "text/TranslateManager.h"

namespace {

void useShippedAssets() {
    // Initialised once, so the search path is set a single time however often the benchmarks are
    // called.
    static const bool done = [] {
        engine::FileUtils::getInstance().setSearchPaths({std::string(build_config::kSourceDir) + "/assets/"});
        return true;
    }();
    (void)done;
}

// Reading one table: what a language switch costs before the loading scene.
void BM_LoadTable(benchmark::State& state) {
    useShippedAssets();
    // The benchmark argument is an index into this array, not a language number: argument 2 loads
    // language 9.
    const int languages[] = {0, 1, 9, 8};
    const int language = languages[state.range(0)];
    TranslateManager text([language] { return language; });
    for (auto _ : state) {
        text.load();
        benchmark::DoNotOptimize(text.getString("score"));
    }
    state.SetLabel(TranslateManager::localeOf(language));
}
BENCHMARK(BM_LoadTable)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_GetString(benchmark::State& state) {
    useShippedAssets();
    TranslateManager text([] { return 1; });
    text.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(text.getString("total_atk_bonus_description"));
}
BENCHMARK(BM_GetString);

// A caption as the scenes make it: lookup, layout and the text picture.
void BM_TranslatedLabel(benchmark::State& state) {
    useShippedAssets();
    const int language = state.range(0) == 0 ? 0 : 1;
    TranslateManager text([language] { return language; });
    text.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.getTLabel("unit_warning", 26));
        // Drained inside the loop, so releasing what an iteration left in the pool is timed with
        // it and does not pile up.
        engine::ReleasePool::getInstance()->drain();
    }
    state.SetLabel(TranslateManager::localeOf(language));
}
BENCHMARK(BM_TranslatedLabel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The effects switch is read from the stored settings on every call.
void BM_PlaySe(benchmark::State& state) {
    auto* audio = AudioManager::getInstance();
    audio->setPlayer(std::make_unique<AudioManager::Player>());
    for (auto _ : state)
        audio->playSE("se/click.mp3");
    // The manager is shared, so the engine's player goes back in for whatever runs later.
    audio->setPlayer(AudioManager::createEnginePlayer());
}
BENCHMARK(BM_PlaySe);

} // namespace
