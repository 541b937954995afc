/*
 * Keeps a tree of reference-counted nodes and carries lifecycle, transforms, colour and drawing
 * through it. A parent holds one reference to each child, while the child's pointer back is plain;
 * inserting and detaching keep both ends in step and fire the enter and exit hooks when the parent
 * is running. Geometry setters only raise flags, and matrices are rebuilt when next read. Child
 * order is lazy too: changes mark the list dirty and it is sorted on demand. Actions, timers and
 * events are passed on to managers reached through the Director.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace engine {

namespace {

// One counter serves all nodes and is raised without locking, so adding and re-ordering must stay
// on one thread.
unsigned long long g_arrival = 0;

// Callbacks may add or remove siblings; walk a copy and skip what left this parent.
template <typename Fn>
void forEachChildGuarded(const std::vector<Node*>& children, const Node* parent, Fn fn) {
    if (children.empty()) {
        return;
    }
    const std::vector<Node*> snapshot = children;
    // The copy holds bare pointers and takes no references. A removed sibling can still be asked
    // for its parent because detachChild() leaves its reference in the release pool. Children
    // added during the walk are not visited.
    for (Node* child : snapshot) {
        if (child->getParent() == parent) {
            fn(child);
        }
    }
}

} // namespace

Node::Node() = default;

Node::~Node() {
    for (Node* child : children_) {
        // Cleared before the release, since a child with another holder outlives this node and
        // would be left pointing at freed memory.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Scheduler entries store this node as a plain pointer, so they must go before the memory
    // does. With no Director there is nothing to unregister from.
    if (Director* director = Director::peekInstance()) {
        director->getScheduler()->unscheduleAllForTarget(this);
        if (everListened_) {
            director->getEventDispatcher()->removeEventListenersForTarget(this);
            director->getEventDispatcher()->releaseRetired(this);
        }
    }
}

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        // Deleted directly because the first reference has not been queued yet. On success the
        // pool owns that reference, so the caller must add or retain the node before the next
        // drain.
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() {
    return true;
}

void Node::setPosition(const Vec2& position) {
    if (position_ == position) {
        return;
    }
    position_ = position;
    transformDirty_ = true;
    // Both flags are needed: reading the local matrix clears transformDirty_, so without this one
    // a local read would hide the move from the next world read.
    worldValid_ = false;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor_ == anchor) {
        return;
    }
    anchor_ = anchor;
    transformDirty_ = true;
    worldValid_ = false;
}

void Node::setContentSize(const Size& size) {
    if (contentSize_ == size) {
        return;
    }
    contentSize_ = size;
    transformDirty_ = true;
    worldValid_ = false;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    transformDirty_ = true;
    worldValid_ = false;
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

// The other scale setters end here, so the flags are raised in one place. It is not virtual, and
// setScaleX() and setScaleY() do not pass through an override of the one-argument form.
void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformDirty_ = true;
    worldValid_ = false;
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, scaleY_);
}

void Node::setScaleY(float scaleY) {
    setScale(scaleX_, scaleY);
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
    worldValid_ = false;
}

Color3B Node::getDisplayedColor() const {
    float r = color_.r, g = color_.g, b = color_.b;
    // The walk stops at the first ancestor that does not cascade, so nothing above it counts, even
    // if it cascades itself.
    for (const Node* p = parent_; p != nullptr && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255.0f;
        g = g * p->color_.g / 255.0f;
        b = b * p->color_.b / 255.0f;
    }
    return {static_cast<std::uint8_t>(std::lround(r)), static_cast<std::uint8_t>(std::lround(g)),
            static_cast<std::uint8_t>(std::lround(b))};
}

std::uint8_t Node::getDisplayedOpacity() const {
    float o = opacity_;
    for (const Node* p = parent_; p != nullptr && p->cascadeOpacity_; p = p->parent_) {
        o = o * p->opacity_ / 255.0f;
    }
    // Kept as a float until this single rounding: 200 under a cascading parent of 200 gives
    // 156.86, returned as 157.
    return static_cast<std::uint8_t>(std::lround(o));
}

void Node::setLocalZOrder(int z) {
    if (localZ_ == z) {
        return;
    }
    localZ_ = z;
    // A re-ordered child goes after the others of its z, as if added again.
    arrival_ = ++g_arrival;
    // Without a parent there is no list to sort; the z is kept and used by the one-argument
    // addChild().
    if (parent_ != nullptr) {
        parent_->childrenDirty_ = true;
    }
}

void Node::addChild(Node* child) {
    assert(child != nullptr);
    addChild(child, child->localZ_);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    assert(child != nullptr);
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    assert(child != nullptr);
    child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    assert(child != nullptr && "addChild of null");
    assert(child->parent_ == nullptr && "child already has a parent");
    assert(child != this);
    // Repeats the asserts for builds that compile them out: the call then returns before any
    // reference or link has changed.
    if (child == nullptr || child->parent_ != nullptr || child == this) {
        return;
    }
    // The matching release is the autorelease() in detachChild(), or the release() in the
    // destructor.
    child->retain();
    child->parent_ = this;
    child->localZ_ = localZOrder;
    child->arrival_ = ++g_arrival;
    child->worldValid_ = false;
    children_.push_back(child);
    childrenDirty_ = true;
    if (running_) {
        // Runs only once the child is fully linked, so the hook can use its parent. The hook may
        // also remove the child again or finish its entry, which is why those states are tested
        // afterwards.
        child->onEnter();
        // Added while this node is still entering: its own finish call reaches the child.
        if (enterFinished_ && child->parent_ == this && child->running_ && !child->enterFinished_) {
            child->onEnterTransitionDidFinish();
        }
    }
}

// Looks at direct children only, in their current stored order, so with duplicate tags the match
// can change after a sort. INVALID_TAG finds the first untagged child.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    // The reference returned is to the live list, so a loop over it must not add or remove
    // children.
    sortChildren();
    return children_;
}

void Node::sortChildren() const {
    if (!childrenDirty_) {
        return;
    }
    // The arrival number makes the order definite, since std::sort is not stable. Children with
    // (z, arrival) of (0, 7), (-1, 9) and (0, 3) end up as 9, 3, 7.
    std::sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        return l->localZ_ != r->localZ_ ? l->localZ_ < r->localZ_ : l->arrival_ < r->arrival_;
    });
    childrenDirty_ = false;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child == nullptr || child->parent_ != this) {
        return;
    }
    child->localZ_ = localZOrder;
    // Stamped even when z is unchanged, unlike setLocalZOrder(), so this call can bring a child to
    // the front of its own z group.
    child->arrival_ = ++g_arrival;
    childrenDirty_ = true;
}

std::size_t Node::indexOfChild(const Node* child) const {
    const auto it = std::find(children_.begin(), children_.end(), child);
    // The list size stands for "not found"; callers compare against it before using the index.
    return it == children_.end() ? children_.size() : static_cast<std::size_t>(it - children_.begin());
}

void Node::removeChild(Node* child, bool cleanup) {
    const std::size_t index = indexOfChild(child);
    if (index < children_.size()) {
        detachChild(child, index, cleanup);
    }
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // The exit hooks run while the child is still linked, so they can reach the parent and scene.
    // A child that never entered gets none.
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the timers stay registered but stand still, because the scheduler skips
    // nodes that are not running; they go on if the node enters again.
    if (cleanup) {
        child->cleanup();
    }
    // The exit hooks may have moved things around.
    index = indexOfChild(child);
    // A hook that removed the child has already handed over the parent's reference; going on would
    // give it up twice.
    if (index >= children_.size()) {
        return;
    }
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    child->worldValid_ = false;
    child->autorelease();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_ != nullptr) {
        parent_->removeChild(this, cleanup);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Each removal shrinks children_, hence the guarded copy. Going through the virtual
    // removeChild() lets overrides see every removal.
    forEachChildGuarded(children_, this, [this, cleanup](Node* child) { removeChild(child, cleanup); });
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    // A scene asked for its own scene returns itself; a detached branch gives null because its
    // root is some other node.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::onEnter() {
    // Set before the walk, so a child added by another child's onEnter() enters through
    // insertChild(). It is not in the copy, and the running_ test below stops a second entry for
    // one that is.
    running_ = true;
    enterFinished_ = false;
    forEachChildGuarded(children_, this, [](Node* child) {
        if (!child->running_) {
            child->onEnter();
        }
    });
}

void Node::onEnterTransitionDidFinish() {
    // Set first so that children added by the hooks below get their finish call from
    // insertChild(); the test in the loop prevents a repeat.
    enterFinished_ = true;
    forEachChildGuarded(children_, this, [](Node* child) {
        if (child->running_ && !child->enterFinished_) {
            child->onEnterTransitionDidFinish();
        }
    });
}

void Node::onExitTransitionDidStart() {
    forEachChildGuarded(children_, this, [](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit() {
    // Children leave first, so this node still counts as running during their hooks, the reverse
    // of onEnter().
    forEachChildGuarded(children_, this, [](Node* child) {
        if (child->running_) {
            child->onExit();
        }
    });
    running_ = false;
    enterFinished_ = false;
    if (sceneGraphListeners_ > 0) {
        getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

void Node::cleanup() {
    stopAllActions();
    getScheduler()->unscheduleAllForTarget(this);
    forEachChildGuarded(children_, this, [](Node* child) { child->cleanup(); });
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        const Vec2 anchor = getAnchorPointInPoints();
        float x = position_.x;
        float y = position_.y;
        // Shifting by the anchor cancels the -anchor step below. With size 100x50, anchor (0.5,
        // 0.5) and position (0, 0), the corner lands on (0, 0) instead of (-50, -25).
        if (ignoreAnchorForPosition_) {
            x += anchor.x;
            y += anchor.y;
        }
        float cr = 1.0f;
        float sr = 0.0f;
        if (rotation_ != 0.0f) {
            const float radians = rotation_ * 3.14159265358979323846f / 180.0f;
            cr = std::cos(radians);
            sr = std::sin(radians);
        }
        // translate(x, y) * rotate * scale * translate(-anchor)
        const float a = cr * scaleX_;
        // The minus sign makes positive angles clockwise with y up: at 90 degrees and unit scale,
        // (1, 0) maps to (0, -1).
        const float b = -sr * scaleX_;
        const float c = sr * scaleY_;
        const float d = cr * scaleY_;
        // The last two terms are chosen so that the anchor maps exactly to (x, y), whatever the
        // scale and rotation.
        local_ =
            AffineTransform(a, b, c, d, x - (a * anchor.x + c * anchor.y), y - (b * anchor.x + d * anchor.y));
        transformDirty_ = false;
    }
    return local_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    if (parent_ == nullptr) {
        return getNodeToParentTransform();
    }
    const AffineTransform parentWorld = parent_->getNodeToWorldTransform();
    // Ancestors do not tell descendants when they move, so the parent's matrix is compared with
    // the one used last time. Each call therefore climbs to the root, even when the cache holds.
    // The dirty flag must be tested before the next line, which clears it.
    if (!worldValid_ || transformDirty_ || parentWorld != worldParent_) {
        world_ = parentWorld * getNodeToParentTransform();
        worldParent_ = parentWorld;
        worldValid_ = true;
    }
    return world_;
}

AffineTransform Node::getWorldToNodeTransform() const {
    // Inverted afresh on each call; to convert many points, fetch the matrix once.
    return getNodeToWorldTransform().inverted();
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverted();
}

Rect Node::getBoundingBox() const {
    // Covers this node's own content size; children that stick out are not counted.
    return getNodeToParentTransform().apply(Rect(0.0f, 0.0f, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // With size 100x50 and anchor (0.5, 0.5), a point at (60, 30) from the corner becomes (10, 5).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Action* Node::runAction(Action* action) {
    assert(action != nullptr);
    if (action != nullptr) {
        getActionManager()->addAction(action, this);
    }
    return action;
}

void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    getActionManager()->removeAllActionsByTag(tag, this);
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    getScheduler()->scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::update(float /*dt*/) {}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // The final true tells the scheduler that the owner is a Node, which lets it hold the timer
    // while the node is not running.
    getScheduler()->scheduleOnce(std::move(callback), this, delay, key, true);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    // The interval is passed as the delay too, so the first call comes after one full interval,
    // not at once.
    getScheduler()->schedule(std::move(callback), this, interval, Scheduler::REPEAT_FOREVER, interval, key,
                             true);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // A delay of zero or less means one interval: delay 0 with interval 2 first fires after 2
    // seconds.
    getScheduler()->schedule(std::move(callback), this, interval, repeat, delay > 0.0f ? delay : interval,
                             key, true);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
}

EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

void Node::visit(Canvas& canvas, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                 Color3B parentColor) {
    // Hides the whole subtree, since children are reached only from here.
    if (!visible_) {
        return;
    }
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    // Integer division rounds down: 200 under 200 gives 156.
    const auto opacity = static_cast<std::uint8_t>(opacity_ * parentOpacity / 255);
    const Color3B color(static_cast<std::uint8_t>(color_.r * parentColor.r / 255),
                        static_cast<std::uint8_t>(color_.g * parentColor.g / 255),
                        static_cast<std::uint8_t>(color_.b * parentColor.b / 255));
    // Without cascading, children start again from full opacity and white, whatever this node
    // received.
    const std::uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    const Color3B childColor = cascadeColor_ ? color : Color3B::WHITE;

    sortChildren();
    std::size_t i = 0;
    // Sorting puts negative z first, so one index serves both loops. It carries on across draw(),
    // which must therefore not change the child list.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) {
        children_[i]->visit(canvas, world, childOpacity, childColor);
    }
    draw(canvas, world, opacity, color);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(canvas, world, childOpacity, childColor);
    }
}

void Node::draw(Canvas& /*canvas*/, const AffineTransform& /*world*/, std::uint8_t /*displayedOpacity*/,
                Color3B /*displayedColor*/) {}

} // namespace engine
