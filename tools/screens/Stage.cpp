/*
 * Runs the game in a headless runner so that a caller can bring up a screen, move it on and read
 * its pixels. A Stage is built for one frame size; begin() must come first for each screen, since
 * it replaces the director, the clock and the state object and launches the app again. After that
 * run(), advance() and the touch methods work on the current director. Stepping uses a canvas that
 * draws nothing, which grab() lifts for one real render. Director, state, file paths and audio are
 * reached through process-wide singletons, so stages share them.
 */
#include "Stage.h"

#include "BuildConfig.h"
#include "StandInActivity.h"
#include "app/AppDelegate.h"
#include "shared/AudioManager.h"
#include "app/Loading.h"
#include "engine/core/Canvas.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/media/AppRunner.h"
#include "engine/media/PixelRegion.h"
#include "engine/media/SdlCanvas.h"
#include "engine/media/SdlView.h"
#include "platform/Nuvmanager.h"
#include "rules/RandomSource.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace screens {

// The list is static, so pointers to its entries stay valid for the whole process. Stage keeps
// such pointers and compares them to tell languages apart.
const std::vector<Language>& languages() {
    static const std::vector<Language> all = {{"en", 0}, {"zh-tw", 1}, {"ja", 9}, {"ko", 8}};
    return all;
}

// The match is exact and case-sensitive: "ja" is found, "JA" gives null, so callers must test the
// result.
const Language* findLanguage(const std::string& id) {
    for (const Language& language : languages()) {
        if (id == language.id) {
            return &language;
        }
    }
    return nullptr;
}

const std::vector<FrameSize>& frameSizes() {
    static const std::vector<FrameSize> all = {{540, 960}, {1080, 2340}, {1536, 2048}};
    return all;
}

bool parseFrameSize(const std::string& text, FrameSize& out) {
    int w = 0;
    int h = 0;
    char tail = 0;
    // The extra %c catches anything after the height: "540x960" fills two fields and passes,
    // "540x960p" fills three and "540" one, and both are refused. Sides from 64 to 8192 are
    // accepted, and out is left alone on failure.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
        return false;
    }
    out = {w, h};
    return true;
}

namespace {

// The catalogue needs no sound; the scenes' calls go nowhere.
class SilentPlayer : public AudioManager::Player {};

// Frames stepped between captures visit the tree but draw nothing: only the
// captured frame costs a render.
class QuietCanvas : public engine::Canvas {
public:
    explicit QuietCanvas(engine::Size size) : size_(size) {}
    void drawTriangles(const engine::Texture*, const engine::Vertex*, int, const int*, int,
                       engine::BlendMode) override {}
    engine::Size viewportSize() const override { return size_; }
    // Off-screen work (clipping nodes) succeeds at doing nothing too.
    bool pushRenderTarget(engine::Texture*) override { return true; }
    bool applyMask(const engine::Texture*, const engine::Vertex*, int, const int*, int, bool) override {
        return true;
    }

private:
    engine::Size size_;
};

// mkdtemp() fills in the X's in place, so the pattern has to be a writable array. When it fails,
// isOpen() reports false and the destructor removes nothing.
std::string makeDataDir() {
    char pattern[] = "/tmp/velquor-screens-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "";
}

// Built on first use and shared by the constructor and each begin(), so one delegate outlives the
// stages and is launched repeatedly.
AppDelegate& application() {
    static AppDelegate app;
    return app;
}

} // namespace

Stage::Stage(FrameSize size) : size_(size) {
    // The final 0 keeps a driver that the environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    dataDir_ = makeDataDir();
    auto& files = engine::FileUtils::getInstance();
    // As the host: the repository's assets first, then the generated pack, unless a
    // pack is named (the baseline run reads an older one).
    if (const char* pack = std::getenv("VELQUOR_SCREENS_ASSETS")) {
        files.setSearchPaths({std::string(build_config::kSourceDir) + "/assets/", std::string(pack) + "/"});
    } else {
        files.setSearchPaths({std::string(build_config::kSourceDir) + "/assets/",
                              std::string(build_config::kBinaryDir) + "/assets/"});
    }
    AudioManager::getInstance()->setPlayer(std::make_unique<SilentPlayer>());
    application().initGLContextAttrs();
    engine::AppRunner::Options window;
    window.title = "Velquor screens";
    window.width = size.width;
    window.height = size.height;
    window.headless = true;
    runner_ = std::make_unique<engine::AppRunner>(window);
    quiet_ = std::make_unique<QuietCanvas>(
        engine::Size(static_cast<float>(size.width), static_cast<float>(size.height)));
    StandInActivity::install();
}

// The director goes before the runner because it holds the runner's view and the quiet canvas. The
// folder goes last, once the state object is gone, and a failed removal is ignored because a
// destructor has nobody to tell.
Stage::~Stage() {
    StandInActivity::uninstall();
    engine::Director::resetInstance();
    clock_.reset();
    DataManager::destroyInstance();
    runner_.reset();
    std::error_code ignored;
    if (!dataDir_.empty()) {
        std::filesystem::remove_all(dataDir_, ignored);
    }
}

// The constructor reports no failure itself, so callers ask here before begin(), which uses the
// runner and the folder unchecked.
bool Stage::isOpen() const {
    return runner_ && runner_->isOpen() && !dataDir_.empty();
}

void Stage::begin(const Language& language) {
    // Counts over the whole process: the first screen gets the subfolder "1", the next "2", and
    // none is reused.
    static int serial = 0;
    language_ = &language;
    engine::Director::resetInstance();
    // Dropped before the new clock is made. A plain assignment would build the new one first and
    // destroy the old one after it, so the old destructor would have the last word.
    clock_.reset();
    clock_ = std::make_unique<WallClock::ScopedFixedClock>(kNow);
    // A folder of its own per screen: no save, no stored settings.
    const std::string dir = dataDir_ + "/" + std::to_string(++serial) + "/";
    std::filesystem::create_directories(dir);
    engine::FileUtils::getInstance().setWritablePath(dir);
    // The writable path already points at the new folder here, so whatever the next instance reads
    // or writes through it starts from nothing.
    DataManager::destroyInstance();
    auto* dm = DataManager::getInstance();
    dm->setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
    dm->setLanguageType(language.type);
    // A fixed seed on each start makes random choices independent of which screens were driven
    // before.
    RandomSource::useSeed(7);
    loadLanguage(language);
    auto* director = engine::Director::getInstance();
    director->setView(runner_->getView());
    // The quiet canvas is in place before the launch and the first step, so neither costs a
    // render.
    director->setCanvas(quiet_.get());
    // The launch sets the design size from the frame and starts the splash.
    (void)application().applicationDidFinishLaunching();
    director->step(0.0f);
}

void Stage::loadLanguage(const Language& language) {
    TranslateManager::getInstance()->load();
    // The string table above is read again on each start, but the atlases only when the language
    // changes. The test compares addresses, which works for entries of languages().
    if (loaded_ == &language) {
        return;
    }
    // The loading scene's own work: every atlas, the language's last.
    engine::Director::getInstance()->setView(runner_->getView());
    (void)Loading::create();
    loaded_ = &language;
}

// The zero-length step lets the director process the change while no game time passes.
void Stage::run(engine::Scene* scene) {
    auto* director = engine::Director::getInstance();
    director->replaceScene(scene);
    director->step(0.0f);
}

engine::Scene* Stage::scene() const {
    return engine::Director::getInstance()->getRunningScene();
}

void Stage::advance(float seconds) {
    // Rounds up to whole frames: 0.05 s is 1.5 frames and runs 2. The small subtraction stops
    // float error from adding a frame, as when 0.1 s comes out a hair above 3 and would be rounded
    // to 4. Zero or negative time runs none.
    const int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-4f));
    auto* director = engine::Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        director->step(kFrame);
    }
}

void Stage::tap(engine::Vec2 at) {
    engine::Director::getInstance()->injectTap(at);
}

void Stage::tapNode(engine::Node* node) {
    if (node == nullptr) {
        return;
    }
    // The middle is taken in the node's own space and then converted, so the position and scale of
    // its parents are accounted for.
    const auto size = node->getContentSize();
    tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
}

void Stage::drag(const std::vector<engine::Vec2>& path) {
    if (path.empty()) {
        return;
    }
    auto* director = engine::Director::getInstance();
    // For points A, B, C this sends began A, moved B, moved C, ended C. A single point is a press
    // and release without a move. No frame is stepped in between, so callers advance() afterwards
    // if the scene needs time to react.
    director->injectTouchBegan(0, path.front());
    for (std::size_t i = 1; i < path.size(); ++i) {
        director->injectTouchMoved(0, path[i]);
    }
    director->injectTouchEnded(0, path.back());
}

engine::Vec2 Stage::centre() const {
    const auto origin = visibleOrigin();
    const auto size = visibleSize();
    // The origin is added because the visible area need not start at zero: origin (0, 100) with
    // size 720x1080 has its centre at (360, 640).
    return engine::Vec2(origin.x + size.width / 2, origin.y + size.height / 2);
}

engine::Size Stage::visibleSize() const {
    return engine::Director::getInstance()->getVisibleSize();
}

engine::Vec2 Stage::visibleOrigin() const {
    return engine::Director::getInstance()->getVisibleOrigin();
}

bool Stage::grab(engine::Image& out) {
    auto* director = engine::Director::getInstance();
    // Without a canvas of its own the director no longer swallows the drawing. The quiet one is
    // put back before returning, whether or not the grab worked.
    director->setCanvas(nullptr);
    const bool ok = runner_->grabFrame(out);
    director->setCanvas(quiet_.get());
    return ok;
}

bool Stage::grabRegion(int x, int y, int width, int height, engine::Image& out) {
    auto* view = runner_->getView();
    auto* scene = engine::Director::getInstance()->getRunningScene();
    engine::SdlCanvas* canvas = view->getSdlCanvas();
    // Checked before any clip is pushed, so this early return leaves the canvas as it was.
    if (scene == nullptr || canvas == nullptr) {
        return false;
    }
    // Drawn over the last full frame, in the frame's own target: the rectangle is
    // painted black, then the scene drawn into it alone (no full clear, which costs
    // more than the rest at the large sizes). Like the director, only the design
    // area shows. The canvas clips in pixels from the bottom-left.
    const engine::Rect rect(static_cast<float>(x), static_cast<float>(size_.height - y - height),
                            static_cast<float>(width), static_cast<float>(height));
    // The rectangle has its y flipped for the canvas: in a frame 960 high, y 100 with height 50
    // starts at 960 - 100 - 50 = 810 from the bottom.
    canvas->pushClipRect(view->getViewportRect());
    canvas->pushClipRect(rect);
    const engine::Color4B black{0, 0, 0, 255};
    const engine::Vertex quad[] = {
        {{rect.getMinX(), rect.getMinY()}, black, {0.0f, 0.0f}},
        {{rect.getMaxX(), rect.getMinY()}, black, {1.0f, 0.0f}},
        {{rect.getMaxX(), rect.getMaxY()}, black, {1.0f, 1.0f}},
        {{rect.getMinX(), rect.getMaxY()}, black, {0.0f, 1.0f}},
    };
    const int indices[] = {0, 1, 2, 0, 2, 3};
    // The black is fully opaque, so even with alpha blending nothing of the earlier frame shows
    // through.
    canvas->drawTriangles(nullptr, quad, 4, indices, 6, engine::BlendMode::Alpha);
    scene->visit(*canvas, view->getDesignToFrameTransform(), 255, engine::Color3B::WHITE);
    canvas->popClipRect();
    canvas->popClipRect();
    // The read takes the caller's top-left coordinates, not the flipped rectangle used for
    // clipping.
    const bool ok = engine::readPixelRegion(*canvas, x, y, width, height, out);
    // The frame kept for the next one no longer holds what was drawn last.
    canvas->invalidate();
    return ok;
}

engine::Vec2 Stage::toPixels(engine::Vec2 design) const {
    const auto* view = runner_->getView();
    const engine::Vec2 frame = view->getDesignToFrameTransform().apply(design);
    // The transform counts y from the bottom, so it is turned over: 1000 in a frame 2340 high
    // becomes 1340.
    return engine::Vec2(frame.x, static_cast<float>(size_.height) - frame.y);
}

float Stage::pixelsPerUnit() const {
    return runner_->getView()->getScale();
}

} // namespace screens
