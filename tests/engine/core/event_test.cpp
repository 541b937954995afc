/*
 * Checks who receives touches, keys and custom events, in what order, and when listeners stop
 * receiving. Tests register listeners with the dispatcher, inject input through the director and
 * compare the log or a local list of calls. Delivery happens inside the inject or dispatch call,
 * so most tests need no frame step. A touch is offered from the topmost node down; a listener that
 * answers true to began gets the moves and the end of that touch, and one that also swallows keeps
 * it from those below. Listeners tied to a node follow it in and out of the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class EventTest : public EngineTest {
protected:
    EventDispatcher* dispatcher() { return director->getEventDispatcher(); }

    // A full-screen layer at z whose touch listener logs and answers `claim`.
    Layer* addTouchLayer(Node* parent, int z, const std::string& name, bool claim, bool swallow) {
        // The z order doubles as the tag, so a test can remove a layer by its z. The lambdas copy
        // the name and the answer because they outlive this call; the log is reached through the
        // fixture.
        Layer* layer = Layer::create();
        layer->setName(name);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        // Registered before the layer has a parent. That is allowed: the listener starts to
        // receive once the layer is in a running scene.
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        parent->addChild(layer, z, z);
        return layer;
    }
};

TEST_F(EventTest, SwallowingLockAt400TakesEveryTouchBeforeWindowsAndHeader) {
    addTouchLayer(scene, 373, "window", true, true);
    addTouchLayer(scene, 376, "header", true, true);
    addTouchLayer(scene, 400, "lock", true, true);
    Layer* info = Layer::create(); // the toast layer above takes no touches
    scene->addChild(info, 401, 401);

    // A tap is a began and an ended at the same place, with no move between them.
    director->injectTap(Vec2(300, 500));
    EXPECT_EQ(log, (std::vector<std::string>{"lock:began", "lock:ended"}));

    log.clear();
    // Removing the layer takes its listener along, so the next layer down gets the following tap
    // without any further call.
    scene->removeChildByTag(400);
    director->injectTap(Vec2(300, 500));
    EXPECT_EQ(log, (std::vector<std::string>{"header:began", "header:ended"}));
}

TEST_F(EventTest, NonClaimingListenersAreAskedTopDownAndNonSwallowingClaimersShare) {
    addTouchLayer(scene, 1, "board", true, false);
    // Answers false, so it sees the began and nothing after it.
    addTouchLayer(scene, 2, "passive", false, false);
    addTouchLayer(scene, 3, "sharer", true, false);
    Node* nested = Node::create();
    scene->addChild(nested, 0);
    // Order is decided among siblings first: the parent at z 0 loses to its sibling at z 1,
    // whatever z its own children have.
    addTouchLayer(nested, 9, "nested", true, false); // z 9 inside a z 0 parent stays below z 1

    director->injectTouchBegan(0, Vec2(10, 10));
    director->injectTouchMoved(0, Vec2(20, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"sharer:began", "passive:began", "board:began", "nested:began",
                                             "sharer:moved", "board:moved", "nested:moved"}));
}

TEST_F(EventTest, ClaimedTouchMovesReachOnlyItsClaimer) {
    addTouchLayer(scene, 1, "below", true, false);
    addTouchLayer(scene, 2, "claimer", true, true);
    // The id ties the later moves to this began. The claimer swallows it, so the layer below never
    // hears of touch 7.
    director->injectTouchBegan(7, Vec2(1, 1));
    director->injectTouchMoved(7, Vec2(2, 2));
    director->injectTouchMoved(7, Vec2(3, 3));
    director->injectTouchEnded(7, Vec2(3, 3));
    director->injectTouchMoved(7, Vec2(4, 4)); // after the end: nobody
    EXPECT_EQ(log,
              (std::vector<std::string>{"claimer:began", "claimer:moved", "claimer:moved", "claimer:ended"}));
}

TEST_F(EventTest, TouchLocationAndDeltaInDesignCoordinates) {
    Vec2 location, delta;
    auto* listener = EventListenerTouchOneByOne::create();
    // Without the true answer no move would be delivered and both values would stay at their
    // defaults.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchMoved = [&](Touch* t, Event*) {
        location = t->getLocation();
        delta = t->getDelta();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    director->injectTouchBegan(0, Vec2(100, 200));
    director->injectTouchMoved(0, Vec2(110, 190));
    EXPECT_EQ(location, Vec2(110, 190));
    // New place minus the one before: 110 - 100 and 190 - 200.
    EXPECT_EQ(delta, Vec2(10, -10));
}

TEST_F(EventTest, ListenersOfANodeGoAwayWhenItLeavesTheScene) {
    Layer* window = addTouchLayer(scene, 373, "window", true, true);
    int custom = 0;
    auto* panelListener = EventListenerCustom::create("touchBegan", [&](EventCustom*) { ++custom; });
    dispatcher()->addEventListenerWithSceneGraphPriority(panelListener, window);
    // Taken as a base, so listeners from elsewhere do not matter; only the drop by two counts, the
    // touch and the custom listener.
    const std::size_t before = dispatcher()->getListenerCount();

    // Holds the window after its removal, so the listener can still be handed to the dispatcher at
    // the end.
    RefPtr<Layer> keep(window);
    window->removeFromParent();
    EXPECT_EQ(dispatcher()->getListenerCount(), before - 2);
    director->injectTap(Vec2(1, 1));
    dispatcher()->dispatchCustomEvent("touchBegan");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(custom, 0);

    // The node's handle stays valid while the node lives: removing it later is a no-op.
    frames(2);
    dispatcher()->removeEventListener(panelListener);
    EXPECT_FALSE(panelListener->isRegistered());
}

TEST_F(EventTest, ListenerOfANodeNotYetInTheSceneWaits) {
    Layer* pending = Layer::create();
    auto* listener = EventListenerTouchOneByOne::create();
    int began = 0;
    // Counts the touch, then claims it.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++began, true; };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, pending);
    director->injectTap(Vec2(1, 1));
    EXPECT_EQ(began, 0);
    // Entering the scene is enough to wake the listener; nobody registers it again.
    scene->addChild(pending);
    director->injectTap(Vec2(1, 1));
    EXPECT_EQ(began, 1);
}

TEST_F(EventTest, CustomListenerRemovingItselfAndAddingAnotherDuringDispatch) {
    std::vector<std::string> calls;
    int payload = 42;
    // Declared ahead of the call because the lambda reads it by reference, and by the time the
    // lambda runs it has been assigned.
    EventListenerCustom* first = nullptr;
    first = dispatcher()->addCustomEventListener("addInfo", [&](EventCustom* e) {
        calls.push_back("first:" + std::to_string(*static_cast<int*>(e->getUserData())));
        // The listener goes away while its own function is running, and the function must be able
        // to carry on to its next statement.
        dispatcher()->removeEventListener(first);
        dispatcher()->addCustomEventListener("addInfo", [&](EventCustom*) { calls.push_back("added"); });
    });
    dispatcher()->addCustomEventListener("addInfo", [&](EventCustom*) { calls.push_back("second"); });
    dispatcher()->addCustomEventListener("other", [&](EventCustom*) { calls.push_back("other"); });

    dispatcher()->dispatchCustomEvent("addInfo", &payload);
    // The listener added during the dispatch is left out of that round, otherwise a listener that
    // adds others could keep a round going without end.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:42", "second"}));
    calls.clear();
    dispatcher()->dispatchCustomEvent("addInfo", &payload);
    // The first is gone and the added one now takes part, after the older listener.
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "added"}));

    calls.clear();
    // Takes every listener of that name and leaves those of other names alone.
    dispatcher()->removeCustomEventListeners("addInfo");
    dispatcher()->dispatchCustomEvent("addInfo", &payload);
    dispatcher()->dispatchCustomEvent("other");
    EXPECT_EQ(calls, std::vector<std::string>{"other"});
}

TEST_F(EventTest, NestedDispatchFromInsideATouchHandler) {
    std::vector<std::string> calls;
    dispatcher()->addCustomEventListener("touchBegan", [&](EventCustom* e) {
        const auto* at = static_cast<const Vec2*>(e->getUserData());
        calls.push_back("panel@" + std::to_string(static_cast<int>(at->x)));
    });
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        Vec2 at = t->getLocation();
        // The address of a local is fine as payload, because the dispatch has finished before this
        // function returns. A listener must not keep the pointer.
        dispatcher()->dispatchCustomEvent("touchBegan", &at);
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    director->injectTouchBegan(0, Vec2(77, 1));
    EXPECT_EQ(calls, std::vector<std::string>{"panel@77"});
}

TEST_F(EventTest, FixedPrioritiesSurroundTheSceneGraph) {
    std::vector<std::string> calls;
    auto fixed = [&](int priority, const std::string& name) {
        auto* l = EventListenerTouchOneByOne::create();
        // Answers false so that the touch is offered to the next listener as well and the whole
        // order becomes visible. The name is copied, as the parameter is gone when the touch
        // comes.
        l->onTouchBegan = [&calls, name](Touch*, Event*) { return calls.push_back(name), false; };
        dispatcher()->addEventListenerWithFixedPriority(l, priority);
    };
    // Registered out of order on purpose: negative priorities come before the scene graph and
    // positive ones after it, whenever they were added.
    fixed(5, "late");
    fixed(-2, "early");
    auto* graph = EventListenerTouchOneByOne::create();
    graph->onTouchBegan = [&](Touch*, Event*) { return calls.push_back("graph"), false; };
    dispatcher()->addEventListenerWithSceneGraphPriority(graph, scene);
    director->injectTap(Vec2(1, 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "graph", "late"}));
}

TEST_F(EventTest, BackKeyReleased) {
    std::vector<KeyCode> released;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode key, Event*) { released.push_back(key); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    director->injectKeyPressed(KeyCode::Back);
    director->injectKeyReleased(KeyCode::Back);
    ASSERT_EQ(released.size(), 1u);
    // The number itself is pinned too, so renumbering the enum fails here.
    EXPECT_EQ(static_cast<int>(released[0]), 6);
}

TEST_F(EventTest, SceneReplacedFromInsideATouchHandler) {
    int destroyedOld = 0;
    // Counts its own destruction; the pointer may still be null if the scene is destroyed before
    // it is set.
    struct Probe : public Scene {
        int* destroyed = nullptr;
        ~Probe() override {
            if (destroyed)
                ++*destroyed;
        }
    };
    // The fixture's scene went with the old director, so the rest of the test uses its own two
    // scenes only.
    engine::Director::resetInstance();
    director = Director::getInstance();
    auto* first = new Probe();
    first->init();
    first->destroyed = &destroyedOld;
    first->autorelease();
    director->runWithScene(first);

    Scene* next = Scene::create();
    auto* listener = EventListenerTouchOneByOne::create();
    // The first scene is captured as a plain pointer and only compared, never read through.
    listener->onTouchBegan = [&, first](Touch*, Event*) {
        director->replaceScene(next);
        // Still the running scene, still usable, until the frame's safe point.
        log.push_back(director->getRunningScene() == first ? "old-running" : "swapped");
        return true;
    };
    listener->onTouchEnded = [&](Touch*, Event*) { log.push_back("ended"); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, first);

    director->injectTouchBegan(0, Vec2(5, 5));
    EXPECT_EQ(log, std::vector<std::string>{"old-running"});
    // One step swaps the scenes and frees the old one, together with the listener that claimed the
    // touch.
    director->step(enginetest::kFrame);
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(destroyedOld, 1);
    // The claimer left with its scene; the end of that touch reaches nobody.
    director->injectTouchEnded(0, Vec2(5, 5));
    EXPECT_EQ(log, std::vector<std::string>{"old-running"});
}

} // namespace
