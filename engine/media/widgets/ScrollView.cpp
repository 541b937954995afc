/*
 * Scrolls by moving inner_ under a clipped view. Touches on the view itself and those passed up by
 * child widgets feed the same handlePress, handleMove and handleRelease. A release may leave a
 * glide or a spring back, startAutoScroll sets up a timed scroll, and update then carries these on
 * frame by frame. stopMotion ends all three and runs before a new press, jump or timed scroll, so
 * that old motion does not resume later. Positions run from minPosition, which is zero or
 * negative, up to 0.
 */
#include "engine/media/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Canvas.h"

namespace engine {

namespace {
constexpr float kDragThreshold = 8.0f;  // design units before a drag on a child scrolls
constexpr float kVelocityWindow = 0.1f; // seconds of moves that make the release speed
constexpr float kMinFlick = 60.0f;      // units per second below which inertia stops
constexpr float kFriction = 4.0f;       // inertia decays as exp(-kFriction t)
constexpr float kBounceSeconds = 0.3f;
constexpr float kBarLinger = 0.5f;
} // namespace

ScrollView* ScrollView::create() {
    auto* v = new ScrollView();
    v->init();
    v->autorelease();
    return v;
}

bool ScrollView::init() {
    if (!Layout::init())
        return false;
    setTouchEnabled(true);
    inner_ = Layout::create();
    inner_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // Goes through Node because this class's own addChild would put the container inside itself.
    Node::addChild(inner_, 0);
    return true;
}

void ScrollView::setDirection(Direction direction) {
    direction_ = direction;
    // Setting the same position again pulls it back between the ends; it needs inner_, so init
    // must have run.
    setInnerContainerPosition(getInnerContainerPosition());
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}
const Vec2& ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    const Size old = inner_->getContentSize();
    // Being at least as large as the view keeps both ends of the range in order, with the lower
    // one at or below 0.
    const Size next(std::max(size.width, view.width), std::max(size.height, view.height));
    // Keep the top edge where it was, as content is laid out from the top.
    const float top = inner_->getPosition().y + old.height;
    inner_->setContentSize(next);
    Vec2 p = inner_->getPosition();
    // With the container at y -200 and 500 high, the top edge is at 300; growing to 800 puts y at
    // -500 and leaves the top at 300. A container that had no height yet starts with its top at
    // the view's top.
    p.y = old.height > 0 ? top - next.height : view.height - next.height;
    inner_->setPosition(clampPosition(p));
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // A size may be set before init has made the container.
    if (!inner_)
        return;
    // Passing the container its own size widens it if the view has outgrown it and clamps its
    // position to the new ends.
    setInnerContainerSize(inner_->getContentSize());
}

Vec2 ScrollView::minPosition() const {
    const Size view = getContentSize(), in = inner_->getContentSize();
    // A view 300 high over 800 of content gives -500, where the content's top meets the view's
    // top. The cap at 0 keeps the range valid while the content is smaller than a view that has
    // just grown.
    return Vec2(std::min(0.0f, view.width - in.width), std::min(0.0f, view.height - in.height));
}

Vec2 ScrollView::clampPosition(const Vec2& p) const {
    const Vec2 lo = minPosition();
    return Vec2(std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    inner_->setPosition(clampPosition(position));
}

// Keeps the part of a movement that the direction allows. It serves both the drag threshold and
// the drag itself, so with NONE a finger moves nothing.
Vec2 ScrollView::along(const Vec2& v) const {
    switch (direction_) {
    case Direction::NONE:
        return Vec2::ZERO;
    case Direction::VERTICAL:
        return Vec2(0, v.y);
    case Direction::HORIZONTAL:
        return Vec2(v.x, 0);
    case Direction::BOTH:
        return v;
    }
    return v;
}

// Leaves a press or drag in place and does not call onAutoScrollFinished, so a timed scroll cut
// short here reports no end.
void ScrollView::stopMotion() {
    autoScrolling_ = false;
    bouncing_ = false;
    velocity_ = Vec2::ZERO;
}

void ScrollView::jumpToTop() {
    stopMotion();
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, minPosition().y));
}
void ScrollView::jumpToBottom() {
    stopMotion();
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, 0));
}
void ScrollView::jumpToLeft() {
    stopMotion();
    setInnerContainerPosition(Vec2(0, getInnerContainerPosition().y));
}
void ScrollView::jumpToRight() {
    stopMotion();
    setInnerContainerPosition(Vec2(minPosition().x, getInnerContainerPosition().y));
}
void ScrollView::jumpToPercentHorizontal(float percent) {
    stopMotion();
    const float t = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    setInnerContainerPosition(Vec2(minPosition().x * t, getInnerContainerPosition().y));
}
void ScrollView::jumpToPercentVertical(float percent) {
    stopMotion();
    const float t = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // Turned round because the top is the low end: with a minimum of -500, 25 percent gives -375
    // and 100 percent gives 0.
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, minPosition().y * (1 - t)));
}
void ScrollView::scrollToTop(float seconds) {
    startAutoScroll(Vec2(getInnerContainerPosition().x, minPosition().y), seconds);
}
void ScrollView::scrollToBottom(float seconds) {
    startAutoScroll(Vec2(getInnerContainerPosition().x, 0), seconds);
}
void ScrollView::scrollToLeft(float seconds) {
    startAutoScroll(Vec2(0, getInnerContainerPosition().y), seconds);
}
void ScrollView::scrollToRight(float seconds) {
    startAutoScroll(Vec2(minPosition().x, getInnerContainerPosition().y), seconds);
}

// The target is not clamped here, so callers pass a position between the ends. Replaces whatever
// motion was running.
void ScrollView::startAutoScroll(const Vec2& target, float seconds) {
    stopMotion();
    autoFrom_ = getInnerContainerPosition();
    autoTo_ = target;
    autoTime_ = std::max(0.0f, seconds);
    autoElapsed_ = 0;
    autoScrolling_ = true;
    showBars();
    // With no time to wait for, one update lands on the target and calls onAutoScrollFinished
    // before this method returns.
    if (autoTime_ == 0)
        update(0);
}

// Children added to the view go into the inner container, which is what scrolls.
void ScrollView::addChild(Node* child) {
    inner_->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    inner_->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}
// Content is removed from the inner container and other children from the view itself. A request
// to remove the inner container is ignored, as the other methods rely on it.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == inner_)
        inner_->removeChild(child, cleanup);
    else if (child != inner_)
        Layout::removeChild(child, cleanup);
}
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    inner_->removeAllChildrenWithCleanup(cleanup);
}
Node* ScrollView::getChildByTag(int tag) const {
    return inner_->getChildByTag(tag);
}
Node* ScrollView::getChildByName(const std::string& name) const {
    return inner_->getChildByName(name);
}
void ScrollView::removeChildByTag(int tag, bool cleanup) {
    inner_->removeChildByTag(tag, cleanup);
}
void ScrollView::removeChildByName(const std::string& name, bool cleanup) {
    inner_->removeChildByName(name, cleanup);
}
const std::vector<Node*>& ScrollView::getChildren() const {
    return inner_->getChildren();
}
std::size_t ScrollView::getChildrenCount() const {
    return inner_->getChildrenCount();
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // The glide, the spring, timed scrolls and the clock behind the release speed advance only in
    // update.
    scheduleUpdate();
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Layout::onTouchBegan(touch, event))
        return false;
    // Reached once the base class has accepted the touch. A press on the view itself has no child
    // to compete with, so its first move starts the drag without a threshold.
    handlePress(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (pressed_)
        handleMove(touch->getLocation());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (pressed_)
        handleRelease(touch->getLocation());
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (pressed_)
        handleRelease(touch->getLocation());
}

// Called when a widget inside the view is touched, so that a drag begun on a button can still
// scroll. The event stops here and is not passed to views further out.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!isTouchEnabled() || !isEnabled())
        return;
    const Vec2 at = touch->getLocation();
    switch (type) {
    case TouchEventType::BEGAN:
        childTouch_ = sender;
        handlePress(at);
        break;
    case TouchEventType::MOVED:
        if (!pressed_)
            break;
        // Measured along the scroll direction. In a vertical view a move of (12, 3) counts as 3
        // and stays with the child, while (3, 12) counts as 12 and starts the drag.
        if (!dragging_ && along(at - dragStart_).length() > kDragThreshold) {
            dragging_ = true;
            if (childTouch_)
                childTouch_->cancelTouchFromParent();
        }
        // The content then catches up with the finger, the threshold included.
        if (dragging_)
            handleMove(at);
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        if (pressed_)
            handleRelease(at);
        childTouch_ = nullptr;
        break;
    }
}

void ScrollView::handlePress(const Vec2& location) {
    // A finger put down on moving content catches it where it is.
    stopMotion();
    pressed_ = true;
    dragging_ = false;
    dragStart_ = location;
    dragStartInner_ = getInnerContainerPosition();
    lastTouch_ = location;
    recent_.clear();
}

void ScrollView::handleMove(const Vec2& location) {
    dragging_ = true;
    const Vec2 delta = along(location - lastTouch_);
    lastTouch_ = location;
    // The clock advances in update, so moves that arrive between two updates carry the same time.
    recent_.emplace_back(clock_, delta);
    moveBy(delta, true);
    showBars();
}

// Moves the container by delta. Without bounce it stops at the ends; with bounce it may go past
// them, and resist makes a finger's pull heavier there, while a glide passes false and keeps its
// full step.
void ScrollView::moveBy(const Vec2& delta, bool resist) {
    Vec2 p = inner_->getPosition();
    const Vec2 lo = minPosition();
    auto axis = [&](float pos, float d, float low) {
        float next = pos + d;
        if (!bounce_)
            return std::clamp(next, low, 0.0f);
        // Past an end the pull counts half.
        if (resist && (next > 0 || next < low))
            next = pos + d * 0.5f;
        return next;
    };
    p.x = axis(p.x, delta.x, lo.x);
    p.y = axis(p.y, delta.y, lo.y);
    inner_->setPosition(p);
}

// Works out the release speed from the latest moves, then chooses between a spring back and a
// glide. The speed is stored even with inertia off, because PageView reads it to detect a flick.
void ScrollView::handleRelease(const Vec2& location) {
    pressed_ = false;
    const bool dragged = dragging_;
    dragging_ = false;
    childTouch_ = nullptr;
    Vec2 sum;
    float earliest = clock_;
    for (const auto& [t, d] : recent_)
        if (clock_ - t <= kVelocityWindow) {
            sum += d;
            earliest = std::min(earliest, t);
        }
    recent_.clear();
    (void)location;
    // Three moves of -20 whose earliest is 0.06 seconds old give -1000 units per second. The floor
    // of one sixtieth avoids dividing by zero when the moves carry the current clock time.
    const float span = std::max(clock_ - earliest, 1.0f / 60.0f);
    releaseVelocity_ = dragged ? sum / span : Vec2::ZERO;
    const Vec2 p = getInnerContainerPosition();
    // Checked even without a drag, since a press may have stopped a spring halfway and it has to
    // go on.
    if (clampPosition(p) != p) {
        bouncing_ = true;
    } else if (inertia_ && releaseVelocity_.length() >= kMinFlick) {
        velocity_ = releaseVelocity_;
    }
    showBars();
}

void ScrollView::showBars() {
    barShown_ = kBarLinger;
}

// Advances one kind of motion at a time: a timed scroll excludes the others, and a held finger
// holds back the glide and the spring. The bars' countdown runs only while nothing moves.
void ScrollView::update(float dt) {
    clock_ += dt;
    if (barShown_ > 0 && !dragging_ && !autoScrolling_ && !bouncing_ && velocity_ == Vec2::ZERO)
        barShown_ -= dt;
    if (autoScrolling_) {
        autoElapsed_ += dt;
        const float t = autoTime_ > 0 ? std::min(1.0f, autoElapsed_ / autoTime_) : 1.0f;
        // Fast at first and slow at the end: halfway through the time, 0.875 of the way is done.
        const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
        inner_->setPosition(autoFrom_ + (autoTo_ - autoFrom_) * eased);
        if (t >= 1) {
            // Cleared before the hook, which may start another scroll; clearing it afterwards
            // would stop that one.
            autoScrolling_ = false;
            onAutoScrollFinished();
        }
        return;
    }
    if (pressed_)
        return;
    if (velocity_ != Vec2::ZERO) {
        const Vec2 before = getInnerContainerPosition();
        moveBy(velocity_ * dt, false);
        // The exponential makes the slowing independent of the frame rate. A glide at 600 falls to
        // the stopping speed of 60 in about 0.58 seconds.
        velocity_ *= std::exp(-kFriction * dt);
        const Vec2 p = getInnerContainerPosition();
        const bool past = clampPosition(p) != p;
        // Without bounce an end stops the glide; with it the glide turns into the spring back.
        if (past || p == before || velocity_.length() < kMinFlick) {
            velocity_ = Vec2::ZERO;
            if (past)
                bouncing_ = true;
        }
        showBars();
    }
    if (bouncing_) {
        const Vec2 p = getInnerContainerPosition();
        const Vec2 target = clampPosition(p);
        // At 60 frames a second this closes a sixth of the gap per frame, so 30 units past the end
        // become 25. The cap keeps a long frame from overshooting.
        const float k = std::min(1.0f, dt * 3.0f / kBounceSeconds);
        Vec2 next = p + (target - p) * k;
        // Each step covers a share of what is left and would never quite arrive, so the last half
        // unit is taken at once.
        if (next.distance(target) < 0.5f) {
            next = target;
            bouncing_ = false;
        }
        inner_->setPosition(next);
        showBars();
    }
}

// Each corner goes through the transform by itself, so the bar turns and scales with the view. The
// two triangles share the edge between corners 1 and 2.
void ScrollView::fillRect(Canvas& canvas, const AffineTransform& world, const Rect& r, const Color4B& color) {
    const Vertex v[4] = {{world.apply(Vec2(r.getMinX(), r.getMinY())), color, Vec2()},
                         {world.apply(Vec2(r.getMaxX(), r.getMinY())), color, Vec2()},
                         {world.apply(Vec2(r.getMinX(), r.getMaxY())), color, Vec2()},
                         {world.apply(Vec2(r.getMaxX(), r.getMaxY())), color, Vec2()}};
    const int idx[6] = {0, 1, 2, 1, 3, 2};
    canvas.drawTriangles(nullptr, v, 4, idx, 6, BlendMode::Alpha);
}

void ScrollView::drawOverlay(Canvas& canvas, const AffineTransform& world, std::uint8_t opacity) {
    if (!barEnabled_ || barWidth_ <= 0)
        return;
    if (barAutoHide_ && barShown_ <= 0)
        return;
    const Size view = getContentSize(), in = inner_->getContentSize();
    const Vec2 p = getInnerContainerPosition(), lo = minPosition();
    const Color4B color(barColor_, static_cast<std::uint8_t>(barOpacity_ * opacity / 255));
    // For a track of 260, a view of 300 and content of 1200, the bar is 65 long; at position -450
    // of -900 it sits halfway, at 97.5. Pulled 20 past an end it shrinks to 45, but never below
    // its own width.
    auto bar = [&](float track, float viewLen, float innerLen, float pos, float low) {
        // Length and offset along the track; pulled past an end, the bar shortens.
        float len = innerLen > 0 ? track * viewLen / innerLen : track;
        const float over = pos > 0 ? pos : (pos < low ? low - pos : 0);
        len = std::max(barWidth_, len - over);
        const float t = low < 0 ? std::clamp(pos / low, 0.0f, 1.0f) : 0.0f;
        return std::pair<float, float>(len, (track - len) * t);
    };
    // Content that fits the view gets no bar.
    if ((direction_ == Direction::VERTICAL || direction_ == Direction::BOTH) && in.height > view.height) {
        const float track = view.height - 2 * barCorner_.y;
        const auto [len, off] = bar(track, view.height, in.height, p.y, lo.y);
        // Position 0 shows the content's bottom end, so the bar rises as the position falls.
        fillRect(canvas, world,
                 Rect(view.width - barCorner_.x - barWidth_ / 2, barCorner_.y + off, barWidth_, len), color);
    }
    if ((direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH) && in.width > view.width) {
        const float track = view.width - 2 * barCorner_.x;
        const auto [len, off] = bar(track, view.width, in.width, p.x, lo.x);
        fillRect(canvas, world, Rect(barCorner_.x + off, barCorner_.y - barWidth_ / 2, len, barWidth_),
                 color);
    }
}

void ScrollView::visit(Canvas& canvas, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                       Color3B parentColor) {
    if (!isVisible())
        return;
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    const Size s = getContentSize();
    // Pushed after the visibility check, so each push has its pop. The bars are drawn after the
    // children to lie on top of them, and before the pop so that they are clipped too.
    canvas.pushClipRect(world.apply(Rect(0, 0, s.width, s.height)));
    Layout::visit(canvas, parentTransform, parentOpacity, parentColor);
    const auto opacity = static_cast<std::uint8_t>(getOpacity() * parentOpacity / 255);
    drawOverlay(canvas, world, opacity);
    canvas.popClipRect();
}

} // namespace engine
