/*
 * Brings the game up and takes it in and out of the background. Constructing the delegate already
 * starts picture reads, so the asset folders have to be set before that. The launch makes sure
 * there is a view, fits a design size to the shape of its frame, and runs the splash scene last,
 * once that size is in place. A start from native code goes through a process-wide holder instead,
 * which keeps one delegate at a time.
 */
#include "app/AppDelegate.h"

#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "app/Loading.h"
#include "app/Splash.h"
#include "engine/core/AppIdentity.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/View.h"
#include "engine/media/SdlView.h"
#include "engine/media/TextureCache.h"
#include "platform/Nuvmanager.h"
#include "state/DataManager.h"

#include <memory>
#include <string>

namespace {

constexpr float kFrameInterval = 1.0f / 30.0f;

// The default frame when the platform has not made a view before the launch.
constexpr float kDefaultFrameWidth = 600.0f;
constexpr float kDefaultFrameHeight = 1024.0f;

// Made on first use and never destroyed, so a delegate still held at exit is not torn down among
// the other statics; it goes only when the holder is reset.
std::unique_ptr<AppDelegate>& delegateOwner() {
    static auto* owner = new std::unique_ptr<AppDelegate>;
    return *owner;
}

void logMain(const char* line) {
    engine::writeLog(engine::LogChannel{"main", "D/main: "}, line);
}

engine::View* makeView() {
    const std::string title = engine::appIdentity().windowTitle;
    if (engine::SdlView* view = engine::SdlView::create(title, kDefaultFrameWidth, kDefaultFrameHeight, false)) {
        return view;
    }
    // No display and no offscreen driver: the game still runs, unseen.
    return engine::HeadlessView::create(title, kDefaultFrameWidth, kDefaultFrameHeight);
}

} // namespace

AppDelegate::AppDelegate() {
    engine::TextureCache::getInstance()->readAhead(assets::file::kPortrait);
    Loading::readAhead();
}

// Has to come before the window, because a GL context's bit depths are fixed when it is created;
// the web host calls it ahead of making its AppRunner.
void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}

float AppDelegate::getDesignHeight(float frameWidth, float frameHeight) {
    // The height the frame would have if scaled to 600 wide. A 600 x 1100 frame gives 1100, so x
    // is 76 and the result 1224 - 76 = 1148: the taller the screen, the smaller the design height.
    // The branches meet at their ends, x = 0 giving 1224 and x = 200 giving 1024.
    const float fill = DESIGN_WIDTH / (frameWidth / frameHeight);
    const float x = fill - DESIGN_HEIGHT_MIN;
    if (x >= DESIGN_HEIGHT_MAX - DESIGN_HEIGHT_MIN) {
        return DESIGN_HEIGHT_MIN;
    }
    if (x >= 0.0f) {
        return (DESIGN_HEIGHT_MAX - DESIGN_HEIGHT_MIN - x) + DESIGN_HEIGHT_MIN;
    }
    return DESIGN_HEIGHT_MAX;
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    if (director->getView() == nullptr) {
        director->setView(makeView());
    }
    director->setAnimationInterval(kFrameInterval);

    const engine::Size frame = director->getView()->getFrameSize();
    const float designHeight = getDesignHeight(frame.width, frame.height);

    auto* bridge = Nuvmanager::getInstance();
    // Half of what the design height has beyond 1024, so from 0 to 100; a design height of 1148
    // gives 62.
    bridge->bottomMargin = (designHeight - DESIGN_HEIGHT_MIN) * 0.5f;
    float width = DESIGN_WIDTH;
    float height = DESIGN_HEIGHT_MIN;
    Nuvmanager::SHOW_ALL(DESIGN_WIDTH, DESIGN_WIDTH, designHeight, designHeight, frame.width / frame.height,
                         width, height);
    bridge->designWidth = width;
    director->setDesignResolutionSize(width, height);

    bridge->initJni();
    Loading::readAheadForPlayer();
    director->runWithScene(Splash::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    DataManager::getInstance()->save();
    DataManager::getInstance()->setNotification();
    AudioManager::getInstance()->pause(false);
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    AudioManager::getInstance()->resume();
    DataManager::getInstance()->resetNotification();
}

AppDelegate* AppDelegate::getDelegateOfNativeEntry() {
    return delegateOwner().get();
}

void AppDelegate::destroyDelegateOfNativeEntry() {
    delegateOwner().reset();
}

void AppDelegate::startFromNativeEntry(JNIEnv*) {
    // The log goes to the platform's (standard error on a desktop).
    engine::setLogSink(engine::platformLogSink);
    logMain("native entry: creating the application delegate");
    // One application at a time: the old delegate goes before the new one exists.
    delegateOwner().reset();
    delegateOwner() = std::make_unique<AppDelegate>();
}
