/*
 * Checks how the director runs its frames: swapping scenes, delivering work posted by other
 * threads, stopping and ending, mapping screen to design coordinates, and sending drawing to a
 * canvas. Replacing a scene or ending the engine is only a request until the next step, so the
 * tests look at the state before and after that step. Drawing is caught by a canvas that keeps
 * each call for later comparison. The last test does without the fixture and lets an application
 * object run the loop itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Application.h"
#include "engine/core/Canvas.h"
#include "engine/core/Layer.h"
#include "support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::kFrame;
using enginetest::ProbeNode;

namespace {

// Keeps what the engine draws instead of showing it. The vertices are copied, so a test can read
// them after the step that drew them; texture, indices and blend mode are dropped.
class RecordingCanvas : public Canvas {
public:
    struct Call {
        std::vector<Vertex> vertices;
        int indexCount;
    };
    void drawTriangles(const Texture*, const Vertex* v, int count, const int*, int indexCount,
                       BlendMode) override {
        calls.push_back(Call{std::vector<Vertex>(v, v + count), indexCount});
    }
    // Pixels, the same size as the view used in the colour layer test.
    Size viewportSize() const override { return {1080, 2340}; }
    void beginFrame() override { ++frames; }
    std::vector<Call> calls;
    int frames = 0;
};

using DirectorTest = EngineTest;

// Frame and screen are in pixels with y running down from the top, design values in units with y
// running up from the bottom.
struct ShowAllCase {
    Size frame, design;
    Vec2 screen, expectedDesign;
};

class ShowAllTest : public EngineTest, public ::testing::WithParamInterface<ShowAllCase> {};

TEST_P(ShowAllTest, ScreenToDesign) {
    const ShowAllCase& c = GetParam();
    director->setView(HeadlessView::create("t", c.frame.width, c.frame.height));
    director->setDesignResolutionSize(c.design.width, c.design.height);
    // The visible size stays the design size even when the screen has another shape; the spare
    // room becomes strips and not more design area.
    EXPECT_EQ(director->getVisibleSize(), c.design);
    EXPECT_EQ(director->getVisibleOrigin(), Vec2::ZERO);
    EXPECT_TRUE(director->getView()->convertScreenToDesign(c.screen).fuzzyEquals(c.expectedDesign, 1e-3f));
}

// The smaller of the two scale factors wins. For 1080 x 2340 they are 1.8 and about 2.29, so the
// design is 1080 x 1843.2 pixels and half of the remaining 496.8 gives strips of 248.4. For 1536 x
// 1024 the scale is 1 and the side strips are (1536 - 600) / 2 = 468 wide.
INSTANTIATE_TEST_SUITE_P(Frames, ShowAllTest,
                         ::testing::Values(
                             // Same aspect: the top-left pixel is the top-left of the design.
                             ShowAllCase{{1200, 2048}, {600, 1024}, {0, 0}, {0, 1024}},
                             // Taller screen: the design is centred with empty strips above and below.
                             ShowAllCase{{1080, 2340}, {600, 1024}, {540, 1170}, {300, 512}},
                             ShowAllCase{{1080, 2340}, {600, 1024}, {0, 248.4f}, {0, 1024}},
                             // Wider screen: strips left and right.
                             ShowAllCase{{1536, 1024}, {600, 1024}, {468, 1024}, {0, 0}}));

TEST_F(DirectorTest, ReplaceSceneSwapsAtTheSafePoint) {
    scene->addChild(ProbeNode::create(nullptr, &log, "old"));
    Scene* next = Scene::create();
    next->addChild(ProbeNode::create(nullptr, &log, "new"));
    // Drops what adding the first node logged, so only the swap is left to compare.
    log.clear();
    director->replaceScene(next);
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_TRUE(log.empty());
    director->step(kFrame);
    EXPECT_EQ(director->getRunningScene(), next);
    // The old scene leaves completely before the new one enters.
    EXPECT_EQ(log, (std::vector<std::string>{"old:exit", "new:enter", "new:entered"}));
}

TEST_F(DirectorTest, SceneReplacedWhileEnteringSwapsOnTheNextFrame) {
    // A loading scene hands over as soon as it is entered.
    Scene* game = Scene::create();
    // The target is a plain pointer without a reference. It is passed on during the first step,
    // the same step at whose end an object without an owner is freed.
    struct Loading : public Scene {
        Scene* target = nullptr;
        void onEnterTransitionDidFinish() override {
            Scene::onEnterTransitionDidFinish();
            Director::getInstance()->replaceScene(target);
        }
    };
    // Built by hand, so init and autorelease, otherwise done by a create function, are called
    // here.
    auto* loading = new Loading();
    loading->init();
    loading->target = game;
    loading->autorelease();
    director->replaceScene(loading);
    // This step swaps in the loading scene, whose hook then asks for the next swap. That request
    // has to wait; handling it at once would swap scenes inside a swap.
    director->step(kFrame);
    EXPECT_EQ(director->getRunningScene(), loading);
    director->step(kFrame);
    EXPECT_EQ(director->getRunningScene(), game);
}

TEST_F(DirectorTest, PostedFunctionsRunOnTheEngineThreadAtTheNextStep) {
    std::atomic<int> posted{0};
    std::vector<std::thread> threads;
    int ran = 0;
    const auto engineThread = std::this_thread::get_id();
    bool onEngineThread = true;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                // The counter and the flag need no lock, because the posted functions touch them
                // on one thread only, during the step below.
                director->post([&] {
                    ++ran;
                    onEngineThread = onEngineThread && std::this_thread::get_id() == engineThread;
                });
                ++posted;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // All threads have been joined, so everything is queued, and still nothing has run: posting
    // does not call the function itself.
    EXPECT_EQ(ran, 0);
    director->stopAnimation(); // a stopped loop still delivers posted work
    director->step(kFrame);
    // 4 threads with 50 posts each; a smaller number would mean that posts made at the same moment
    // were lost.
    EXPECT_EQ(ran, 200);
    EXPECT_TRUE(onEngineThread);
}

TEST_F(DirectorTest, StoppedAnimationFreezesTimeAndTotals) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1.0f, Vec2(30, 0)));
    frames(3);
    director->stopAnimation();
    frames(10);
    // Three frames are a tenth of the 1 s move, so 3 of 30 units. The ten frames in between add
    // nothing.
    EXPECT_NEAR(node->getPositionX(), 3.0f, 1e-3f);
    EXPECT_NEAR(director->getTotalTime(), 0.1, 1e-6);
    director->startAnimation();
    frames(3);
    // Time goes on from where it stopped. Had the stopped frames counted, the node would be at 16.
    EXPECT_NEAR(node->getPositionX(), 6.0f, 1e-3f);
}

TEST_F(DirectorTest, ColourLayerDrawsOneQuadOverTheVisibleArea) {
    RecordingCanvas canvas;
    director->setView(HeadlessView::create("t", 1080, 2340));
    director->setDesignResolutionSize(600, 1024);
    director->setCanvas(&canvas);
    // A scene is already running here, so the new one takes over only in the next step.
    director->runWithScene(Scene::create());
    director->step(kFrame); // swap
    // The frame that swapped the scene drew too; its calls would shift the indices used below.
    canvas.calls.clear();
    LayerColor* dim = LayerColor::create(Color4B(70, 70, 70, 200));
    director->getRunningScene()->addChild(dim, 373);
    // Alpha 0, so nothing of it could be seen and it must not reach the canvas.
    LayerColor* invisible = LayerColor::create(Color4B(255, 0, 0, 0));
    director->getRunningScene()->addChild(invisible, 400);
    director->step(kFrame);

    // The layer, then the black strips below and above the design area; the
    // transparent lock draws nothing.
    ASSERT_EQ(canvas.calls.size(), 3u);
    for (std::size_t strip : {1u, 2u}) {
        EXPECT_EQ(canvas.calls[strip].vertices[0].color, Color4B(0, 0, 0, 255));
    }
    // Vertices 0 and 2 are opposite corners. The lower strip ends at 248.4 and the upper one
    // starts at 2340 - 248.4 = 2091.6, with y running up.
    EXPECT_TRUE(canvas.calls[1].vertices[2].pos.fuzzyEquals(Vec2(1080, 248.4f), 1e-2f));
    EXPECT_TRUE(canvas.calls[2].vertices[0].pos.fuzzyEquals(Vec2(0, 2091.6f), 1e-2f));
    const auto& quad = canvas.calls[0];
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_EQ(quad.indexCount, 6);
    EXPECT_EQ(quad.vertices[0].color, Color4B(70, 70, 70, 200));
    // 600 x 1024 shown at 1.8 pixels per unit, centred vertically in 2340 pixels.
    EXPECT_TRUE(quad.vertices[0].pos.fuzzyEquals(Vec2(0, 248.4f), 1e-2f));
    EXPECT_TRUE(quad.vertices[2].pos.fuzzyEquals(Vec2(1080, 2091.6f), 1e-2f));
    // The canvas lives on this function's stack, so the director must let go of it before the
    // function returns.
    director->setCanvas(nullptr);
}

TEST_F(DirectorTest, DrawWalksInZOrderWithNegativeChildrenBelowTheParent) {
    RecordingCanvas canvas;
    director->setCanvas(&canvas);
    // The red value serves as a label: it is how the draw order is read back below.
    LayerColor* parent = LayerColor::create(Color4B(1, 1, 1, 255), 10, 10);
    parent->addChild(LayerColor::create(Color4B(3, 3, 3, 255), 10, 10), 1);
    parent->addChild(LayerColor::create(Color4B(2, 2, 2, 255), 10, 10), -1);
    LayerColor* hidden = LayerColor::create(Color4B(9, 9, 9, 255), 10, 10);
    // Were it drawn, its z order would put a 9 at the end of the list.
    hidden->setVisible(false);
    parent->addChild(hidden, 2);
    scene->addChild(parent);
    director->step(kFrame);
    std::vector<int> order;
    for (const auto& call : canvas.calls)
        order.push_back(call.vertices[0].color.r);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
    director->setCanvas(nullptr);
}

TEST_F(DirectorTest, EndExitsTheSceneAtTheNextStep) {
    scene->addChild(ProbeNode::create(nullptr, &log, "n"));
    log.clear();
    // Only asks for the end. The scene stays up until the step, so code that is still running in
    // it can finish.
    director->end();
    EXPECT_FALSE(director->isEnded());
    director->step(kFrame);
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"n:exit"});
}

class CountingApp : public Application {
public:
    // With a fresh director the scene runs at once, so it can be fetched in the next statement and
    // given the timer that ends the engine after 0.05 s.
    bool applicationDidFinishLaunching() override {
        Director::getInstance()->runWithScene(Scene::create());
        Director::getInstance()->getRunningScene()->scheduleOnce(
            [](float) { Director::getInstance()->end(); }, 0.05f, "quit");
        return true;
    }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0;
    int foreground = 0;
};

TEST(ApplicationTest, RunsHeadlessFramesUntilTheEngineEnds) {
    // No fixture here, so the test starts from a fresh director and leaves a fresh one behind.
    Director::resetInstance();
    // At 120 frames per second the 0.05 s timer takes about six frames, enough to show that the
    // loop really turns.
    Director::getInstance()->setAnimationInterval(1.0f / 120.0f);
    CountingApp app;
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(Director::getInstance()->isEnded());
    // The notice goes in through the director and comes out at the application, which registered
    // itself when it was constructed.
    Director::getInstance()->injectEnterBackground();
    app.enterBackground(); // a repeated notice is one transition
    Director::getInstance()->injectEnterForeground();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
    Director::resetInstance();
}

} // namespace
