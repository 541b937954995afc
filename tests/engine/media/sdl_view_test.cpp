/*
 * Runs an application window without a display and checks how it scales the scene, turns mouse and
 * key events into engine input, captures the screen and reports being minimised. Events are pushed
 * into a queue and take effect only when frames are run, so each check follows a run. The fixture
 * shares one runner and one scene, and the director singleton is reset around every test so that
 * no scene, size or clock carries over.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/media/AppRunner.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/SdlView.h"
#include "engine/media/Sprite.h"
#include "engine/media/support/MediaFixtures.h"
#include "engine/media/support/Stage.h"

using engine::Director;
using engine::Image;
using engine::Vec2;
using media_test::near;

namespace {

// A tall window around a square design area: letterbox bars above and below.
class Letterbox : public ::testing::Test {
protected:
    // The design size is set before the window opens, and the scene is started only once the
    // runner is known to be open. The scene is a plain pointer that this fixture never releases.
    void SetUp() override {
        Director::resetInstance();
        Director::getInstance()->setDesignResolutionSize(200, 200);
        runner_ =
            std::make_unique<engine::AppRunner>(engine::AppRunner::Options{"view test", 300, 600, true});
        ASSERT_TRUE(runner_->isOpen());
        scene_ = engine::Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    // The runner goes first, while the director it was working with still exists.
    void TearDown() override {
        runner_.reset();
        Director::resetInstance();
    }
    std::unique_ptr<engine::AppRunner> runner_;
    engine::Scene* scene_ = nullptr;
};

TEST_F(Letterbox, HeadlessRunUsesTheGlRenderer) {
    // SDL takes its renderer from this variable, so a machine that forces another one skips the
    // test instead of failing it.
    const char* forced = std::getenv("SDL_RENDER_DRIVER");
    if (forced && std::string(forced) != "opengl")
        GTEST_SKIP() << "renderer forced to " << forced;
    EXPECT_EQ(runner_->getView()->getRendererName(), "opengl");
    EXPECT_TRUE(runner_->getView()->isHeadless());
}

TEST_F(Letterbox, ShowAllScalesTheDesignAreaAndMapsTheMouse) {
    auto* view = runner_->getView();
    // The smaller ratio wins: 300 / 200 = 1.5 against 600 / 200 = 3. The design area then fills
    // 300 x 300 pixels, leaving bars of 150 rows above and below.
    EXPECT_FLOAT_EQ(view->getScale(), 1.5f);
    engine::Sprite* fill = engine::Sprite::create();
    fill->setTextureRect(engine::Rect(0, 0, 200, 200));
    fill->setColor(engine::Color3B(0, 0, 255));
    // With the anchor in the corner and the default position, the blue fill covers exactly the
    // design area, so anything black in the frame is a bar.
    fill->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    scene_->addChild(fill);

    std::vector<std::pair<char, Vec2>> touches;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        touches.emplace_back('b', t->getLocation());
        return true;
    };
    listener->onTouchMoved = [&](engine::Touch* t, engine::Event*) {
        touches.emplace_back('m', t->getLocation());
    };
    listener->onTouchEnded = [&](engine::Touch* t, engine::Event*) {
        touches.emplace_back('e', t->getLocation());
    };
    scene_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene_);
    std::vector<std::pair<engine::KeyCode, bool>> keys;
    auto* keyboard = engine::EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](engine::KeyCode k, engine::Event*) { keys.emplace_back(k, true); };
    keyboard->onKeyReleased = [&](engine::KeyCode k, engine::Event*) { keys.emplace_back(k, false); };
    scene_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, scene_);

    runner_->runFrames(1);
    // The events wait here between two frames, and the next frame delivers them all in the order
    // they were pushed.
    runner_->pushMouseMove(10, 10); // no button held: no touch
    runner_->pushMouseDown(150, 225);
    runner_->pushMouseMove(180, 300);
    runner_->pushMouseUp(180, 300);
    // The first argument picks the Back key, the second tells a press from a release.
    runner_->pushKey(true, true);
    runner_->pushKey(true, false);
    runner_->runFrames(1);
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].first, 'b');
    // Mouse rows count from the top of the window: x = 150 / 1.5 = 100, and row 225 is 75 below
    // the bar, 75 / 1.5 = 50 design units down, so y = 200 - 50 = 150.
    EXPECT_TRUE(touches[0].second.fuzzyEquals(Vec2(100, 150), 1.0f));
    EXPECT_EQ(touches[1].first, 'm');
    // Likewise x = 180 / 1.5 = 120 and y = 200 - (300 - 150) / 1.5 = 100.
    EXPECT_TRUE(touches[1].second.fuzzyEquals(Vec2(120, 100), 1.0f));
    EXPECT_EQ(touches[2].first, 'e');
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1], std::make_pair(engine::KeyCode::Back, false));

    Image img;
    // The grabbed frame is the whole window, bars included: the design area takes rows 150 to 449.
    ASSERT_TRUE(runner_->grabFrame(img));
    ASSERT_EQ(img.width, 300);
    ASSERT_EQ(img.height, 600);
    EXPECT_TRUE(near(img.at(150, 300), 0, 0, 255));
    EXPECT_TRUE(near(img.at(150, 140), 0, 0, 0)); // bar above
    EXPECT_TRUE(near(img.at(150, 460), 0, 0, 0)); // bar below

    // The capture holds the design area only, at frame resolution.
    const std::string dir = media_test::tempDir("letterbox");
    bool ok = false;
    engine::captureScreen([&](bool success, const std::string&) { ok = success; }, dir + "/shot.png");
    // The capture is only requested above; its callback writes to the local flag while these
    // frames run, and the file is not read before the flag is set.
    runner_->runFrames(2);
    ASSERT_TRUE(ok);
    Image shot;
    ASSERT_TRUE(shot.load(dir + "/shot.png"));
    EXPECT_EQ(shot.width, 300);
    EXPECT_EQ(shot.height, 300);
    // This close to the corner, a bar left in the picture would show as black.
    EXPECT_TRUE(near(shot.at(5, 5), 0, 0, 255));
}

TEST_F(Letterbox, MinimiseAndRestoreReachTheBackgroundHandlerOnce) {
    std::vector<bool> calls;
    runner_->getView()->setBackgroundHandler([&](bool background) { calls.push_back(background); });
    runner_->pushWindowMinimised();
    // A second minimise while already in the background is no change, so the handler must not hear
    // of it.
    runner_->pushWindowMinimised();
    runner_->runFrames(1);
    runner_->pushWindowRestored();
    runner_->runFrames(1);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

// Counts its callbacks, so that a repeated call shows as well as a lost one.
class CountingApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        ++launched;
        return true;
    }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int launched = 0, background = 0, foreground = 0;
};

TEST_F(Letterbox, RunLaunchesTheApplicationAndForwardsWindowChanges) {
    CountingApp app;
    // The counts are compared as differences, so frames run before this point do not matter.
    const auto before = Director::getInstance()->getTotalFrames();
    const double timeBefore = Director::getInstance()->getTotalTime();
    // Queued before the run starts, so the application is launched first and then told of the
    // background within the same run. The frames still count while minimised.
    runner_->pushWindowMinimised();
    EXPECT_EQ(runner_->run(&app, 4), 0);
    EXPECT_EQ(app.launched, 1);
    EXPECT_EQ(Director::getInstance()->getTotalFrames() - before, 4u);
    // Headless frames do not wait for the clock but still advance the game by one interval each.
    EXPECT_NEAR(Director::getInstance()->getTotalTime() - timeBefore, 4.0 / 30.0, 1e-4);
    EXPECT_EQ(app.background, 1);
    runner_->pushWindowRestored();
    // The run has returned, yet the view still forwards changes to the application, so it must
    // still be alive here.
    runner_->runFrames(1);
    EXPECT_EQ(app.foreground, 1);
}

} // namespace
