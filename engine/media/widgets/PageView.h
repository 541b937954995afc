#pragma once

#include <functional>
#include <vector>

#include "engine/media/widgets/ScrollView.h"

namespace engine {

// Pages the size of the view side by side; a swipe turns to the next or previous page and
// a short drag springs back. Every settle after a swipe or scrollToPage sends TURNING.
class PageView : public ScrollView {
public:
    enum class EventType { TURNING };
    using Callback = std::function<void(Ref*, EventType)>;

    static PageView* create();
    bool init() override;

    // The page takes the view's size.
    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    const std::vector<Widget*>& getItems() const { return pages_; }
    Widget* getItem(int index) const;
    int getPageCount() const { return static_cast<int>(pages_.size()); }

    // Indices are clamped to the pages.
    void scrollToPage(int index);
    void scrollToPage(int index, float seconds);
    // At once, no event.
    void setCurrentPageIndex(int index);
    int getCurrentPageIndex() const { return current_; }

    void addEventListener(Callback callback) { callback_ = std::move(callback); }

    void setIndicatorEnabled(bool enabled) { indicator_ = enabled; }
    bool getIndicatorEnabled() const { return indicator_; }
    // The middle of the dot row, as a fraction of the view.
    void setIndicatorPositionAsAnchorPoint(const Vec2& anchor) { indicatorAnchor_ = anchor; }
    const Vec2& getIndicatorPositionAsAnchorPoint() const { return indicatorAnchor_; }
    // The gap between neighbouring dots' edges.
    void setIndicatorSpaceBetweenIndexNodes(float space) { indicatorSpace_ = space; }
    float getIndicatorSpaceBetweenIndexNodes() const { return indicatorSpace_; }
    void setIndicatorSelectedIndexColor(const Color3B& color) { selectedColor_ = color; }
    const Color3B& getIndicatorSelectedIndexColor() const { return selectedColor_; }
    void setIndicatorIndexNodesColor(const Color3B& color) { dotColor_ = color; }
    const Color3B& getIndicatorIndexNodesColor() const { return dotColor_; }
    void setIndicatorIndexNodesScale(float scale) { dotScale_ = scale; }
    float getIndicatorIndexNodesScale() const { return dotScale_; }
    // Centre of dot i in the view's space.
    Vec2 indicatorDotCentre(int index) const;
    float indicatorDotRadius() const;

    void setContentSize(const Size& size) override;

protected:
    PageView() = default;
    void handleRelease(const Vec2& location) override;
    void onAutoScrollFinished() override;
    void drawOverlay(Canvas& canvas, const AffineTransform& world, std::uint8_t opacity) override;

private:
    void layoutPages();

    std::vector<Widget*> pages_; // children of the inner container
    int current_ = 0;
    Callback callback_;
    bool turning_ = false;
    bool indicator_ = false;
    Vec2 indicatorAnchor_{0.5f, 0.1f};
    float indicatorSpace_ = 15;
    Color3B selectedColor_{100, 100, 255};
    Color3B dotColor_ = Color3B::WHITE;
    float dotScale_ = 1.0f;
};

} // namespace engine
