/*
 * Keeps an ordered row of pages inside the scroll view's inner container and moves that container
 * so one page fills the view. Size changes, insertions and removals go through layoutPages, which
 * rebuilds the row around the index in current_. A release or a scrollToPage call picks a page and
 * starts a glide, and the end of the glide reaches the listener through onAutoScrollFinished. The
 * dots are drawn over the pages from the same index.
 */
#include "engine/media/widgets/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Canvas.h"

namespace engine {

namespace {
constexpr float kTurnShare = 0.15f;   // of the page width dragged to turn
constexpr float kFlickSpeed = 600.0f; // units per second
constexpr float kTurnSeconds = 0.3f;
constexpr float kDotRadius = 6.0f;
constexpr float kRing = 2.5f;
constexpr float kPi = 3.14159265358979f;
} // namespace

PageView* PageView::create() {
    auto* v = new PageView();
    v->init();
    v->autorelease();
    return v;
}

bool PageView::init() {
    if (!ScrollView::init())
        return false;
    setDirection(Direction::HORIZONTAL);
    setInertiaScrollEnabled(false);
    setBounceEnabled(true);
    setScrollBarEnabled(false);
    return true;
}

void PageView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    layoutPages();
}

void PageView::layoutPages() {
    // A size can be set before the inner container exists.
    if (!getInnerContainer())
        return;
    const Size view = getContentSize();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        pages_[i]->setContentSize(view);
        pages_[i]->setPosition(view.width * static_cast<float>(i), 0);
    }
    // With three pages in a view 300 wide, the pages sit at 0, 300 and 600 and the container is
    // 900 wide. With no pages it keeps one view's width.
    setInnerContainerSize(
        Size(view.width * static_cast<float>(std::max<std::size_t>(1, pages_.size())), view.height));
    // The inner max keeps the upper bound at 0 when there are no pages; std::clamp is undefined
    // for an upper bound of -1.
    current_ = std::clamp(current_, 0, std::max(0, getPageCount() - 1));
    // Must follow the resize, because the position is clamped to the ends that the container's
    // size gives.
    setInnerContainerPosition(Vec2(-view.width * static_cast<float>(current_), 0));
}

void PageView::addPage(Widget* page) {
    insertPage(page, getPageCount());
}

void PageView::insertPage(Widget* page, int index) {
    if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end())
        return;
    // An index equal to the count appends.
    index = std::clamp(index, 0, getPageCount());
    ScrollView::addChild(page);
    pages_.insert(pages_.begin() + index, page);
    layoutPages();
}

void PageView::removePage(Widget* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end())
        return;
    // The entry goes first, so pages_ holds no pointer to a page that removeChild may release.
    pages_.erase(it);
    ScrollView::removeChild(page);
    layoutPages();
}

void PageView::removePageAtIndex(int index) {
    if (Widget* page = getItem(index))
        removePage(page);
}

void PageView::removeAllPages() {
    for (Widget* page : pages_)
        ScrollView::removeChild(page);
    pages_.clear();
    current_ = 0;
    layoutPages();
}

Widget* PageView::getItem(int index) const {
    return index >= 0 && index < getPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

void PageView::scrollToPage(int index) {
    scrollToPage(index, kTurnSeconds);
}

void PageView::scrollToPage(int index, float seconds) {
    if (pages_.empty())
        return;
    // Changes as the glide starts, so getCurrentPageIndex already names the target while the pages
    // still move.
    current_ = std::clamp(index, 0, getPageCount() - 1);
    turning_ = true;
    startAutoScroll(Vec2(-getContentSize().width * static_cast<float>(current_), 0), seconds);
}

void PageView::setCurrentPageIndex(int index) {
    if (pages_.empty())
        return;
    stopMotion();
    current_ = std::clamp(index, 0, getPageCount() - 1);
    setInnerContainerPosition(Vec2(-getContentSize().width * static_cast<float>(current_), 0));
}

void PageView::handleRelease(const Vec2& location) {
    // Read before the base call, which may end the drag.
    const bool dragged = dragging();
    ScrollView::handleRelease(location);
    if (pages_.empty())
        return;
    const float width = getContentSize().width;
    int target = current_;
    if (dragged && width > 0) {
        // How far the pages moved from where the current one rests; left is towards the next.
        const float offset = getInnerContainerPosition().x + width * static_cast<float>(current_);
        // A quick flick turns the page even when it moved only a little.
        const float vx = releaseVelocity_.x;
        // At width 400 the share is 60. Page 1 rests at -400, so a release at -470 gives offset
        // -70 and turns to page 2; at -430 the offset is -30, and only a speed below -600 turns
        // it.
        if (offset < -width * kTurnShare || (offset < 0 && vx < -kFlickSpeed))
            ++target;
        else if (offset > width * kTurnShare || (offset > 0 && vx > kFlickSpeed))
            --target;
    }
    // Runs for an unchanged target too, which brings a short drag back; a target past either end
    // is clamped there.
    scrollToPage(target);
}

void PageView::onAutoScrollFinished() {
    if (!turning_)
        return;
    // Cleared before the callback, so a scrollToPage made inside it can set the flag again for its
    // own event.
    turning_ = false;
    // The callback may drop the last other reference to this view.
    RefPtr<PageView> keep(this);
    if (callback_) {
        // A copy, since the callback may replace callback_ while it runs.
        Callback cb = callback_;
        cb(this, EventType::TURNING);
    }
}

float PageView::indicatorDotRadius() const {
    return kDotRadius * dotScale_;
}

Vec2 PageView::indicatorDotCentre(int index) const {
    const Size view = getContentSize();
    const float r = indicatorDotRadius();
    const float step = 2 * r + indicatorSpace_;
    // Three dots of radius 6 with a gap of 15 step by 27; in a view 300 wide anchored at 0.5 they
    // centre on 123, 150 and 177.
    const float first = view.width * indicatorAnchor_.x - step * static_cast<float>(getPageCount() - 1) / 2;
    return Vec2(first + step * static_cast<float>(index), view.height * indicatorAnchor_.y);
}

void PageView::drawOverlay(Canvas& canvas, const AffineTransform& world, std::uint8_t opacity) {
    ScrollView::drawOverlay(canvas, world, opacity);
    if (!indicator_ || pages_.empty())
        return;
    const float r = indicatorDotRadius();
    constexpr int kSides = 16;
    std::vector<Vertex> v;
    std::vector<int> idx;
    auto disc = [&](Vec2 centre, float radius, Color3B c) {
        const Color4B col(c, opacity);
        const int base = static_cast<int>(v.size());
        v.push_back({world.apply(centre), col, Vec2()});
        for (int k = 0; k < kSides; ++k) {
            const float a = 2 * kPi * static_cast<float>(k) / kSides;
            v.push_back({world.apply(centre + Vec2(std::cos(a), std::sin(a)) * radius), col, Vec2()});
            // Indices count from base because the discs share one vertex list; the modulo joins
            // the last rim point to the first.
            idx.insert(idx.end(), {base, base + 1 + k, base + 1 + (k + 1) % kSides});
        }
    };
    for (int i = 0; i < getPageCount(); ++i) {
        const Vec2 centre = indicatorDotCentre(i);
        if (i == current_) {
            // A ring of the other dots' colour around the current one: a dark current dot
            // stays in sight over a dark background, where it alone would vanish.
            disc(centre, r + kRing * dotScale_, dotColor_);
        }
        disc(centre, r, i == current_ ? selectedColor_ : dotColor_);
    }
    canvas.drawTriangles(nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                         static_cast<int>(idx.size()), BlendMode::Alpha);
}

} // namespace engine
