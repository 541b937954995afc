/*
 * Draws a sprite as a progress bar by cutting its triangles, not by scaling it. draw() takes the
 * shown part of the content box from getVisibleRect(), wraps the target canvas in a RectCutCanvas
 * and lets the sprite draw into that wrapper, which clips each triangle and passes on what is
 * left. The sprite is held by reference and not added as a child, so enter, exit, colour and
 * opacity are handed to it by hand.
 */
#include "engine/media/nodes/ProgressTimer.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Passes the sprite's triangles on, cut to an axis-aligned rectangle of node space, so
// rotated, trimmed and atlas frames are cut where they are drawn.
class RectCutCanvas final : public Canvas {
public:
    // The inverse of world leads drawn vertices back to node space, so world must be the transform
    // that is also given to the sprite's draw(). The target canvas is kept by reference and must
    // outlive this object.
    RectCutCanvas(Canvas& out, const AffineTransform& world, const Rect& keep)
        : out_(out), toNode_(world.inverted()), keep_(keep) {}

    void drawTriangles(const Texture* texture, const Vertex* vertices, int count, const int* indices,
                       int indexCount, BlendMode blend) override {
        result_.clear();
        resultIdx_.clear();
        // An incomplete last triangle is dropped: 8 indices give n = 6.
        const int n = indices && indexCount > 0 ? indexCount - indexCount % 3 : count - count % 3;
        for (int t = 0; t < n; t += 3) {
            std::vector<Corner> poly;
            for (int k = 0; k < 3; ++k) {
                const int i = indices && indexCount > 0 ? indices[t + k] : t + k;
                // One index out of range abandons the whole call, as nothing is sent on before the
                // loop ends.
                if (i < 0 || i >= count)
                    return;
                poly.push_back({toNode_.apply(vertices[i].pos), vertices[i]});
            }
            // Four passes, one per edge of keep_. Distances are measured in node space, while the
            // vertex that is sent on keeps its drawn position.
            cut(poly, [&](const Corner& c) { return c.local.x - keep_.getMinX(); });
            cut(poly, [&](const Corner& c) { return keep_.getMaxX() - c.local.x; });
            cut(poly, [&](const Corner& c) { return c.local.y - keep_.getMinY(); });
            cut(poly, [&](const Corner& c) { return keep_.getMaxY() - c.local.y; });
            if (poly.size() < 3)
                continue;
            const int base = static_cast<int>(result_.size());
            for (const Corner& c : poly)
                result_.push_back(c.v);
            // The cut triangle is still convex, so a fan from its first corner covers it: five
            // corners give (0,1,2), (0,2,3) and (0,3,4), each shifted by base.
            for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
                resultIdx_.push_back(base);
                resultIdx_.push_back(base + static_cast<int>(k));
                resultIdx_.push_back(base + static_cast<int>(k) + 1);
            }
        }
        if (!resultIdx_.empty())
            out_.drawTriangles(texture, result_.data(), static_cast<int>(result_.size()), resultIdx_.data(),
                               static_cast<int>(resultIdx_.size()), blend);
    }
    Size viewportSize() const override { return out_.viewportSize(); }

private:
    struct Corner {
        Vec2 local;
        Vertex v;
    };

    // Sutherland-Hodgman against one edge; inside where the distance is not negative.
    template <typename Dist> static void cut(std::vector<Corner>& poly, Dist dist) {
        if (poly.empty())
            return;
        std::vector<Corner> next;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Corner& a = poly[i];
            const Corner& b = poly[(i + 1) % poly.size()];
            const float da = dist(a), db = dist(b);
            if (da >= 0)
                next.push_back(a);
            // The edge is crossed only when the signs differ, so da - db cannot be zero. With da =
            // 3 and db = -1, t is 0.75, three quarters of the way from a to b.
            if ((da >= 0) != (db >= 0)) {
                const float t = da / (da - db);
                auto mix = [t](float x, float y) { return x + (y - x) * t; };
                auto mixByte = [t](std::uint8_t x, std::uint8_t y) {
                    // The cast truncates, so the added half rounds to the nearest value.
                    return static_cast<std::uint8_t>(x + (static_cast<float>(y) - x) * t + 0.5f);
                };
                Corner c;
                c.local = Vec2(mix(a.local.x, b.local.x), mix(a.local.y, b.local.y));
                c.v.pos = Vec2(mix(a.v.pos.x, b.v.pos.x), mix(a.v.pos.y, b.v.pos.y));
                c.v.uv = Vec2(mix(a.v.uv.x, b.v.uv.x), mix(a.v.uv.y, b.v.uv.y));
                c.v.color = Color4B(mixByte(a.v.color.r, b.v.color.r), mixByte(a.v.color.g, b.v.color.g),
                                    mixByte(a.v.color.b, b.v.color.b), mixByte(a.v.color.a, b.v.color.a));
                next.push_back(c);
            }
        }
        poly.swap(next);
    }

    Canvas& out_;
    AffineTransform toNode_;
    Rect keep_;
    std::vector<Vertex> result_;
    std::vector<int> resultIdx_;
};

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite)
        return nullptr;
    auto* p = new ProgressTimer();
    p->init();
    p->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    p->setSprite(sprite);
    p->autorelease();
    return p;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // getVisibleRect() scales by this size; without a sprite it is zero and the rectangle is
    // empty.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    rate_ = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

Rect ProgressTimer::getVisibleRect() const {
    const float alpha = (reverse_ ? 100.0f - percentage_ : percentage_) / 100.0f;
    // Per axis the shown share, grown around the midpoint.
    const Vec2 share(1 - rate_.x + rate_.x * alpha, 1 - rate_.y + rate_.y * alpha);
    // What is not shown is split by the midpoint. At 25 % with rate (1, 0), midpoint (0.5, 0.5)
    // and a 200 x 40 box, share is (0.25, 1) and min is (0.375, 0), so the result starts at x = 75
    // and is 50 wide and 40 high.
    const Vec2 min(midpoint_.x * (1 - share.x), midpoint_.y * (1 - share.y));
    const Size s = getContentSize();
    return Rect(min.x * s.width, min.y * s.height, share.x * s.width, share.y * s.height);
}

void ProgressTimer::onEnter() {
    Node::onEnter();
    if (sprite_)
        sprite_->onEnter();
}

void ProgressTimer::onExit() {
    // A sprite set after this node was entered may not be running, so it is asked first.
    if (sprite_ && sprite_->isRunning())
        sprite_->onExit();
    Node::onExit();
}

void ProgressTimer::draw(Canvas& canvas, const AffineTransform& world, std::uint8_t displayedOpacity,
                         Color3B displayedColor) {
    if (!sprite_ || displayedOpacity == 0)
        return;
    const Rect keep = getVisibleRect();
    if (keep.size.width <= 0 || keep.size.height <= 0)
        return;
    const Color3B own = sprite_->getColor();
    // Products are computed as int, so they don't overflow a byte: 200 tinted by 128 gives 25600 /
    // 255 = 100.
    const Color3B color(static_cast<std::uint8_t>(own.r * displayedColor.r / 255),
                        static_cast<std::uint8_t>(own.g * displayedColor.g / 255),
                        static_cast<std::uint8_t>(own.b * displayedColor.b / 255));
    const auto opacity = static_cast<std::uint8_t>(sprite_->getOpacity() * displayedOpacity / 255);
    RectCutCanvas cutter(canvas, world, keep);
    sprite_->draw(cutter, world, opacity, color);
}

} // namespace engine
