#pragma once

#include <string>
#include <vector>

#include "engine/media/widgets/Widget.h"

namespace engine {

// A clipped window onto a larger inner container that the player drags. Children added to
// the view go into the inner container (and are found there by tag and name). The inner
// container's bottom-left corner moves between the view's ends; with bounce a drag may pull
// past an end and springs back on release, without it the drag stops at the end.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }
    // Never smaller than the view: a smaller size is widened to it.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Layout* getInnerContainer() const { return inner_; }
    // Bottom-left of the inner container in the view, clamped to the ends.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    void setContentSize(const Size& size) override;

    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertia_; }

    void setScrollBarEnabled(bool enabled) { barEnabled_ = enabled; }
    bool isScrollBarEnabled() const { return barEnabled_; }
    void setScrollBarWidth(float width) { barWidth_ = width; }
    float getScrollBarWidth() const { return barWidth_; }
    // The vertical bar sits x from the right edge and y from the top and bottom; the
    // horizontal bar y from the bottom edge and x from the left and right.
    void setScrollBarPositionFromCorner(const Vec2& offset) { barCorner_ = offset; }
    const Vec2& getScrollBarPositionFromCorner() const { return barCorner_; }
    void setScrollBarColor(const Color3B& color) { barColor_ = color; }
    const Color3B& getScrollBarColor() const { return barColor_; }
    void setScrollBarOpacity(std::uint8_t opacity) { barOpacity_ = opacity; }
    std::uint8_t getScrollBarOpacity() const { return barOpacity_; }
    // Shown only while scrolling and a moment after.
    void setScrollBarAutoHideEnabled(bool enabled) { barAutoHide_ = enabled; }
    bool isScrollBarAutoHideEnabled() const { return barAutoHide_; }

    // At once, no animation.
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 is the left (top) end, 100 the right (bottom) end.
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentVertical(float percent);
    // Glide there over the given seconds.
    void scrollToTop(float seconds);
    void scrollToBottom(float seconds);
    void scrollToLeft(float seconds);
    void scrollToRight(float seconds);
    bool isScrolling() const { return dragging_ || autoScrolling_ || bouncing_; }

    // The inner container stands in for the view's children.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <typename T> T getChildByTag(int tag) const { return static_cast<T>(getChildByTag(tag)); }
    template <typename T> T getChildByName(const std::string& name) const {
        return static_cast<T>(getChildByName(name));
    }
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const;

    void onEnter() override;
    void update(float dt) override;
    void visit(Canvas& canvas, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
               Color3B parentColor) override;

protected:
    ScrollView() = default;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    bool clipsChildren() const override { return true; }

    // The drag's own steps; page views override the release.
    virtual void handlePress(const Vec2& location);
    virtual void handleMove(const Vec2& location);
    virtual void handleRelease(const Vec2& location);
    virtual void onAutoScrollFinished() {}
    virtual void drawOverlay(Canvas& canvas, const AffineTransform& world, std::uint8_t opacity);

    // Where the inner container may rest: x in [min.x, 0], y in [min.y, 0].
    Vec2 minPosition() const;
    Vec2 clampPosition(const Vec2& p) const;
    void startAutoScroll(const Vec2& target, float seconds);
    void stopMotion();
    Vec2 along(const Vec2& v) const;
    bool dragging() const { return dragging_; }
    Vec2 releaseVelocity_; // units per second over the last moves of the drag just released
    Vec2 dragStart_;       // touch location where the drag began
    Vec2 dragStartInner_;  // inner position then

private:
    void moveBy(const Vec2& delta, bool resist);
    void showBars();
    void fillRect(Canvas& canvas, const AffineTransform& world, const Rect& r, const Color4B& color);

    Layout* inner_ = nullptr; // a child
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false;
    bool inertia_ = true;

    bool pressed_ = false;
    bool dragging_ = false;
    Vec2 lastTouch_;
    Widget* childTouch_ = nullptr;               // a child widget whose touch we may take over
    std::vector<std::pair<float, Vec2>> recent_; // (time, delta) of the last moves
    float clock_ = 0;
    Vec2 velocity_;

    bool autoScrolling_ = false;
    Vec2 autoFrom_, autoTo_;
    float autoTime_ = 0, autoElapsed_ = 0;
    bool bouncing_ = false;

    bool barEnabled_ = true;
    float barWidth_ = 4;
    Vec2 barCorner_{20, 20};
    Color3B barColor_{52, 65, 87};
    std::uint8_t barOpacity_ = 100;
    bool barAutoHide_ = true;
    float barShown_ = 0; // seconds the bars stay shown
};

} // namespace engine
