/*
 * Fits a design area into a pixel frame with one uniform scale and converts between the two. Both
 * setters end in updateScale(), and the viewport and conversions are derived from the scale it
 * stores, so new code that changes either size must call it too.
 */
#include "engine/core/View.h"

#include <algorithm>

namespace engine {

void View::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    updateScale();
}

void View::updateScale() {
    if (designSize_.width <= 0.0f || designSize_.height <= 0.0f || frameSize_.width <= 0.0f ||
        frameSize_.height <= 0.0f) {
        // Stays nonzero because convertScreenToDesign() divides by it.
        scale_ = 1.0f;
        return;
    }
    // The smaller ratio fits both axes: a 600x1024 design in a 1200x1024 frame gets min(2, 1) = 1,
    // leaving 300 pixels on either side.
    scale_ = std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
}

Size View::getVisibleSize() const {
    return designSize_;
}

Vec2 View::getVisibleOrigin() const {
    return Vec2::ZERO;
}

Rect View::getViewportRect() const {
    const float w = designSize_.width * scale_;
    const float h = designSize_.height * scale_;
    return {(frameSize_.width - w) / 2.0f, (frameSize_.height - h) / 2.0f, w, h};
}

AffineTransform View::getDesignToFrameTransform() const {
    const Rect viewport = getViewportRect();
    return {scale_, 0.0f, 0.0f, scale_, viewport.origin.x, viewport.origin.y};
}

Vec2 View::convertScreenToDesign(const Vec2& screen) const {
    const Rect viewport = getViewportRect();
    // Flipped first, because the viewport is measured from the bottom.
    const float yUp = frameSize_.height - screen.y;
    return {(screen.x - viewport.origin.x) / scale_, (yUp - viewport.origin.y) / scale_};
}

HeadlessView* HeadlessView::create(const std::string& name, float frameWidth, float frameHeight) {
    auto* view = new HeadlessView();
    view->setViewName(name);
    view->setFrameSize(frameWidth, frameHeight);
    view->autorelease();
    return view;
}

} // namespace engine
