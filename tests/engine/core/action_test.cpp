/*
 * Runs engine actions on nodes in a live scene and checks where the nodes stand after a known
 * number of frames. A test attaches an action with runAction, advances time through frames,
 * stepUntil or a direct director step, then reads the node. The callbacks and recorders write into
 * local variables of the test body, so all stepping happens while those locals are in scope.
 * Expected frame counts come from 30 frames per second: 0.1 s is three frames, 0.3 s is nine. The
 * later tests cover nodes that leave the tree or have not joined it yet.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Action.h"
#include "support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::kFrame;
using enginetest::ProbeNode;

namespace {

class ActionTest : public EngineTest {
protected:
    // The node goes straight into the fixture's scene, so its actions advance from the next frame.
    // The scene owns it and the returned pointer holds no reference.
    Node* addNode() {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }
};

// Records every update(t) and whether stop() ran: the hooks a custom action relies on.
class Recorder : public ActionInterval {
public:
    // The vector and the counter are borrowed, so both must outlive the action and everything
    // cloned from it.
    static Recorder* create(float duration, std::vector<float>* ts, int* stops) {
        auto* r = new Recorder();
        r->initWithDuration(duration);
        r->ts_ = ts;
        r->stops_ = stops;
        r->autorelease();
        return r;
    }
    void update(float t) override { ts_->push_back(t); }
    // Counts first, then passes on to the base class, which still has to do its own part of
    // stopping.
    void stop() override {
        ++*stops_;
        ActionInterval::stop();
    }
    // A copy writes to the same vector and counter as its source, so their records mix if both
    // run.
    Recorder* clone() const override { return create(duration_, ts_, stops_); }
    // Progress is recorded the same way in either direction, so a plain copy serves as the
    // reverse.
    Recorder* reverse() const override { return clone(); }

private:
    std::vector<float>* ts_ = nullptr;
    int* stops_ = nullptr;
};

// The waits are one and a half frames long. If each were rounded up to whole frames, the 25 waits
// would take 50 frames; the sequence has to keep the fractions and add them up.
TEST_F(ActionTest, ChainOfShortWaitsEndsWhenTheSumSays) {
    Node* node = addNode();
    bool finished = false;
    std::vector<FiniteTimeAction*> steps;
    for (int i = 0; i < 25; ++i) {
        steps.push_back(DelayTime::create(0.05f));
    }
    steps.push_back(CallFunc::create([&] { finished = true; }));
    node->runAction(Sequence::create(steps));

    const int n = stepUntil([&] { return finished; });
    // 1.25 s at 30 frames per second: the first frame at or past it is frame 38 (1.2667 s).
    EXPECT_EQ(n, 38);
}

// Each move ends exactly on a frame boundary, so rounding error in the summed frame times must not
// push an end into a fourth frame.
TEST_F(ActionTest, SequenceOfTenthSecondMovesTakesThreeFramesEach) {
    Node* node = addNode();
    node->runAction(Sequence::create(MoveTo::create(0.1f, Vec2(10, 0)), MoveTo::create(0.1f, Vec2(20, 0)),
                                     MoveTo::create(0.1f, Vec2(30, 0))));
    frames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    frames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);
    frames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
    // The sequence is taken off the node in the same frame that finishes its last step.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceHandsLeftoverTimeToTheNextStep) {
    Node* node = addNode();
    // One 0.25 s frame finishes the 0.1 s move and carries 0.15 s into the 0.2 s move.
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.2f, Vec2(0, 20))));
    director->step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    // The second move has had 0.15 of its 0.2 s, three quarters, so y is 0.75 * 20 = 15.
    EXPECT_NEAR(node->getPositionY(), 15.0f, 1e-3f);
}

// The move lasts 0.2 s and the two scales 0.1 s each in turn, so both branches need six frames.
// After five the move is at about 83 of 100.
TEST_F(ActionTest, SpawnOfMoveAndTwoScalesEndsTogether) {
    Node* node = addNode();
    bool done = false;
    node->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.2f, Vec2(100, 0)),
                      Sequence::create(ScaleTo::create(0.1f, 2.0f), ScaleTo::create(0.1f, 1.5f))),
        CallFunc::create([&] { done = true; })));
    frames(5);
    EXPECT_FALSE(done);
    EXPECT_LT(node->getPositionX(), 100.0f);
    frames(1);
    // The callback takes no time, so it runs in the very frame that ends the spawn.
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.5f);
}

// A step of zero length must neither cost a frame nor stall the sequence: all 25 pairs of wait and
// call pass in one step.
TEST_F(ActionTest, InstantStepsWithZeroWaitsRunInOneFrame) {
    Node* node = addNode();
    int dealt = 0;
    std::vector<FiniteTimeAction*> steps;
    for (int i = 0; i < 25; ++i) {
        steps.push_back(DelayTime::create(0.0f));
        steps.push_back(CallFunc::create([&] { ++dealt; }));
    }
    node->runAction(Sequence::create(steps));
    frames(1);
    EXPECT_EQ(dealt, 25);
}

TEST_F(ActionTest, CustomIntervalGetsProgressAndStop) {
    Node* node = addNode();
    std::vector<float> ts;
    int stops = 0;
    node->runAction(Recorder::create(0.1f, &ts, &stops));
    // The action needs three frames; the fourth shows that no update arrives after the end.
    frames(4);
    ASSERT_EQ(ts.size(), 3u);
    EXPECT_NEAR(ts[0], 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(ts[1], 2.0f / 3.0f, 1e-4f);
    // Compared exactly: the last progress value is 1 itself, whatever rounding the frame times
    // brought.
    EXPECT_EQ(ts[2], 1.0f);
    EXPECT_EQ(stops, 1);

    // Removed before its end, it is stopped once too.
    ts.clear();
    Action* second = node->runAction(Recorder::create(1.0f, &ts, &stops));
    frames(1);
    node->stopAction(second);
    EXPECT_EQ(stops, 2);
    // Two more frames must leave the single value recorded before the stop as it was.
    frames(2);
    EXPECT_EQ(ts.size(), 1u);
}

TEST_F(ActionTest, StopByTagAndCount) {
    Node* node = addNode();
    // One round lasts 1.0 + 0.2 + 0.0 = 1.2 s. The 40 frames below are about 1.33 s, so the second
    // round has begun by then, while the 1 s move ended at frame 30.
    Action* blink = RepeatForever::create(
        Sequence::create(DelayTime::create(1.0f), ScaleTo::create(0.2f, 1.05f), ScaleTo::create(0.0f, 1.0f)));
    blink->setTag(2);
    node->runAction(blink);
    node->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(2), blink);
    frames(40);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u); // the move is over, the blink never ends
    node->stopActionByTag(2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getActionByTag(2), nullptr);
}

TEST_F(ActionTest, RepeatRunsItsBodyTheGivenTimes) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 3));
    // Three rounds of 0.1 s end at frame 9. The other eleven frames leave room for an unwanted
    // fourth call to show up.
    frames(20);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// A body without duration never uses up the frame's time, so repeating until the time is spent
// would hang the step. It runs once and waits for the next frame.
TEST_F(ActionTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    frames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionTest, IntervalActionsReachTheirTargets) {
    Node* node = addNode();
    node->setPosition(10, 10);
    node->setRotation(350.0f);
    node->setOpacity(200);
    node->runAction(Spawn::create(MoveBy::create(0.3f, Vec2(5, -5)), RotateTo::create(0.3f, 10.0f),
                                  FadeOut::create(0.3f), TintTo::create(0.3f, 10, 20, 30),
                                  ScaleTo::create(0.3f, 1.0f, 0.5f)));
    frames(1);
    // The short way from 350 to 10 goes up through 360.
    EXPECT_GT(node->getRotation(), 350.0f);
    // Ten frames in total, one more than the 0.3 s need. The rotation must then read 10, not the
    // 370 it was heading for.
    frames(9);
    EXPECT_EQ(node->getPosition(), Vec2(15, 5));
    EXPECT_FLOAT_EQ(node->getRotation(), 10.0f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
}

TEST_F(ActionTest, ReverseAndCloneRunIndependently) {
    Node* a = addNode();
    Node* b = addNode();
    auto* there = Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), RotateBy::create(0.1f, 90.0f));
    // The reverse undoes the steps last to first: rotate by -90, then move by -10. With the clone
    // in front that makes four steps of 0.1 s, or twelve frames, and brings the node back to its
    // start.
    a->runAction(Sequence::create(there->clone(), there->reverse()));
    b->runAction(there);
    frames(12);
    EXPECT_TRUE(a->getPosition().fuzzyEquals(Vec2::ZERO, 1e-4f));
    EXPECT_NEAR(a->getRotation(), 0.0f, 1e-4f);
    EXPECT_EQ(b->getPosition(), Vec2(10, 0));
    EXPECT_FLOAT_EQ(b->getRotation(), 90.0f);
    // An absolute move does not know where it will start, so it has no reverse and gives null.
    EXPECT_EQ(MoveTo::create(1.0f, Vec2::ZERO)->reverse(), nullptr);
}

TEST_F(ActionTest, RemoveSelfDetachesAndFreesAtTheSafePoint) {
    int destroyed = 0;
    ProbeNode* node = ProbeNode::create(&destroyed);
    scene->addChild(node);
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    frames(2);
    EXPECT_EQ(node->getParent(), scene);
    // The third frame ends the wait, detaches the node and frees it, so the node pointer must not
    // be used after this.
    frames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ActionTest, NodeRemovingItsOwnParentInsideACallback) {
    int destroyed = 0;
    ProbeNode* panel = ProbeNode::create(&destroyed);
    ProbeNode* child = ProbeNode::create(&destroyed);
    scene->addChild(panel);
    panel->addChild(child);
    bool after = false;
    // The callback removes the panel above its own node, so the sequence that is calling it gets
    // stopped in the middle of its run.
    child->runAction(Sequence::create(CallFunc::create([child] { child->getParent()->removeFromParent(); }),
                                      CallFunc::create([&] { after = true; })));
    child->runAction(MoveBy::create(1.0f, Vec2(1, 1)));
    frames(1);
    // Clean-up stopped every action of the removed subtree, the rest of the sequence included.
    EXPECT_FALSE(after);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(destroyed, 2);
    frames(2);
    // Asks the manager, not a node, because both nodes are gone by now.
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsWaitWhileTheirNodeIsOutsideTheScene) {
    Node* node = Node::create();
    node->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    // These five frames are longer than the whole move. None of that time counts, so the move
    // still needs its full three frames once the node is in the scene.
    frames(5);
    EXPECT_EQ(node->getPositionX(), 0.0f); // kept alive by its action, not yet running
    scene->addChild(node);
    frames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibility) {
    Node* node = addNode();
    node->runAction(Blink::create(0.4f, 2));
    std::vector<bool> seen;
    // Twelve frames are the full 0.4 s, so the last sample is taken when the blink is over.
    for (int i = 0; i < 12; ++i) {
        director->step(kFrame);
        seen.push_back(node->isVisible());
    }
    EXPECT_NE(std::count(seen.begin(), seen.end(), false), 0);
    EXPECT_TRUE(node->isVisible());
}

} // namespace
