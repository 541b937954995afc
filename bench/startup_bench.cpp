// Start-up: the host from process start to the first drawn frame of the puzzle scene
// (headless, so the splash's 1.5 s pass as 45 frames without waiting), and the
// loading scene's own work in process.
#include "BuildConfig.h"
#include "shared/AudioManager.h"
#include "app/Loading.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/media/AppRunner.h"
#include "engine/media/SimpleAudio.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "state/DataManager.h"
#include "support/VirtualDisplay.h"
#include "text/TranslateManager.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Mark {
    long long ns = 0;
    long rssKb = 0;
    long anonKb = 0; // without the pages of shared libraries (the GL driver's code)
};

std::optional<Mark> findMark(const std::string& log, const std::string& what) {
    const std::string key = "velquor-trace " + what + " ";
    const auto at = log.find(key);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    Mark mark;
    if (std::sscanf(log.c_str() + at + key.size(), "monotonic_ns=%lld frame=%*u rss_kb=%ld anon_kb=%ld",
                    &mark.ns, &mark.rssKb, &mark.anonKb) != 3) {
        return std::nullopt;
    }
    return mark;
}

std::string makeTempDir() {
    char pattern[] = "/tmp/velquor-startup-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "";
}

// Runs the host to its exit; the start time is taken just before the fork.
std::optional<std::string> runHost(const std::vector<std::string>& args, long long& startNs) {
    int out[2];
    if (pipe(out) != 0) {
        return std::nullopt;
    }
    const std::string exe = std::string(build_config::kBinaryDir) + "/host/velquor";
    startNs = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(out[0]);
        setenv("VELQUOR_TRACE_STARTUP", "1", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "opengl", 0);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string log;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        log.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return log;
}

// A save whose tutorial is over, so the host starts on the board.
bool writeFinishedTutorial(const std::string& dir) {
    auto& files = engine::FileUtils::getInstance();
    const std::string before = files.getWritablePath();
    files.setWritablePath(dir + "/");
    DataManager::destroyInstance();
    DataManager::getInstance()->setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
    DataManager::getInstance()->save();
    DataManager::destroyInstance();
    files.setWritablePath(before);
    return std::filesystem::exists(dir + "/data.sqlite");
}

// What a run starts from: no save (the tutorial comes), a save of a run cut short in the
// tutorial, or a save whose tutorial is over (the board itself).
enum class Start { First, Resume, TutorialOver };

// Prepares the folder for the start; false when the host could not be run.
bool prepare(Start start, const std::vector<std::string>& args, const std::string& dir) {
    long long ignored = 0;
    switch (start) {
    case Start::First:
        return true;
    case Start::Resume:
        return runHost(args, ignored).has_value();
    case Start::TutorialOver:
        return writeFinishedTutorial(dir);
    }
    return false;
}

// Arg 0: a first start (no save yet); 1: a later start that resumes a saved tutorial;
// 2: a start with the tutorial over, straight onto the board.
void BM_ProcessStartToPuzzleFrame(benchmark::State& state) {
    const auto start = static_cast<Start>(state.range(0));
    // 45 splash frames, the loading frame, the first puzzle frame.
    const std::vector<std::string> base{"--headless", "--frames", "47", "--seed", "1"};
    double rssMb = 0.0;
    double anonMb = 0.0;
    for (auto _ : state) {
        const std::string dir = makeTempDir();
        std::vector<std::string> args = base;
        args.insert(args.end(), {"--data-dir", dir});
        long long began = 0;
        if (!prepare(start, args, dir)) {
            state.SkipWithError("the host did not run; build the velquor target");
            break;
        }
        const auto log = runHost(args, began);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        const auto mark = log ? findMark(*log, "puzzle-first-frame") : std::nullopt;
        if (!mark) {
            state.SkipWithError("the host did not reach the puzzle scene; build the velquor target");
            break;
        }
        state.SetIterationTime(static_cast<double>(mark->ns - began) * 1e-9);
        rssMb = static_cast<double>(mark->rssKb) / 1024.0;
        anonMb = static_cast<double>(mark->anonKb) / 1024.0;
    }
    state.counters["rss_mb"] = rssMb;
    state.counters["anon_mb"] = anonMb;
}
BENCHMARK(BM_ProcessStartToPuzzleFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Memory of the GL driver alone (SDL's OpenGL renderer, one triangle drawn), for the
// share of the game's figures below that is not the game's.
std::optional<Mark> bareDriver() {
    int out[2];
    if (pipe(out) != 0) {
        return std::nullopt;
    }
    const std::string exe = std::string(build_config::kBinaryDir) + "/bench/bare_driver";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "opengl", 0);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char text[128] = {};
    const ssize_t n = read(out[0], text, sizeof text - 1);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Mark mark;
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text, "rss_kb=%ld anon_kb=%ld", &mark.rssKb, &mark.anonKb) != 2) {
        return std::nullopt;
    }
    return mark;
}

// Resident memory after two seconds of the puzzle scene at rest. Arg 0: a first start
// (the tutorial's board); 1: the tutorial over (the board itself). "driver_*" is the GL
// driver alone, measured in the same run; "game_*" what is left.
void BM_PuzzleSceneResidentMemory(benchmark::State& state) {
    const auto start = state.range(0) == 1 ? Start::TutorialOver : Start::First;
    Mark game;
    Mark driver;
    for (auto _ : state) {
        const std::string dir = makeTempDir();
        const std::vector<std::string> args{"--headless", "--frames", "107", "--seed", "1", "--data-dir", dir};
        long long began = 0;
        const bool prepared = prepare(start, args, dir);
        const auto log = prepared ? runHost(args, began) : std::nullopt;
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        const auto mark = log ? findMark(*log, "exit") : std::nullopt;
        const auto bare = bareDriver();
        if (!mark || !bare) {
            state.SkipWithError("the host or the bare driver did not run; build velquor and bare_driver");
            break;
        }
        game = *mark;
        driver = *bare;
    }
    const auto mb = [](long kb) { return static_cast<double>(kb) / 1024.0; };
    state.counters["rss_mb"] = mb(game.rssKb);
    state.counters["anon_mb"] = mb(game.anonKb);
    state.counters["driver_rss_mb"] = mb(driver.rssKb);
    state.counters["driver_anon_mb"] = mb(driver.anonKb);
    state.counters["game_rss_mb"] = mb(game.rssKb - driver.rssKb);
    state.counters["game_anon_mb"] = mb(game.anonKb - driver.anonKb);
}
BENCHMARK(BM_PuzzleSceneResidentMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

engine::AppRunner& headlessView() {
    static std::unique_ptr<engine::AppRunner> runner = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "opengl", 0);
        auto& files = engine::FileUtils::getInstance();
        files.setWritablePath(makeTempDir());
        files.setSearchPaths({std::string(build_config::kSourceDir) + "/assets/",
                              std::string(build_config::kBinaryDir) + "/assets/"});
        engine::AppRunner::Options options;
        options.headless = true;
        auto made = std::make_unique<engine::AppRunner>(options);
        AudioManager::getInstance()->setPlayer(AudioManager::createEnginePlayer());
        (void)TranslateManager::getInstance();
        return made;
    }();
    return *runner;
}

void unloadEverything() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    for (const auto& file : Loading::LOAD_SE) {
        engine::SimpleAudio::getInstance()->unloadEffect(file);
    }
    engine::ReleasePool::getInstance()->drain();
}

// 26 effects decoded and three atlases read and uploaded, from empty caches.
// Arg 1 switches effects off, which leaves the atlases alone.
void BM_LoadingSceneWork(benchmark::State& state) {
    (void)headlessView();
    engine::UserDefault::getInstance().setIntegerForKey("key_se", state.range(0) == 1 ? 0 : 1);
    for (auto _ : state) {
        state.PauseTiming();
        unloadEverything();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Loading::scene());
        state.PauseTiming();
        engine::ReleasePool::getInstance()->drain();
        state.ResumeTiming();
    }
    unloadEverything();
    engine::UserDefault::getInstance().setIntegerForKey("key_se", 1);
}
BENCHMARK(BM_LoadingSceneWork)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// User plus system time of a process and all its threads, in seconds.
double processCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU of the game at rest on the board in a real 540x960 window under Xvfb, over 10 s,
// as a share of one core. Arg 1: as played; 0: every frame drawn whole (the old way).
void BM_WindowCpuAtRest(benchmark::State& state) {
    test_support::VirtualDisplay display;
    if (display.name().empty()) {
        state.SkipWithError("no Xvfb (apt-get install xvfb)");
        return;
    }
    double share = 0.0;
    for (auto _ : state) {
        const std::string dir = makeTempDir();
        if (!writeFinishedTutorial(dir)) {
            state.SkipWithError("could not write a save");
            break;
        }
        const std::string exe = std::string(build_config::kBinaryDir) + "/host/velquor";
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            setenv("DISPLAY", display.name().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_RENDER_DRIVER", "opengl", 0);
            setenv("VELQUOR_REDRAW_ALL", state.range(0) == 1 ? "0" : "1", 1);
            const std::string shot = dir + "/window.png";
            execl(exe.c_str(), exe.c_str(), "--size", "540x960", "--seed", "1", "--data-dir", dir.c_str(),
                  "--screenshot", shot.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The splash, the loading and the deal first.
        sleep(4);
        const double start = processCpuSeconds(pid);
        const auto began = std::chrono::steady_clock::now();
        sleep(10);
        const double end = processCpuSeconds(pid);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        std::error_code ignored;
        // With VELQUOR_BENCH_SHOTS=DIR the window's last frame is kept, to see what was measured.
        if (const char* shots = std::getenv("VELQUOR_BENCH_SHOTS")) {
            const std::string kept = std::string(shots) + "/window_" + std::to_string(state.range(0));
            std::filesystem::copy_file(dir + "/window.png", kept + ".png",
                                       std::filesystem::copy_options::overwrite_existing, ignored);
            std::filesystem::copy_file(dir + "/data.sqlite", kept + ".sqlite",
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
        std::filesystem::remove_all(dir, ignored);
        if (start < 0 || end < 0) {
            state.SkipWithError("the host did not keep running");
            break;
        }
        share = (end - start) / wall;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_pct_of_one_core"] = share * 100.0;
}
BENCHMARK(BM_WindowCpuAtRest)->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
