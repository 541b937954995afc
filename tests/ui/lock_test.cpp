/*
 * Checks that a lock node keeps touches from the nodes beneath it for as long as it is in the
 * scene. Counting nodes are placed at several heights, with the lock between 376 and 401, and each
 * test compares the counts after a tap with and without locks.
 */
#include "ui/Lock.h"

#include "support/SceneTest.h"

#include "engine/core/EventDispatcher.h"

namespace {

using scenetest::SceneTest;

// A node that counts the touches offered to it, without swallowing them.
engine::Node* addCounter(engine::Node* parent, int z, int* count) {
    auto* node = engine::Node::create();
    parent->addChild(node, z, z);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [count](engine::Touch*, engine::Event*) {
        // Returning true claims the touch but leaves it free for lower nodes, so one tap can raise
        // several counters.
        ++*count;
        return true;
    };
    // With scene graph priority, nodes drawn higher are asked first; this is what lets a lock
    // stand between the counters.
    parent->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return node;
}

class LockTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = engine::Scene::create();
        addCounter(scene, 0, &board);
        addCounter(scene, 373, &window);
        addCounter(scene, 376, &header);
        addCounter(scene, 401, &above);
        runScene(scene);
    }

    engine::Scene* scene = nullptr;
    int board = 0, window = 0, header = 0, above = 0;
};

TEST_F(LockTest, SwallowsTouchesForEverythingBelowUntilRemoved) {
    scene->addChild(Lock::create(), Lock::TAG, Lock::TAG);
    // A frame is stepped between a change of the tree and the tap that tests it.
    director()->step(kFrame);
    tap({300, 500});
    EXPECT_EQ(board + window + header, 0);
    EXPECT_EQ(above, 1) << "a node above the lock is not blocked";

    scene->removeChildByTag(Lock::TAG, true);
    director()->step(kFrame);
    tap({300, 500});
    EXPECT_EQ(board, 1);
    EXPECT_EQ(window, 1);
    EXPECT_EQ(header, 1);
}

TEST_F(LockTest, EachRemovalTakesAwayOneLock) {
    scene->addChild(Lock::create(), Lock::TAG, Lock::TAG);
    scene->addChild(Lock::create(), Lock::TAG, Lock::TAG);
    director()->step(kFrame);

    // Both locks carry the same tag, and removeChildByTag() takes one child per call. Locks
    // therefore add up: two added need two removals before touches pass.
    scene->removeChildByTag(Lock::TAG, true);
    director()->step(kFrame);
    tap({300, 500});
    EXPECT_EQ(board, 0) << "one lock is still there";

    scene->removeChildByTag(Lock::TAG, true);
    director()->step(kFrame);
    tap({300, 500});
    EXPECT_EQ(board, 1);
}

} // namespace
