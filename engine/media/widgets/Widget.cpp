/*
 * Gives scene nodes touch handling and a pressed state. Entering the scene registers a listener
 * whose calls land in the virtual onTouch methods. An accepted touch is tracked until it ends, and
 * each step is also passed to the nearest widget above through interceptTouchEvent. That ancestor
 * may answer with cancelTouchFromParent, after which this widget sends no click but still forwards
 * the touch. Layout is a widget with a different default anchor.
 */
#include "engine/media/widgets/Widget.h"

namespace engine {

Widget* Widget::create() {
    auto* w = new Widget();
    w->init();
    w->autorelease();
    return w;
}

bool Widget::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Widget::setTouchEnabled(bool enabled) {
    // The flag is kept even when there is no listener yet; addListener applies it later.
    touchEnabled_ = enabled;
    if (listener_)
        listener_->setEnabled(enabled);
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled)
        setHighlighted(false);
    // Told even when the highlight did not change, since the enabled state itself may have.
    onPressStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_)
        listener_->setSwallowTouches(swallow);
}

void Widget::setHighlighted(bool highlighted) {
    // Moves call this repeatedly, so onPressStateChanged runs only on a real change.
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    onPressStateChanged();
}

void Widget::onEnter() {
    Node::onEnter();
    addListener();
}

void Widget::onExit() {
    // The dispatcher drops scene-graph listeners of nodes that leave; forget ours.
    listener_ = nullptr;
    // Whatever still arrives for a touch in progress is then ignored by the handlers.
    tracking_ = false;
    setHighlighted(false);
    Node::onExit();
}

void Widget::addListener() {
    // A listener that is still registered is kept, so a touch is not delivered twice.
    if (listener_ && listener_->isRegistered())
        return;
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow_);
    l->setEnabled(touchEnabled_);
    // The lambdas hold a plain pointer to this widget, which relies on the listener being dropped
    // when the widget leaves the scene. They call virtual methods, so a subclass such as
    // ScrollView gets the touch in its own handlers.
    l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    listener_ = l;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
}

bool Widget::canTakeTouches() const {
    if (!touchEnabled_ || !enabled_ || !isRunning())
        return false;
    // A hidden ancestor hides this widget as well, so the whole chain is checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

// Keeps a button that has been scrolled out of a view's window from being pressed through the area
// around it. Ancestors that are not widgets or do not clip are skipped.
bool Widget::isClippingParentContaining(const Vec2& worldPoint) const {
    for (const Node* n = getParent(); n; n = n->getParent()) {
        const auto* w = dynamic_cast<const Widget*>(n);
        if (!w || !w->clipsChildren())
            continue;
        const Vec2 local = w->convertToNodeSpace(worldPoint);
        const Size s = w->getContentSize();
        if (!Rect(0, 0, s.width, s.height).containsPoint(local))
            return false;
    }
    return true;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Tested in the widget's own space, so its rotation and scale are taken into account.
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(local) && isClippingParentContaining(worldPoint);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!canTakeTouches() || !hitTest(touch->getLocation()))
        return false;
    tracking_ = true;
    cancelled_ = false;
    setHighlighted(true);
    // The callback may remove this widget from the scene; the reference keeps it alive until the
    // method returns.
    RefPtr<Widget> keep(this);
    if (touchCallback_)
        touchCallback_(this, TouchEventType::BEGAN);
    propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_)
        return;
    RefPtr<Widget> keep(this);
    // Sliding off the widget drops the highlight and sliding back restores it, until a parent has
    // taken the touch.
    if (!cancelled_)
        setHighlighted(hitTest(touch->getLocation()));
    // The parent hears of the move first, because it may take the touch over; the callback then
    // gets CANCELED instead of this MOVED.
    propagateTouchEvent(TouchEventType::MOVED, this, touch);
    if (!cancelled_ && touchCallback_)
        touchCallback_(this, TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_)
        return;
    // With tracking off, a cancelTouchFromParent during the forwarding below has no effect, so the
    // outcome is reported once.
    tracking_ = false;
    RefPtr<Widget> keep(this);
    propagateTouchEvent(TouchEventType::ENDED, this, touch);
    if (cancelled_)
        return; // the parent took the touch and has told us already
    // The highlight tells whether the finger was last over the widget. enabled_ is checked as
    // well, because the widget may have been disabled during the touch and highlighted again by a
    // later move.
    const bool inside = highlighted_ && enabled_;
    setHighlighted(false);
    if (inside) {
        if (touchCallback_)
            touchCallback_(this, TouchEventType::ENDED);
        if (clickCallback_)
            clickCallback_(this);
    } else if (touchCallback_) {
        touchCallback_(this, TouchEventType::CANCELED);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (!tracking_)
        return;
    tracking_ = false;
    RefPtr<Widget> keep(this);
    setHighlighted(false);
    propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    // If a parent took the touch earlier, CANCELED has been sent already.
    if (!cancelled_ && touchCallback_)
        touchCallback_(this, TouchEventType::CANCELED);
}

// tracking_ stays on, so later moves and the release still reach the parent, which needs them to
// go on dragging. A second call during the same touch does nothing.
void Widget::cancelTouchFromParent() {
    if (!tracking_ || cancelled_)
        return;
    cancelled_ = true;
    setHighlighted(false);
    if (touchCallback_)
        touchCallback_(this, TouchEventType::CANCELED);
}

// The default hands the event on with its original sender, so a plain layout between a button and
// a scroll view does not block it.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    propagateTouchEvent(type, sender, touch);
}

void Widget::propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) {
            w->interceptTouchEvent(type, sender, touch);
            // Stops at the first widget found; whether the event climbs further is up to that
            // widget.
            return;
        }
}

Layout* Layout::create() {
    auto* l = new Layout();
    l->init();
    l->autorelease();
    return l;
}

bool Layout::init() {
    if (!Widget::init())
        return false;
    // Replaces the middle anchor set by Widget::init, so it has to come after it.
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

} // namespace engine
