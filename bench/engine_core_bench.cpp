/*
 * Times the engine core without a window or a GPU: one director step over a busy node tree, the
 * same step with a canvas attached, and one touch move passed to the listeners. The benchmarks
 * build their tree with buildScene, which resets the director singleton, puts the scene on it and
 * runs one step before timing begins. They then fetch the director again, drive it in the timed
 * loop and reset it, so no nodes, actions or listeners carry over to the next benchmark.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Action.h"
#include "engine/core/Canvas.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// Takes the place of a renderer: it only adds up the counts it is handed, so the time measured is
// the engine's own work.
class NullCanvas : public Canvas {
public:
    void drawTriangles(const Texture*, const Vertex* v, int count, const int*, int, BlendMode) override {
        // Makes the vertex pointer count as used, so the compiler cannot drop the work of
        // producing it.
        benchmark::DoNotOptimize(v);
        triangles += count;
    }
    Size viewportSize() const override { return {600, 1024}; }
    long long triangles = 0;
};

// A puzzle-sized tree: 25 panels of 11 pieces, a header and a few windows; 300 nodes,
// 100 running actions, 50 listeners (25 custom, 20 touch, 5 keyboard).
Scene* buildScene() {
    // An earlier benchmark in this process may have used the director; a pointer fetched before
    // this call must not be used after it.
    Director::resetInstance();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    EventDispatcher* dispatcher = director->getEventDispatcher();

    // Starts at 1 for the scene itself. The panel loop adds 25 x 11, which makes 276.
    int nodes = 1;
    int actions = 0;
    int listeners = 0;
    for (int cell = 0; cell < 25; ++cell) {
        Node* panel = LayerColor::create(Color4B(231, 96, 78, 255), 98, 121);
        // Five columns and five rows: cell 7 is column 2, row 1, so it sits at (324, 325).
        panel->setPosition(static_cast<float>(100 + (cell % 5) * 112),
                           static_cast<float>(200 + (cell / 5) * 125));
        scene->addChild(panel, cell + 5, cell + 5);
        ++nodes;
        for (int piece = 0; piece < 10; ++piece) {
            Node* child = Node::create();
            child->setContentSize(Size(50, 50));
            child->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
            panel->addChild(child, piece, piece);
            ++nodes;
        }
        // One cycle lasts 1.0 + 0.2 + 0.2 = 1.4 s, or 42 steps of kFrame; the ScaleTo actions of
        // zero length snap the scale back.
        auto* blink = RepeatForever::create(Sequence::create(
            DelayTime::create(1.0f), ScaleTo::create(0.2f, 1.05f), ScaleTo::create(0.0f, 1.0f),
            ScaleTo::create(0.2f, 1.05f), ScaleTo::create(0.0f, 1.0f)));
        blink->setTag(2);
        panel->runAction(blink);
        ++actions;
        // The event's user data is read as a Vec2, so whoever dispatches "touchMove" must pass a
        // pointer to one that lives through the call.
        auto* custom = EventListenerCustom::create("touchMove", [panel](EventCustom* e) {
            const auto* at = static_cast<const Vec2*>(e->getUserData());
            benchmark::DoNotOptimize(panel->getBoundingBox().containsPoint(*at));
        });
        dispatcher->addEventListenerWithSceneGraphPriority(custom, panel);
        ++listeners;
    }
    // Fills up from 276 to 300 with 24 layers. The listener count stands at 25 here, so the first
    // 20 layers get a touch listener and the last 4 none.
    while (nodes < 300) {
        Layer* layer = Layer::create();
        scene->addChild(layer, 373 + nodes % 4);
        ++nodes;
        if (listeners < 45) {
            auto* touch = EventListenerTouchOneByOne::create();
            touch->onTouchBegan = [](Touch*, Event*) { return false; };
            dispatcher->addEventListenerWithSceneGraphPriority(touch, layer);
            ++listeners;
        }
    }
    for (int i = 0; i < 5; ++i) {
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [](KeyCode, Event*) {};
        dispatcher->addEventListenerWithFixedPriority(keys, 1);
    }
    // The other 75 actions: slides, fades and spins spread over the pieces.
    for (int cell = 0; actions < 100; cell = (cell + 1) % 25) {
        // Cell and piece repeat together every 50 actions, so numbers 75 to 99 land on pieces that
        // already run one. As 50 is not a multiple of 3, the second is of another kind: number 25
        // fades a piece and number 75 slides the same one.
        Node* piece = scene->getChildByTag(cell + 5)->getChildByTag(actions % 10);
        switch (actions % 3) {
        case 0:
            // The two moves cancel out, so the piece does not drift however long the benchmark
            // runs.
            piece->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.1f, Vec2(5, 0)), MoveBy::create(0.1f, Vec2(-5, 0)))));
            break;
        case 1:
            piece->runAction(
                RepeatForever::create(Sequence::create(FadeTo::create(0.3f, 0), FadeIn::create(0.3f))));
            break;
        default:
            piece->runAction(RepeatForever::create(RotateBy::create(1.0f, 360.0f)));
            break;
        }
        ++actions;
    }
    director->step(kFrame);
    return scene;
}

void BM_StepHeadless(benchmark::State& state) {
    buildScene();
    Director* director = Director::getInstance();
    for (auto _ : state) {
        director->step(kFrame);
    }
    // Read before the reset below, while the tree still exists; buildScene adds 100 actions and 50
    // listeners.
    state.counters["actions"] =
        static_cast<double>(director->getActionManager()->getNumberOfRunningActions());
    state.counters["listeners"] = static_cast<double>(director->getEventDispatcher()->getListenerCount());
    Director::resetInstance();
}
BENCHMARK(BM_StepHeadless)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame including the tree walk through a canvas that draws nothing.
void BM_StepWithNullCanvas(benchmark::State& state) {
    buildScene();
    Director* director = Director::getInstance();
    NullCanvas canvas;
    director->setCanvas(&canvas);
    for (auto _ : state) {
        director->step(kFrame);
    }
    // The canvas is a local variable, so the director must let go of it before the function
    // returns.
    director->setCanvas(nullptr);
    Director::resetInstance();
}
BENCHMARK(BM_StepWithNullCanvas)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One finger move: a touch through 45 touch listeners plus "touchMove" to 25 panels.
void BM_TouchMove(benchmark::State& state) {
    buildScene();
    Director* director = Director::getInstance();
    director->injectTouchBegan(0, Vec2(300, 500));
    Vec2 at(300, 500);
    for (auto _ : state) {
        // The finger goes right by 1 from 300 to 501, then jumps back to 100, so it crosses the
        // panel columns again and again at a fixed height.
        at.x = at.x > 500 ? 100 : at.x + 1;
        director->injectTouchMoved(0, at);
        director->getEventDispatcher()->dispatchCustomEvent("touchMove", &at);
    }
    Director::resetInstance();
}
BENCHMARK(BM_TouchMove)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
