// The game in a browser page. The page (index.html) mounts the data folder from IndexedDB,
// writes a replay it was asked for into the file system and passes the desktop host's flags
// as arguments; this runs the same launch, and hands each frame back to the browser.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "InputScript.h"
#include "InputTap.h"
#include "StandInActivity.h"
#include "StateDump.h"
#include "WebStorage.h"
#include "app/AppDelegate.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/media/AppRunner.h"
#include "engine/media/SdlView.h"
#include "platform/DeviceTimeChecker.h"
#include "puzzle/Game.h"
#include "rules/RandomSource.h"
#include "state/DataManager.h"
#include "state/WallClock.h"
#include "text/TranslateManager.h"

namespace {

constexpr const char* kDataFolder = "/data";
// Where the page's loader puts the asset pack: the repository's files first, then the
// generated ones, as the desktop searches them.
constexpr const char* kSourceAssets = "/pack/source/";
constexpr const char* kBuiltAssets = "/pack/built/";

void logLine(const std::string& text) {
    std::fprintf(stderr, "velquor: %s\n", text.c_str());
}

std::string pageString(const char* js) {
    const char* text = emscripten_run_script_string(js);
    return text ? text : "";
}

struct Session {
    host::HostOptions options;
    host::InputScript script;
    // Made once the asset folders are set: it starts reading the first scenes' pictures.
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<engine::AppRunner> runner;
    std::unique_ptr<host::InputTap> tap;
    std::unique_ptr<web::WebStorage> storage;
    unsigned long long frame = 0;
    std::size_t next = 0;
    bool replaying = false;
    unsigned long long replayEnd = 0;
    double lastStep = 0.0;
    bool ended = false;
    // Figures the page's harness reads.
    long long puzzleFrame = -1;
    double puzzleAt = 0.0;
    double frameMsTotal = 0.0;
    unsigned long long framesTimed = 0;
};

Session* g_session = nullptr;

// What the desktop does when its loop ends: the picture, the save, the state.
void finish(Session& s) {
    s.ended = true;
    emscripten_cancel_main_loop();
    if (!s.options.screenshot.empty() && !s.runner->saveScreenshot(s.options.screenshot)) {
        logLine("cannot write the screenshot " + s.options.screenshot);
    }
    s.app->enterBackground();
    if (!s.options.dumpState.empty()) {
        std::ofstream out(s.options.dumpState, std::ios::binary | std::ios::trunc);
        out << host::stateToJson(*DataManager::getInstance(), s.frame);
    }
    s.storage->syncIfChanged();
    EM_ASM({ Module.velquorEnded = true; });
}

void stepOnce(Session& s) {
    auto* director = engine::Director::getInstance();
    const double start = emscripten_get_now();
    while (s.next < s.script.events.size() && s.script.events[s.next].frame <= s.frame) {
        s.tap->inject(s.script.events[s.next++]);
    }
    s.runner->getView()->pollEvents();
    director->step(director->getAnimationInterval());
    s.runner->getView()->present();
    ++s.frame;
    s.frameMsTotal += emscripten_get_now() - start;
    ++s.framesTimed;
    if (s.puzzleFrame < 0 && dynamic_cast<Game*>(director->getRunningScene()) != nullptr) {
        s.puzzleFrame = static_cast<long long>(s.frame);
        s.puzzleAt = emscripten_get_now();
    }
    s.storage->syncIfChanged();
}

// Once per animation frame of the browser. A replay or a run of fixed length steps every
// time, as the desktop's headless loop does; a player's game steps when a 1/30 s interval has
// passed, and after a long stall (a hidden tab) starts afresh rather than catching up.
void onAnimationFrame(void* arg) {
    Session& s = *static_cast<Session*>(arg);
    if (s.ended) {
        return;
    }
    auto* director = engine::Director::getInstance();
    if (director->isEnded() || (s.options.frames && s.frame >= *s.options.frames) ||
        (s.replaying && s.frame >= s.replayEnd)) {
        finish(s);
        return;
    }
    const double interval = director->getAnimationInterval() * 1000.0;
    const double now = emscripten_get_now();
    if (!s.replaying && !s.options.frames) {
        if (now - s.lastStep < interval - 1.0) {
            return;
        }
        s.lastStep = now - s.lastStep > 4 * interval ? now : s.lastStep + interval;
    }
    stepOnce(s);
}

std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The harness's view of the page: figures, and the state as the desktop dumps it.
extern "C" {
EMSCRIPTEN_KEEPALIVE double velquor_web_frame() {
    return g_session ? static_cast<double>(g_session->frame) : 0.0;
}
EMSCRIPTEN_KEEPALIVE double velquor_web_puzzle_frame() {
    return g_session ? static_cast<double>(g_session->puzzleFrame) : -1.0;
}
EMSCRIPTEN_KEEPALIVE double velquor_web_puzzle_at() {
    return g_session ? g_session->puzzleAt : 0.0;
}
EMSCRIPTEN_KEEPALIVE double velquor_web_frame_ms() {
    return g_session && g_session->framesTimed ? g_session->frameMsTotal / g_session->framesTimed : 0.0;
}
EMSCRIPTEN_KEEPALIVE int velquor_web_synced() {
    return web::WebStorage::syncedCount();
}
EMSCRIPTEN_KEEPALIVE int velquor_web_dump_state(const char* path) {
    if (!g_session) {
        return 0;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << host::stateToJson(*DataManager::getInstance(), g_session->frame);
    return out ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int velquor_web_screenshot(const char* path) {
    return g_session && g_session->runner->saveScreenshot(path) ? 1 : 0;
}
// One GET through the engine's HTTP client with the given limits; the answer, as the game
// would get it at its next frame, goes to Module.velquorHttp.
EMSCRIPTEN_KEEPALIVE void velquor_web_http_get(const char* url, int deadline, int readTimeout, int maxBytes) {
    auto* client = engine::HttpClient::getInstance();
    client->setDeadline(deadline);
    client->setTimeoutForRead(readTimeout);
    client->setMaxBodyBytes(static_cast<std::size_t>(maxBytes));
    engine::HttpRequest request;
    request.url = url;
    request.onResponse = [](const engine::HttpResponse& r) {
        const std::string body(r.data.begin(), r.data.end());
        // The object in parentheses: the macro would split it at its commas.
        EM_ASM({ Module.velquorHttp = ({succeeded: !!$0, code: $1, body: UTF8ToString($2), error: UTF8ToString($3)}); },
               r.succeeded ? 1 : 0, static_cast<int>(r.responseCode), body.c_str(), r.errorBuffer.c_str());
    };
    client->send(std::move(request));
}
}

int main(int argc, char** argv) {
    std::string error;
    auto parsed = host::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        logLine(error);
        return 2;
    }
    auto* s = new Session; // lives as long as the page
    g_session = s;
    s->options = *parsed;
    const host::HostOptions& options = s->options;
    if (!options.replay.empty()) {
        bool ok = false;
        const std::string text = readFile(options.replay, ok);
        auto read = ok ? host::parseInputScript(text, error) : std::nullopt;
        if (!read) {
            logLine("cannot use the replay " + options.replay + ": " + (ok ? error : "not found"));
            return 2;
        }
        s->script = std::move(*read);
        s->replaying = true;
        s->replayEnd = s->script.endFrame         ? *s->script.endFrame
                       : s->script.events.empty() ? 0
                                                  : s->script.events.back().frame;
    }
    const std::optional<std::uint32_t> seed = options.seed ? options.seed : s->script.seed;
    const auto size = options.size          ? *options.size
                      : s->script.size      ? *s->script.size
                                            : std::make_pair(host::kDefaultFrameWidth, host::kDefaultFrameHeight);

    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(options.dataDir.empty() ? kDataFolder : options.dataDir);
    files.setSearchPaths({kSourceAssets, kBuiltAssets});
    if (seed) {
        RandomSource::useSeed(*seed);
    }
    // The time service is the page's own origin, which serves it beside the page.
    DeviceTimeChecker::getInstance()->setServiceUrl(pageString("location.origin"));
    // As the desktop host replays: the recording's wall clock, going with the frames, and its
    // time answers, at the frames they came (a recording of version 1 asks the service).
    if (s->script.clock) {
        const double start = static_cast<double>(*s->script.clock);
        WallClock::setSource([start] { return start + engine::Director::getInstance()->getTotalTime(); });
    }
    if (s->replaying && s->script.version >= 2) {
        DeviceTimeChecker::getInstance()->setAnswersFromOutside(true);
    }

    DataManager* data = DataManager::getInstance();
    std::optional<int> language = options.language ? options.language : s->script.language;
    if (!language && !data->getTutorialEndFlg()) {
        language = host::languageOfLocale(pageString("(navigator.language || 'en').replace('-', '_')"));
    }
    if (language && *language != data->getLanguageType()) {
        data->setLanguageType(*language);
        TranslateManager::getInstance()->load();
    }

    StandInActivity::install();
    s->app = std::make_unique<AppDelegate>();
    s->app->initGLContextAttrs();
    engine::AppRunner::Options window;
    window.width = size.first;
    window.height = size.second;
    s->runner = std::make_unique<engine::AppRunner>(window);
    if (!s->runner->isOpen()) {
        logLine("no WebGL canvas could be opened");
        return 1;
    }
    s->storage = std::make_unique<web::WebStorage>(files.getWritablePath());
    s->tap = std::make_unique<host::InputTap>();
    s->tap->blockLiveInput(s->replaying);
    s->runner->getView()->setBackgroundHandler([s](bool background) {
        if (s->replaying) {
            return;
        }
        if (background) {
            s->app->enterBackground();
            s->storage->syncIfChanged();
        } else {
            s->app->enterForeground();
        }
    });
    if (!s->app->applicationDidFinishLaunching()) {
        logLine("the launch failed");
        return 1;
    }
    s->lastStep = emscripten_get_now();
    // Returns at once; the browser calls back every animation frame from now on.
    emscripten_set_main_loop_arg(onAnimationFrame, s, 0, 0);
    return 0;
}
