#pragma once

#include <functional>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Node.h"

namespace engine {

// A node that takes touches on its content box. A touch that begins on it is claimed (and
// swallowed); the widget hears its moves and its end. Parent widgets hear them too, so a
// scroll view can take over a drag that began on a button inside it.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL, PLIST };
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget takes no touches and shows its disabled look where it has one.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    bool isHighlighted() const { return highlighted_; }

    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    // Runs when a touch that began on the widget ends on it.
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    // A point in world (design) space on the content box, and not cut off by a clipping parent.
    virtual bool hitTest(const Vec2& worldPoint) const;
    bool isClippingParentContaining(const Vec2& worldPoint) const;

    void onEnter() override;
    void onExit() override;

    // A parent took the touch over: no action for it, but its moves still go up.
    void cancelTouchFromParent();

protected:
    Widget() = default;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onPressStateChanged() {}
    void setHighlighted(bool highlighted);

    // A child widget's touch passing up; a scroll view overrides it to take over drags.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    void propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // True when drags on children should scroll this widget instead.
    virtual bool clipsChildren() const { return false; }

    // Whether this widget's own listener should take touches at all.
    bool canTakeTouches() const;

private:
    void addListener();

    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool swallow_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool cancelled_ = false;                         // a parent took the touch over; moves still go up to it
    EventListenerTouchOneByOne* listener_ = nullptr; // owned by the dispatcher while registered
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
};

// A plain transparent container widget (pages, groups).
class Layout : public Widget {
public:
    static Layout* create();
    bool init() override;

protected:
    Layout() = default;
};

} // namespace engine
