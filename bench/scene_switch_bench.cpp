// A switch between the puzzle scene and the unit scene, as the header's button makes it: the
// new scene built, swapped in at the next frame's safe point and drawn once, headless with the
// GL renderer. Each of 15 repetitions times 10 switches; the report gives the median switch
// with the spread of the repetitions (min, max and the standard deviation).
#include "BuildConfig.h"
#include "shared/AudioManager.h"
#include "app/Loading.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/media/AppRunner.h"
#include "puzzle/Game.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"
#include "units/Unit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

engine::AppRunner& runner() {
    static std::unique_ptr<engine::AppRunner> instance = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "opengl", 0);
        char pattern[] = "/tmp/velquor-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern)) {
            engine::FileUtils::getInstance().setWritablePath(dir);
        }
        engine::FileUtils::getInstance().setSearchPaths({std::string(build_config::kSourceDir) + "/assets/",
                                                         std::string(build_config::kBinaryDir) + "/assets/"});
        engine::AppRunner::Options options;
        options.headless = true;
        auto made = std::make_unique<engine::AppRunner>(options);
        AudioManager::getInstance()->setPlayer(std::make_unique<AudioManager::Player>());
        (void)TranslateManager::getInstance();
        DataManager::getInstance()->setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
        // The atlases, effects and fonts, as at the start of a game.
        engine::Director::getInstance()->runWithScene(Loading::scene());
        made->runFrames(3);
        return made;
    }();
    return *instance;
}

// Swapped in at the next frame, then one frame drawn with it.
void switchTo(engine::Scene* scene) {
    engine::Director::getInstance()->replaceScene(scene);
    runner().runFrames(2);
}

engine::Scene* makeScene(bool unit) {
    return unit ? static_cast<engine::Scene*>(Unit::scene()) : Game::scene();
}

// One switch an iteration, into the unit scene (argument 1) or back to the puzzle (0); the
// switch the other way between two iterations is not timed.
void BM_SceneSwitch(benchmark::State& state) {
    const bool toUnit = state.range(0) == 1;
    runner();
    switchTo(makeScene(!toUnit));
    switchTo(makeScene(toUnit)); // every picture of both scenes has been asked for once
    for (auto _ : state) {
        state.PauseTiming();
        switchTo(makeScene(!toUnit));
        state.ResumeTiming();
        switchTo(makeScene(toUnit));
    }
}

double smallest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
double largest(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

BENCHMARK(BM_SceneSwitch)
    ->ArgName("to_unit")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->Repetitions(15)
    ->ComputeStatistics("min", smallest)
    ->ComputeStatistics("max", largest)
    ->ReportAggregatesOnly(true);

} // namespace
