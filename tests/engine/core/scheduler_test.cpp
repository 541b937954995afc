/*
 * Drives node timers through a real director, one step of 1/30 s at a time, and checks which
 * callbacks ran and in which frame. Time moves only inside frames() and stepUntil(), so a delay
 * can be checked as a frame count: 0.1 s is three frames. Callbacks capture the test's locals by
 * reference and report through counters or lists, which the test reads between steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::kFrame;
using enginetest::ProbeNode;

namespace {

using SchedulerTest = EngineTest;

TEST_F(SchedulerTest, OneShotFiresOnceAfterItsDelay) {
    int fired = 0;
    float seen = 0.0f;
    scene->scheduleOnce(
        [&](float dt) {
            ++fired;
            seen = dt;
        },
        0.1f, "once");
    frames(2);
    EXPECT_EQ(fired, 0);
    frames(1); // 3 frames of 1/30 s make the 0.1 s
    EXPECT_EQ(fired, 1);
    // The callback receives the whole time waited, about 0.1 s, and not the 1/30 s of the last
    // frame.
    EXPECT_NEAR(seen, 0.1f, 1e-5f);
    EXPECT_FALSE(scene->isScheduled("once"));
    frames(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, SecondScheduleUnderALiveKeyReplacesTheFirst) {
    std::vector<std::string> fired;
    scene->scheduleOnce([&](float) { fired.push_back("first"); }, 0.1f, "checkMove");
    frames(2);
    scene->scheduleOnce([&](float) { fired.push_back("second"); }, 0.1f, "checkMove");
    // Four frames have now passed since the first call but only two since the second, so a
    // surviving first timer would already have fired in the third.
    frames(2);
    EXPECT_TRUE(fired.empty()); // the replacement restarted the clock
    frames(1);
    EXPECT_EQ(fired, std::vector<std::string>{"second"});
}

TEST_F(SchedulerTest, CancelledByKeyOnlyThatKeyAndOnlyThatNode) {
    Node* other = Node::create();
    scene->addChild(other);
    int a = 0, b = 0, c = 0;
    scene->scheduleOnce([&](float) { ++a; }, 0.1f, "checkMove");
    scene->scheduleOnce([&](float) { ++b; }, 0.1f, "spawnGrid");
    other->scheduleOnce([&](float) { ++c; }, 0.1f, "checkMove");
    scene->unschedule("checkMove");
    // Cancelling an unknown key does nothing; the two remaining timers still fire below.
    scene->unschedule("never-scheduled");
    frames(4);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 1);
}

TEST_F(SchedulerTest, ChainOfOneShotsEachStartedByThePrevious) {
    // A slide chain: each step schedules the next 0.1 s later, under a new key.
    std::vector<int> order;
    // A std::function gives the lambda a name it can call itself by. The inner callback copies i,
    // because the parameter is gone by the time the timer fires.
    std::function<void(int)> slide = [&](int i) {
        order.push_back(i);
        if (i < 3) {
            scene->scheduleOnce([&, i](float) { slide(i + 1); }, 0.1f, "fill_" + std::to_string(i + 1));
        }
    };
    scene->scheduleOnce([&](float) { slide(0); }, 0.1f, "fill_0");
    // The condition is tested before each step, so n includes the frame that ran slide(3). Twelve
    // also shows that a timer started inside a callback loses no frame and gains none.
    const int n = stepUntil([&] { return order.size() == 4; });
    EXPECT_EQ(n, 12); // four 0.1 s waits of three frames
}

TEST_F(SchedulerTest, CallbackMayRescheduleItsOwnKeyAndCancelOthers) {
    int self = 0, victim = 0;
    std::function<void(float)> tick = [&](float) {
        // Runs one and two book the same key again from inside its own callback; the third does
        // not, so self stops at 3.
        if (++self < 3)
            scene->scheduleOnce(tick, 0.0f, "self");
        scene->unschedule("victim");
    };
    // Due after six frames, but the first tick cancels it long before. Later ticks cancel a key
    // that is already gone.
    scene->scheduleOnce([&](float) { ++victim; }, 0.2f, "victim");
    scene->scheduleOnce(tick, 0.0f, "self");
    frames(10);
    EXPECT_EQ(self, 3);
    EXPECT_EQ(victim, 0);
}

TEST_F(SchedulerTest, RepeatingScheduleAndPerFrameUpdate) {
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    ProbeNode* node = ProbeNode::create();
    float total = 0.0f;
    node->onUpdate = [&](float dt) { total += dt; };
    node->scheduleUpdate();
    scene->addChild(node);
    // Thirty frames make one second: ten ticks of 0.1 s, and frame times that add up to 1.0.
    frames(30);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(total, 1.0f, 1e-4f);
    node->unscheduleUpdate();
    scene->unschedule("tick");
    frames(5);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(total, 1.0f, 1e-4f);
}

TEST_F(SchedulerTest, NodeSchedulesWaitOutsideTheSceneAndStopWithStoppedAnimation) {
    RefPtr<Node> node(Node::create()); // a schedule does not keep its node alive
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, 0.1f, "k");
    frames(5);
    EXPECT_EQ(fired, 0); // not running yet
    scene->addChild(node.get());
    director->stopAnimation();
    frames(5);
    EXPECT_EQ(fired, 0); // the frame loop is stopped (background)
    director->startAnimation();
    // Three frames are one full delay, so the timer needs no credit for the ten frames spent
    // outside the scene or stopped.
    frames(3);
    EXPECT_EQ(fired, 1);
}

} // namespace
