// Start-up: the host from process start to the first drawn frame of the puzzle scene
// (headless, so the splash's 1.5 s pass as 45 frames without waiting), and the
// loading scene's own work in process.
#include "BuildConfig.h"
#include "app/AudioManager.h"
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
#include "text/TranslateManager.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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

// Arg 0: a first start (no save yet); 1: a later start that resumes a saved board.
void BM_ProcessStartToPuzzleFrame(benchmark::State& state) {
    const bool resume = state.range(0) == 1;
    // 45 splash frames, the loading frame, the first puzzle frame.
    const std::vector<std::string> base{"--headless", "--frames", "47", "--seed", "1"};
    double rssMb = 0.0;
    double anonMb = 0.0;
    for (auto _ : state) {
        const std::string dir = makeTempDir();
        std::vector<std::string> args = base;
        args.insert(args.end(), {"--data-dir", dir});
        long long start = 0;
        if (resume && !runHost(args, start)) {
            state.SkipWithError("the host did not run; build the velquor target");
            break;
        }
        const auto log = runHost(args, start);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        const auto mark = log ? findMark(*log, "puzzle-first-frame") : std::nullopt;
        if (!mark) {
            state.SkipWithError("the host did not reach the puzzle scene; build the velquor target");
            break;
        }
        state.SetIterationTime(static_cast<double>(mark->ns - start) * 1e-9);
        rssMb = static_cast<double>(mark->rssKb) / 1024.0;
        anonMb = static_cast<double>(mark->anonKb) / 1024.0;
    }
    state.counters["rss_mb"] = rssMb;
    state.counters["anon_mb"] = anonMb;
}
BENCHMARK(BM_ProcessStartToPuzzleFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Resident memory after two seconds of the puzzle scene at rest.
void BM_PuzzleSceneResidentMemory(benchmark::State& state) {
    double rssMb = 0.0;
    double anonMb = 0.0;
    for (auto _ : state) {
        const std::string dir = makeTempDir();
        long long start = 0;
        const auto log = runHost({"--headless", "--frames", "107", "--seed", "1", "--data-dir", dir}, start);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        const auto mark = log ? findMark(*log, "exit") : std::nullopt;
        if (!mark) {
            state.SkipWithError("the host did not run; build the velquor target");
            break;
        }
        rssMb = static_cast<double>(mark->rssKb) / 1024.0;
        anonMb = static_cast<double>(mark->anonKb) / 1024.0;
    }
    state.counters["rss_mb"] = rssMb;
    state.counters["anon_mb"] = anonMb;
}
BENCHMARK(BM_PuzzleSceneResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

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

} // namespace
