/*
 * Checks the node tree: child order, lookup by tag and name, transforms, cascading opacity and
 * colour, enter and exit hooks, and how long nodes live. Nodes come from create without an owner;
 * adding them to a parent makes the tree their owner, and those left without one are freed in the
 * next director step. Many tests therefore work on trees outside the scene and never step, while
 * the tests about hooks and lifetime attach to the fixture's scene. Probe nodes report their hooks
 * to the log and their destruction to a counter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Layer.h"
#include "support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::ProbeNode;

namespace {

using NodeTest = EngineTest;

// Reads the children in stored order, so it shows whether the list is sorted right after a change,
// without waiting for a frame.
std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* child : parent->getChildren())
        out.push_back(child->getName());
    return out;
}

// The result belongs to nobody until it is added to a parent, which has to happen before the next
// step.
Node* named(const std::string& name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

TEST_F(NodeTest, ChildrenSortByZThenArrival) {
    Node* root = Node::create();
    root->addChild(named("a"), 5);
    root->addChild(named("b"), -1);
    root->addChild(named("c"), 5);
    root->addChild(named("d"), 0);
    EXPECT_EQ(names(root), (std::vector<std::string>{"b", "d", "a", "c"}));

    // Re-ordering counts as a new arrival among equals.
    root->getChildByName("a")->setLocalZOrder(0);
    // The names look the same as before, yet a now stands behind d because it came to z 0 later.
    EXPECT_EQ(names(root), (std::vector<std::string>{"b", "d", "a", "c"}));
    root->getChildByName("d")->setLocalZOrder(5);
    // d joins c at z 5 and goes behind it, as the later arrival.
    EXPECT_EQ(names(root), (std::vector<std::string>{"b", "a", "c", "d"}));
}

TEST_F(NodeTest, FindAndRemoveByTag) {
    Node* root = Node::create();
    Node* panel = Node::create();
    // The second number is the z order, the third the tag.
    root->addChild(panel, 12, 12);
    root->addChild(named("other"), 3, 3);
    EXPECT_EQ(root->getChildByTag(12), panel);
    EXPECT_EQ(root->getChildByTag(99), nullptr);
    EXPECT_EQ(root->getChildByName("other")->getTag(), 3);
    root->removeChildByTag(12);
    EXPECT_EQ(root->getChildByTag(12), nullptr);
    // The removed panel can still be read, since it is freed no earlier than the next step.
    EXPECT_EQ(panel->getParent(), nullptr);
    root->removeChildByTag(99); // absent: nothing happens
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

// The expected box is in the parent's space: lower left corner, then size.
struct BoxCase {
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    Rect expected;
};

class BoundingBoxTest : public EngineTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBoxTest, InParentSpace) {
    const BoxCase& c = GetParam();
    Node* node = Node::create();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), c.expected.getMinX(), 1e-3f);
    EXPECT_NEAR(box.getMinY(), c.expected.getMinY(), 1e-3f);
    EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3f);
    EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3f);
}

// Second case: the size shrinks to 98 x 121.1 and half of it lies left of and below the position,
// 300 - 49 = 251 and 500 - 60.55 = 439.45. Third case: the box spans x -5 to 5 and y 0 to 20 about
// its anchor, and a clockwise quarter turn maps (x, y) to (y, -x), giving x 0 to 20 and y -5 to 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBoxTest,
    ::testing::Values(BoxCase{{100, 100}, {0, 0}, {140, 173}, 1, 1, 0, {100, 100, 140, 173}},
                      BoxCase{
                          {300, 500}, {0.5f, 0.5f}, {140, 173}, 0.7f, 0.7f, 0, {251, 439.45f, 98, 121.1f}},
                      BoxCase{{0, 0}, {0.5f, 0}, {10, 20}, 1, 1, 90, {0, -5, 20, 10}},
                      BoxCase{{0, 0}, {1, 1}, {10, 10}, 2, 0.5f, 0, {-20, -5, 20, 5}}));

TEST_F(NodeTest, RotationIsClockwiseWithYUp) {
    Node* node = Node::create();
    node->setRotation(90.0f);
    const Vec2 p = node->convertToWorldSpace(Vec2(1, 0));
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    // The point one unit to the right ends up one unit below, which is a clockwise turn when y
    // points up.
    EXPECT_NEAR(p.y, -1.0f, 1e-5f);
}

TEST_F(NodeTest, WorldSpaceFollowsAMovedParent) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setPosition(100, 50);
    parent->setScale(2.0f);
    child->setPosition(10, 10);
    // Scale first, then shift: 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70.
    EXPECT_EQ(child->convertToWorldSpace(Vec2::ZERO), Vec2(120, 70));
    // The cached world transform must notice the parent's change.
    parent->setPosition(0, 0);
    EXPECT_EQ(child->convertToWorldSpace(Vec2::ZERO), Vec2(20, 20));
    parent->setRotation(30.0f);
    const Vec2 world = child->convertToWorldSpace(Vec2(3, 4));
    // There and back through a moved, scaled and turned parent must return the same point.
    EXPECT_TRUE(child->convertToNodeSpace(world).fuzzyEquals(Vec2(3, 4), 1e-4f));
}

TEST_F(NodeTest, LayerScalesAboutItsCentreButSitsAtItsCorner) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), director->getVisibleSize());
    EXPECT_EQ(layer->convertToWorldSpace(Vec2::ZERO), Vec2::ZERO);
    layer->setScale(0.5f);
    // The centre of the 600 x 1024 layer stays fixed while the corner moves halfway towards it, to
    // (150, 256).
    EXPECT_EQ(layer->convertToWorldSpace(Vec2(300, 512)), Vec2(300, 512));
    EXPECT_EQ(layer->convertToWorldSpace(Vec2::ZERO), Vec2(150, 256));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(0);
    parent->setColor(Color3B(128, 0, 255));
    child->setOpacity(200);
    EXPECT_EQ(child->getDisplayedOpacity(), 200); // an invisible panel sprite leaves its children shown
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(128);
    // 200 * 128 / 255 is about 100.4, which is stored as 100. The child's own opacity of 200 is
    // only scaled for display.
    EXPECT_EQ(child->getDisplayedOpacity(), 100);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 255));
}

TEST_F(NodeTest, EnterHooksRunParentFirstAndEnteredAfterTheWholeTree) {
    ProbeNode* parent = ProbeNode::create(nullptr, &log, "p");
    parent->addChild(ProbeNode::create(nullptr, &log, "c"));
    scene->addChild(parent);
    // In the log the child enters before its parent, and the entered calls start only when both
    // have entered. On the way out the parent comes first.
    EXPECT_EQ(log, (std::vector<std::string>{"c:enter", "p:enter", "c:entered", "p:entered"}));
    EXPECT_TRUE(parent->isRunning());
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"p:exit", "c:exit"}));
    EXPECT_FALSE(parent->isRunning());
    EXPECT_EQ(parent->getScene(), nullptr);
}

TEST_F(NodeTest, CreatedButNeverAddedIsFreedAtTheSafePoint) {
    int destroyed = 0;
    // The result is dropped on purpose: no one but the pending release holds the node.
    ProbeNode::create(&destroyed);
    EXPECT_EQ(destroyed, 0);
    director->step(enginetest::kFrame);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(NodeTest, RemovedNodeLivesUntilTheSafePointUnlessRetained) {
    ProbeNode* kept = ProbeNode::create(&destroyed);
    ProbeNode* dropped = ProbeNode::create(&destroyed);
    scene->addChild(kept);
    scene->addChild(dropped);
    RefPtr<ProbeNode> holder(kept);
    // Lets the references from creation run out, so that only the tree and the holder keep the
    // nodes.
    frames(1);
    kept->removeFromParent();
    dropped->removeFromParent();
    EXPECT_EQ(destroyed, 0); // still safe to touch inside this callback
    frames(1);
    // Only the dropped node is gone; the holder's reference carries the other one past the step.
    EXPECT_EQ(destroyed, 1);
    // Re-added after removal: the tree owns it again.
    scene->addChild(holder.get());
    // The order matters: the scene takes its reference before the holder gives up the last other
    // one.
    holder = nullptr;
    frames(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}

TEST_F(NodeTest, CleanupStopsActionsAndSchedulesOfTheSubtree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int fired = 0;
    child->runAction(MoveBy::create(1.0f, Vec2(1, 0)));
    child->scheduleOnce([&](float) { ++fired; }, 0.1f, "k");
    // Clean-up has to reach the child as well, although only its parent is removed.
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("k"));
}

TEST_F(NodeTest, ChildAddedDuringEnterOfASiblingIsEnteredOnce) {
    struct Spawner : public Node {
        std::vector<std::string>* log;
        void onEnter() override {
            Node::onEnter();
            // Adds a sibling while the parent is still going through its children to enter them.
            // That walk must cope with a growing list and must not enter the newcomer a second
            // time.
            getParent()->addChild(ProbeNode::create(nullptr, log, "late"));
        }
    };
    auto* spawner = new Spawner();
    spawner->log = &log;
    spawner->autorelease();
    Node* holder = Node::create();
    // The holder is not in the scene yet, so nothing enters here; the hook fires when the holder
    // is added below.
    holder->addChild(spawner);
    scene->addChild(holder);
    EXPECT_EQ(std::count(log.begin(), log.end(), "late:enter"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "late:entered"), 1);
    EXPECT_EQ(holder->getChildrenCount(), 2u);
}

} // namespace
