// Update plus draw of the puzzle scene, headless with the GL renderer.
#include "BuildConfig.h"
#include "app/AssetNames.h"
#include "app/AudioManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/media/AppRunner.h"
#include "engine/media/SpriteFrameCache.h"
#include "puzzle/Game.h"
#include "rules/RandomSource.h"
#include "state/DataManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

engine::AppRunner& runner() {
    static std::unique_ptr<engine::AppRunner> instance = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "opengl", 0);
        char pattern[] = "/tmp/velquor-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern)) {
            engine::FileUtils::getInstance().setWritablePath(dir);
        }
        engine::FileUtils::getInstance().addSearchPath(std::string(build_config::kBinaryDir) + "/assets");
        engine::AppRunner::Options options;
        options.headless = true;
        auto made = std::make_unique<engine::AppRunner>(options);
        auto* frames = engine::SpriteFrameCache::getInstance();
        for (const char* base : {assets::atlas::kMain0, assets::atlas::kMain1}) {
            (void)frames->addSpriteFramesWithFile(assets::atlas::plist(base));
        }
        AudioManager::getInstance()->setPlayer(std::make_unique<AudioManager::Player>());
        return made;
    }();
    return *instance;
}

// Weapons of level 1 down the middle column, strong enemies elsewhere: a drag
// from 12 onto 7 slides two panels and spawns one.
void layBoard() {
    auto* dm = DataManager::getInstance();
    dm->setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
    dm->clearBoard();
    for (int grid = 0; grid < 25; ++grid) {
        const bool weapon = grid % 5 == 2;
        dm->addCardStruct(grid, weapon ? CardType::WEAPON : CardType::ENEMY, weapon ? 1 : 9);
    }
    dm->setMoveNum(1);
}

Game* startScene() {
    layBoard();
    auto* game = Game::scene();
    engine::Director::getInstance()->replaceScene(game);
    runner().runFrames(6); // swapped in, dealt, popped in
    return game;
}

void BM_PuzzleSceneAtRest(benchmark::State& state) {
    if (!runner().isOpen()) {
        state.SkipWithError("no headless view");
        return;
    }
    RandomSource::ScopedSeed seed(3);
    startScene();
    for (auto _ : state) {
        runner().runFrames(1);
    }
}

void BM_PuzzleSceneSlideChain(benchmark::State& state) {
    if (!runner().isOpen()) {
        state.SkipWithError("no headless view");
        return;
    }
    RandomSource::ScopedSeed seed(3);
    Game* game = startScene();
    auto* director = engine::Director::getInstance();
    // Each turn: the drag, then the 0.3 s of slides, spawn and merge effects.
    constexpr int kTurnFrames = 9;
    int frame = 0;
    for (auto _ : state) {
        if (frame == 0) {
            director->injectTouchBegan(0, game->getCardPosition(12));
            director->injectTouchMoved(0, game->getCardPosition(7));
            director->injectTouchEnded(0, game->getCardPosition(7));
        }
        runner().runFrames(1);
        if (++frame == kTurnFrames) {
            state.PauseTiming();
            game = startScene();
            frame = 0;
            state.ResumeTiming();
        }
    }
}

// The fixed cost of a frame here (clear, present, read of the GL pipeline), for comparison.
void BM_EmptySceneFrame(benchmark::State& state) {
    if (!runner().isOpen()) {
        state.SkipWithError("no headless view");
        return;
    }
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    runner().runFrames(2);
    for (auto _ : state) {
        runner().runFrames(1);
    }
}

BENCHMARK(BM_EmptySceneFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PuzzleSceneAtRest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PuzzleSceneSlideChain)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
