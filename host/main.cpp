#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildConfig.h"
#include "DesktopDevices.h"
#include "HostOptions.h"
#include "InputScript.h"
#include "InputTap.h"
#include "StateDump.h"
#include "app/AppDelegate.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/media/AppRunner.h"
#include "engine/media/SdlView.h"
#include "platform/DeviceTimeChecker.h"
#include "puzzle/Game.h"
#include "rules/RandomSource.h"
#include "state/DataManager.h"
#include "state/WallClock.h"
#include "text/TranslateManager.h"

#ifdef VELQUOR_HOST_STAND_IN
#include "StandInActivity.h"
#endif

namespace {

// Set by the signal handler and read once a frame, so an interrupt leaves the loop the normal way
// and the save and the dumps still happen.
std::atomic<bool> g_interrupted{false};

void onSignal(int) {
    g_interrupted = true;
}

void logLine(const std::string& text) {
    std::fprintf(stderr, "velquor: %s\n", text.c_str());
}

// None means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Start-up figures for the benchmark, on stderr when VELQUOR_TRACE_STARTUP is set.
class Trace {
public:
    Trace() : on_(std::getenv("VELQUOR_TRACE_STARTUP") != nullptr) {}

    void mark(const char* what, unsigned long long frame) const {
        if (!on_) {
            return;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Seconds and nanoseconds are joined into one 64-bit count. The monotonic clock is not
        // moved by changes to the time of day, so marks can be subtracted from each other.
        const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        std::fprintf(stderr,
                     "velquor-trace %s monotonic_ns=%lld frame=%llu rss_kb=%ld anon_kb=%ld hwm_kb=%ld\n",
                     what, ns, frame, statusKb("VmRSS:"), statusKb("RssAnon:"), statusKb("VmHWM:"));
    }

private:
    // Finds the line that starts with the field and reads the number after it: "VmRSS:   51234 kB"
    // gives 51234, as strtol skips the blanks and stops at the unit. Without such a line, or
    // without the file, the result is -1.
    static long statusKb(const char* field) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind(field, 0) == 0) {
                return std::strtol(line.c_str() + std::string(field).size(), nullptr, 10);
            }
        }
        return -1;
    }

    bool on_;
};

// The repository's assets come first, so a picture dropped there replaces the generated one.
void useAssetFolders() {
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths({std::string(build_config::kSourceDir) + "/assets/",
                          std::string(build_config::kBinaryDir) + "/assets/"});
}

// Until the tutorial is over nothing of the player's is saved, so such a start speaks the
// desktop's language; --language wins over both the desktop and the save.
void chooseLanguage(std::optional<int> language) {
    DataManager* data = DataManager::getInstance();
    if (!language && !data->getTutorialEndFlg()) {
        language =
            host::languageOfLocale(host::messagesLocale([](const char* name) { return std::getenv(name); }));
    }
    if (language && *language != data->getLanguageType()) {
        data->setLanguageType(*language);
        TranslateManager::getInstance()->load();
    }
}

class Recorder {
public:
    bool open(const std::string& path, std::optional<std::uint32_t> seed, int width, int height, int language,
              long long clock) {
        file_ = std::fopen(path.c_str(), "w");
        if (file_ == nullptr) {
            return false;
        }
        write(host::formatHeader(seed, width, height, language, clock));
        return true;
    }
    ~Recorder() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    bool isOpen() const { return file_ != nullptr; }
    void add(const host::InputEvent& event) { write(host::formatEvent(event) + "\n"); }
    void end(unsigned long long frame) { write(host::formatEnd(frame) + "\n"); }

private:
    // Line by line, so a session that crashes keeps what came before.
    void write(const std::string& text) {
        if (file_ != nullptr) {
            std::fputs(text.c_str(), file_);
            std::fflush(file_);
        }
    }
    std::FILE* file_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    // Past a file-size limit a write then fails with EFBIG, which the save handles, instead of
    // the signal ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    const Trace trace;
    trace.mark("main", 0);

    std::string error;
    const auto parsed = host::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        logLine(error + " (see --help)");
        return 2;
    }
    const host::HostOptions& options = *parsed;
    if (options.help) {
        std::fputs(host::usage("velquor").c_str(), stdout);
        return 0;
    }

    host::InputScript script;
    if (!options.replay.empty()) {
        const auto text = readFile(options.replay);
        if (!text) {
            logLine("cannot read the replay " + options.replay);
            return 2;
        }
        auto read = host::parseInputScript(*text, error);
        if (!read) {
            logLine(options.replay + ": " + error);
            return 2;
        }
        script = std::move(*read);
        if (options.seed && script.seed && *options.seed != *script.seed) {
            logLine("the replay was recorded with seed " + std::to_string(*script.seed) +
                    "; it will take another course with seed " + std::to_string(*options.seed));
        }
    }

    std::optional<std::uint32_t> seed = options.seed ? options.seed : script.seed;
    // A recording needs a seed to be replayed; without one given, draw it here.
    if (!seed && !options.record.empty()) {
        seed = std::random_device{}();
    }
    const auto size = options.size  ? *options.size
                      : script.size ? *script.size
                                    : std::make_pair(host::kDefaultFrameWidth, host::kDefaultFrameHeight);

    host::chooseDesktopDrivers(options.headless, host::probeDesktopDevices(), logLine);
    if (!options.dataDir.empty()) {
        engine::FileUtils::getInstance().setWritablePath(options.dataDir);
    }
    // Without a usable data folder nothing could ever be saved: refuse to start.
    const std::string dataDir = engine::FileUtils::getInstance().getWritablePath();
    if (!std::filesystem::is_directory(dataDir)) {
        logLine("cannot use " + dataDir + " as the data folder");
        return 2;
    }
    useAssetFolders();
    if (seed) {
        RandomSource::useSeed(*seed);
    }
    // A replay's wall clock starts where the recording's did and goes with the frames, so the
    // login day and the cool-downs come out as they did.
    if (script.clock) {
        const double start = static_cast<double>(*script.clock);
        WallClock::setSource([start] { return start + engine::Director::getInstance()->getTotalTime(); });
    }
    const long long startClock = static_cast<long long>(WallClock::now());
    // The language the recording was played in, unless --language says otherwise.
    chooseLanguage(options.language ? options.language : script.language);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

#ifdef VELQUOR_HOST_STAND_IN
    StandInActivity::install();
#endif

    AppDelegate app;
    app.initGLContextAttrs();
    engine::AppRunner::Options window;
    window.width = size.first;
    window.height = size.second;
    window.headless = options.headless;
    engine::AppRunner runner(window);
    if (!runner.isOpen()) {
        logLine("no window could be opened; try --headless");
        return 1;
    }
    engine::SdlView* view = runner.getView();
    auto* director = engine::Director::getInstance();

    Recorder recorder;
    if (!options.record.empty() && !recorder.open(options.record, seed, size.first, size.second,
                                                  DataManager::getInstance()->getLanguageType(), startClock)) {
        logLine("cannot write the record " + options.record);
        return 2;
    }
    unsigned long long frame = 0;
    host::InputTap tap;
    const bool replaying = !options.replay.empty();
    tap.blockLiveInput(replaying);
    // The time service's answers are part of the recording: a replay takes them from it, at
    // the frames they came (a recording of version 1 has none and asks the service).
    if (replaying && script.version >= 2) {
        DeviceTimeChecker::getInstance()->setAnswersFromOutside(true);
    }
    if (recorder.isOpen()) {
        DeviceTimeChecker::getInstance()->setAnswerListener([&](DeviceTimeCheckerResult result) {
            host::InputEvent event;
            event.frame = frame;
            event.kind = host::InputEvent::Kind::TimeAnswer;
            event.answer = static_cast<int>(result);
            recorder.add(event);
        });
    }
    if (recorder.isOpen()) {
        tap.record([&](host::InputEvent::Kind kind, int id, engine::Vec2 at, int key) {
            recorder.add(host::InputEvent{frame, kind, id, at, key});
        });
    }
    view->setBackgroundHandler([&](bool background) {
        // During a replay only the script's background and foreground count.
        if (replaying) {
            return;
        }
        if (recorder.isOpen()) {
            const auto kind =
                background ? host::InputEvent::Kind::Background : host::InputEvent::Kind::Foreground;
            recorder.add(host::InputEvent{frame, kind, 0, engine::Vec2(), 0});
        }
        if (background) {
            app.enterBackground();
        } else {
            app.enterForeground();
        }
    });

    if (!app.applicationDidFinishLaunching()) {
        logLine("the launch failed");
        return 1;
    }
    trace.mark("launched", frame);

    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(director->getAnimationInterval()));
    const float dt = director->getAnimationInterval();
    auto tick = Clock::now();
    std::size_t next = 0;
    bool sawPuzzle = false;
    // A file cut short (no "end" line) stops at its last event.
    const unsigned long long replayEnd = script.endFrame         ? *script.endFrame
                                         : script.events.empty() ? 0
                                                                 : script.events.back().frame;
    for (;;) {
        if (options.frames && frame >= *options.frames) {
            break;
        }
        while (next < script.events.size() && script.events[next].frame <= frame) {
            tap.inject(script.events[next++]);
        }
        view->pollEvents();
        if (view->windowShouldClose() || g_interrupted || director->isEnded()) {
            break;
        }
        if (replaying && frame >= replayEnd) {
            break;
        }
        director->step(dt);
        view->present();
        ++frame;
        if (!sawPuzzle && dynamic_cast<Game*>(director->getRunningScene()) != nullptr) {
            sawPuzzle = true;
            trace.mark("puzzle-first-frame", frame);
        }
        if (director->isEnded()) {
            break;
        }
        if (!view->isHeadless()) {
            tick += interval;
            const auto now = Clock::now();
            // Behind by more than a few frames (a breakpoint, a dragged window): start afresh.
            if (now - tick > 4 * interval) {
                tick = now;
            }
            std::this_thread::sleep_until(tick);
        }
    }

    if (!options.screenshot.empty() && !runner.saveScreenshot(options.screenshot)) {
        logLine("cannot write the screenshot " + options.screenshot);
    }
    // As on a phone: closing the app sends it to the background, which saves.
    app.enterBackground();
    if (!options.dumpState.empty()) {
        std::ofstream out(options.dumpState, std::ios::binary | std::ios::trunc);
        out << host::stateToJson(*DataManager::getInstance(), frame);
        if (!out) {
            logLine("cannot write the state to " + options.dumpState);
        }
    }
    if (recorder.isOpen()) {
        // Nothing may follow the end line, not even an answer that comes in at the last step.
        DeviceTimeChecker::getInstance()->setAnswerListener(nullptr);
        recorder.end(frame);
    }
    trace.mark("exit", frame);
    director->end();
    director->step(0.0f);
#ifdef VELQUOR_HOST_STAND_IN
    StandInActivity::uninstall();
#endif
    return 0;
}
