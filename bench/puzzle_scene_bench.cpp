// Update plus draw of the puzzle scene, headless with the GL renderer.
//
// Every time is printed again at the end as a ratio to the empty scene's drawn frame of
// the same run, then the same set runs once more on two cores (a child process bound to
// CPUs 0 and 1, as on a small phone). "as played" frames go through the retained canvas,
// which does not send a frame that shows what the last one did; "drawn whole" frames are
// all sent, which is the cost of a frame in which everything moved.
#include "BuildConfig.h"
#include "shared/AudioManager.h"
#include "app/Loading.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/media/AppRunner.h"
#include "engine/media/SdlCanvas.h"
#include "engine/media/SdlView.h"
#include "puzzle/Game.h"
#include "rules/RandomSource.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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
        // The game's search path: hand-made files first, then the generated pack.
        engine::FileUtils::getInstance().setSearchPaths({std::string(build_config::kSourceDir) + "/assets/",
                                                         std::string(build_config::kBinaryDir) + "/assets/"});
        engine::AppRunner::Options options;
        options.headless = true;
        auto made = std::make_unique<engine::AppRunner>(options);
        AudioManager::getInstance()->setPlayer(std::make_unique<AudioManager::Player>());
        (void)TranslateManager::getInstance();
        // Everything the loading scene reads for the board: atlases, fonts, pictures.
        (void)Loading::scene();
        return made;
    }();
    return *instance;
}

engine::SdlCanvas& canvas() {
    return *runner().getView()->getSdlCanvas();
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

// How the frames of a timed loop were sent, as shares of its frames.
class DrawCount {
public:
    void after() {
        const auto kind = canvas().lastFrameDraw();
        ++frames_;
        if (kind == engine::SdlCanvas::FrameDraw::Skipped)
            ++skipped_;
        if (kind == engine::SdlCanvas::FrameDraw::Partial) {
            ++partial_;
            const engine::Size vp = canvas().viewportSize();
            for (const engine::Rect& r : canvas().lastRedrawnRects())
                area_ += r.size.width * r.size.height / (vp.width * vp.height);
        }
    }
    void report(benchmark::State& state) const {
        if (frames_ == 0)
            return;
        state.counters["skipped"] = static_cast<double>(skipped_) / frames_;
        state.counters["partial"] = static_cast<double>(partial_) / frames_;
        state.counters["part_area"] = partial_ ? area_ / partial_ : 0.0;
    }

private:
    long frames_ = 0, skipped_ = 0, partial_ = 0;
    double area_ = 0;
};

// CPU time of the whole process, every thread (the GL driver's too), in milliseconds.
double processCpuMs() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
           (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
}

// Reports the process's CPU per timed frame: less swayed by a busy machine than the wall clock.
class CpuPerFrame {
public:
    CpuPerFrame() : start_(processCpuMs()) {}
    void pause() { paused_at_ = processCpuMs(); }
    void resume() { excluded_ += processCpuMs() - paused_at_; }
    void report(benchmark::State& state) const {
        if (state.iterations() > 0)
            state.counters["cpu_ms_all_threads"] =
                (processCpuMs() - start_ - excluded_) / static_cast<double>(state.iterations());
    }

private:
    double start_, paused_at_ = 0, excluded_ = 0;
};

struct Retained {
    explicit Retained(bool on) { canvas().setRetained(on); }
    ~Retained() { canvas().setRetained(true); }
};

// Arg 1: as played (retained); 0: every frame drawn whole.
void BM_PuzzleSceneAtRest(benchmark::State& state) {
    if (!runner().isOpen()) {
        state.SkipWithError("no headless view");
        return;
    }
    Retained mode(state.range(0) == 1);
    RandomSource::ScopedSeed seed(3);
    startScene();
    DrawCount count;
    CpuPerFrame cpu;
    for (auto _ : state) {
        runner().runFrames(1);
        count.after();
    }
    count.report(state);
    cpu.report(state);
}

void BM_PuzzleSceneSlideChain(benchmark::State& state) {
    if (!runner().isOpen()) {
        state.SkipWithError("no headless view");
        return;
    }
    Retained mode(state.range(0) == 1);
    RandomSource::ScopedSeed seed(3);
    Game* game = startScene();
    auto* director = engine::Director::getInstance();
    // Each turn: the drag, then the 0.3 s of slides, spawn and merge effects.
    constexpr int kTurnFrames = 9;
    int frame = 0;
    DrawCount count;
    CpuPerFrame cpu;
    for (auto _ : state) {
        if (frame == 0) {
            director->injectTouchBegan(0, game->getCardPosition(12));
            director->injectTouchMoved(0, game->getCardPosition(7));
            director->injectTouchEnded(0, game->getCardPosition(7));
        }
        runner().runFrames(1);
        count.after();
        if (++frame == kTurnFrames) {
            state.PauseTiming();
            cpu.pause();
            game = startScene();
            frame = 0;
            cpu.resume();
            state.ResumeTiming();
        }
    }
    count.report(state);
    cpu.report(state);
}

// The fixed cost of a drawn frame here (clear, present, wait for the GL pipeline): the
// baseline of the ratios. Arg 1: as played, where an empty scene is never sent again.
void BM_EmptySceneFrame(benchmark::State& state) {
    if (!runner().isOpen()) {
        state.SkipWithError("no headless view");
        return;
    }
    Retained mode(state.range(0) == 1);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    runner().runFrames(2);
    CpuPerFrame cpu;
    for (auto _ : state) {
        runner().runFrames(1);
    }
    cpu.report(state);
}

template <typename B> void timed(B* bench) {
    bench->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

// With VELQUOR_BENCH_SHOTS=DIR: the board at rest and in the middle of a slide chain, as
// PNG files, to compare the pictures of two builds.
void saveShots(const std::string& dir) {
    if (!runner().isOpen())
        return;
    RandomSource::ScopedSeed seed(3);
    Game* game = startScene();
    runner().runFrames(60);
    (void)runner().saveScreenshot(dir + "/board_rest.png");
    auto* director = engine::Director::getInstance();
    director->injectTouchBegan(0, game->getCardPosition(12));
    director->injectTouchMoved(0, game->getCardPosition(7));
    director->injectTouchEnded(0, game->getCardPosition(7));
    int done = 0;
    for (int frame : {2, 4, 9, 30}) {
        runner().runFrames(frame - done);
        done = frame;
        (void)runner().saveScreenshot(dir + "/board_slide_" + std::to_string(frame) + ".png");
    }
}

// Collects the medians for the ratio table, printing as usual.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            if (run.aggregate_name == "median") {
                medians_[name] = run.GetAdjustedRealTime();
                if (const auto cpu = run.counters.find("cpu_ms_all_threads"); cpu != run.counters.end())
                    cpu_[name] = cpu->second;
            } else if (run.aggregate_name == "stddev") {
                spread_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios(const char* where) const {
        const auto base = medians_.find("BM_EmptySceneFrame/0");
        if (base == medians_.end() || base->second <= 0)
            return;
        std::printf("\n%s: medians of the wall time a frame (ms, with the standard deviation of the "
                    "repetitions), as a ratio to the empty scene's drawn frame, and the CPU of every "
                    "thread a frame\n",
                    where);
        const char* names[][2] = {{"BM_EmptySceneFrame/0", "empty scene, drawn whole"},
                                  {"BM_EmptySceneFrame/1", "empty scene, as played"},
                                  {"BM_PuzzleSceneAtRest/1", "puzzle at rest, as played"},
                                  {"BM_PuzzleSceneAtRest/0", "puzzle at rest, drawn whole"},
                                  {"BM_PuzzleSceneSlideChain/1", "slide chain, as played"},
                                  {"BM_PuzzleSceneSlideChain/0", "slide chain, drawn whole"}};
        for (const auto& n : names) {
            const auto it = medians_.find(n[0]);
            if (it == medians_.end())
                continue;
            const auto sd = spread_.find(n[0]);
            const auto cpu = cpu_.find(n[0]);
            std::printf("  %-30s %8.3f ms  +- %6.3f  %6.2fx empty  cpu %7.3f ms\n", n[1], it->second,
                        sd != spread_.end() ? sd->second : 0.0, it->second / base->second,
                        cpu != cpu_.end() ? cpu->second : 0.0);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> medians_, spread_, cpu_;
};

} // namespace

BENCHMARK(BM_EmptySceneFrame)->Arg(0)->Arg(1)->Apply([](auto* b) { timed(b); });
BENCHMARK(BM_PuzzleSceneAtRest)->Arg(1)->Arg(0)->Apply([](auto* b) { timed(b); });
BENCHMARK(BM_PuzzleSceneSlideChain)->Arg(1)->Arg(0)->Apply([](auto* b) { timed(b); });

int main(int argc, char** argv) {
    const char* cores = std::getenv("VELQUOR_BENCH_TWO_CORES");
    const bool child = cores && std::strcmp(cores, "1") == 0;
    if (child) {
        // Before the GL driver starts, so it sizes its thread pool to these two.
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(0, &set);
        CPU_SET(1, &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0)
            std::perror("sched_setaffinity");
    }
    std::vector<char*> original(argv, argv + argc + 1); // the child gets the same flags
    benchmark::Initialize(&argc, argv);
    if (const char* dir = std::getenv("VELQUOR_BENCH_SHOTS")) {
        saveShots(dir);
        return 0;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(child ? "on two cores (CPUs 0 and 1)" : "on every core");
    benchmark::Shutdown();
    if (!child && !(cores && std::strcmp(cores, "0") == 0)) {
        std::printf("\n== the same on two cores\n");
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("VELQUOR_BENCH_TWO_CORES", "1", 1);
            execv("/proc/self/exe", original.data());
            _exit(127);
        }
        int status = 0;
        if (pid > 0)
            waitpid(pid, &status, 0);
    }
    return 0;
}
