/*
 * Launches the app delegate against a headless view and checks what a launch leaves behind: design
 * size, bottom margin, frame interval, the first scene and one bridge log line. The fixture owns
 * one delegate, and its launch helper installs the view before launching. Further tests send the
 * app to the background and back, watching the audio calls through a shared log, and drive the
 * native entry without the fixture, because that entry makes a delegate of its own.
 */
#include "app/AppDelegate.h"
#include "shared/AudioManager.h"
#include "app/Splash.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/io/JniHelper.h"
#include "platform/Nuvmanager.h"
#include "state/DataManager.h"
#include "ui/support/SceneTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Pause and resume are what the delegate asks of the audio.
class PausePlayer : public scenetest::RecordingPlayer {
public:
    // The base is initialised before log_, so it gets its copy of the pointer before the move
    // empties the parameter. Both then write to one log.
    explicit PausePlayer(std::shared_ptr<std::vector<std::string>> log)
        : RecordingPlayer(log), log_(std::move(log)) {}
    void pauseMusic() override { log_->push_back("pause music"); }
    void resumeMusic() override { log_->push_back("resume music"); }
    void pauseAllEffects() override { log_->push_back("pause effects"); }
    void resumeAllEffects() override { log_->push_back("resume effects"); }

private:
    std::shared_ptr<std::vector<std::string>> log_;
};

class AppLaunchTest : public scenetest::SceneTest {
protected:
    // A launch on a screen of the given pixels, as the platform would start it.
    void launchOn(float width, float height) {
        // The view has to be in place before the launch, which sizes the design from it. A failed
        // ASSERT here leaves only this helper; the calling test runs on.
        director()->setView(engine::HeadlessView::create("Velquor", width, height));
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }

    AppDelegate app;
};

// With H = 600 * height / width, held between 1024 and 1224, the expected design height is 2248 -
// H and the margin (1224 - H) / 2. For 1200 x 2200, H is 1100, giving 1148 and 62.
struct ScreenCase {
    float width;
    float height;
    float designHeight;
    float bottomMargin;
};

class AppDesignSizeTest : public AppLaunchTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(AppDesignSizeTest, LaunchSetsDesignSizeAndBottomMargin) {
    const ScreenCase& screen = GetParam();
    launchOn(screen.width, screen.height);
    const engine::Size design = director()->getView()->getDesignResolutionSize();
    EXPECT_FLOAT_EQ(design.width, 600.0f);
    EXPECT_NEAR(design.height, screen.designHeight, 1e-3f);
    EXPECT_NEAR(Nuvmanager::getInstance()->bottomMargin, screen.bottomMargin, 1e-3f);
    EXPECT_FLOAT_EQ(Nuvmanager::getInstance()->designWidth, 600.0f);
    EXPECT_EQ(director()->getView()->getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
    EXPECT_NEAR(director()->getAnimationInterval(), 1.0f / 30.0f, 1e-7f);
}

// The last two screens sit exactly on the limits of H, and two others lie beyond them; both kinds
// must give the same limit values.
INSTANTIATE_TEST_SUITE_P(Screens, AppDesignSizeTest,
                         ::testing::Values(ScreenCase{1200, 2200, 1148, 62}, // H = 1100
                                           ScreenCase{1080, 2340, 1024, 0},  // H = 1300, taller than 1224
                                           ScreenCase{1080, 2160, 1048, 12}, // H = 1200
                                           ScreenCase{1536, 2048, 1224,
                                                      100},                  // H = 800, wider than 600 x 1024
                                           ScreenCase{600, 1024, 1224, 100}, // H exactly 1024
                                           ScreenCase{600, 1224, 1024, 0})); // H exactly 1224

TEST_F(AppLaunchTest, LaunchStartsTheBridgeAndRunsTheSplash) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local lines, so it must be detached before this test ends.
    // It passes each line on, so the log still reaches standard error.
    engine::setLogSink([&lines](const engine::LogChannel& channel, const std::string& line) {
        if (channel.tag == "Nuvmanager") {
            lines.push_back(line);
        }
        engine::standardErrorSink(channel, line);
    });
    launchOn(1080, 1920);
    engine::setLogSink(nullptr);
    EXPECT_THAT(lines, ::testing::Contains("Nuv ------ Nuvmanager::initJni"));

    engine::Scene* scene = director()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    // Asserted, not expected, since front() on an empty list is undefined.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<Splash*>(scene->getChildren().front()), nullptr);
}

TEST_F(AppLaunchTest, ContextAttributes) {
    app.initGLContextAttrs();
    const engine::GLContextAttrs attrs = engine::Application::getGLContextAttrs();
    EXPECT_EQ(std::vector<int>({attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits,
                                attrs.depthBits, attrs.stencilBits}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
}

TEST_F(AppLaunchTest, BackgroundSavesStopsFramesAndPausesAudioForegroundUndoesIt) {
    auto log = std::make_shared<std::vector<std::string>>();
    // The vector comparisons below are exact, so they check the order of the calls and that the
    // launch itself logged nothing.
    AudioManager::getInstance()->setPlayer(std::make_unique<PausePlayer>(log));
    launchOn(1080, 1920);
    dm->setDiamond(77);

    app.enterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_EQ(*log, (std::vector<std::string>{"pause music", "pause effects"}));
    // What was saved comes back in a fresh state object.
    DataManager::destroyInstance();
    // The old pointer dangles once the instance is destroyed, so dm is fetched again; the 77 can
    // then come only from what was stored.
    dm = DataManager::getInstance();
    EXPECT_EQ(dm->getDiamond(), 77);

    // The frame loop stands still: the splash timer does not run on.
    for (int i = 0; i < 60; ++i) {
        // Sixty frames are two seconds at 30 frames a second, longer than the splash's 1.5
        // seconds, so a running timer would have replaced it.
        director()->step(kFrame);
    }
    EXPECT_NE(dynamic_cast<Splash*>(director()->getRunningScene()->getChildren().front()), nullptr);

    // Emptied so that the next comparison sees the resume calls alone.
    log->clear();
    app.enterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(*log, (std::vector<std::string>{"resume music", "resume effects"}));
}

TEST(AppNativeEntry, LogsUnderMainAndKeepsOneDelegate) {
    // What the engine's JNI_OnLoad calls: the game gave it before main.
    const engine::JniHelper::NativeEntry entry = engine::JniHelper::getNativeEntry();
    ASSERT_EQ(entry, &AppDelegate::startFromNativeEntry);
    ::testing::internal::CaptureStderr();
    entry(nullptr);
    AppDelegate* first = AppDelegate::getDelegateOfNativeEntry();
    // A second load replaces the delegate; two at once would break the one-application rule.
    entry(nullptr);
    AppDelegate* second = AppDelegate::getDelegateOfNativeEntry();
    // The capture ends before the next ASSERT, which could otherwise leave the test with standard
    // error still redirected.
    const std::string err = ::testing::internal::GetCapturedStderr();

    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine::Application::getInstance(), second);
    (void)first;
    // Each entry call should log one line under the tag, hence two. Stepping at by one after a
    // match keeps find from returning the same place again.
    size_t lines = 0;
    for (size_t at = 0; (at = err.find("D/main: ", at)) != std::string::npos; ++at) {
        ++lines;
    }
    EXPECT_EQ(lines, 2u) << err;

    // The delegate outlives the entry call, so it is destroyed here to leave no application
    // registered for later tests.
    AppDelegate::destroyDelegateOfNativeEntry();
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

} // namespace
