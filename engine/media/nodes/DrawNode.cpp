/*
 * Turns shape calls into coloured triangles that stay in node space until cleared. Each shape
 * appends to one shared vertex list and one index list, round parts as fans whose side count grows
 * with the radius, and later shapes come after earlier ones in the lists. Drawing copies the
 * vertices, transformed and tinted, into a scratch buffer and hands it over with the unchanged
 * indices in a single canvas call. Indices are positions in the vertex list, so the two lists must
 * grow and be emptied together.
 */
#include "engine/media/nodes/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Enough sides that a circle of this radius looks round at one design unit per pixel.
int segmentsFor(float radius, float sweep) {
    // A radius of 20 gives 30 sides, a radius of 2 is raised to 8, and from 64 up the count stays
    // at 96.
    const int full = std::clamp(static_cast<int>(std::ceil(radius * 1.5f)), 8, 96);
    return std::max(2, static_cast<int>(std::ceil(full * sweep / (2 * kPi))));
}
} // namespace

DrawNode* DrawNode::create() {
    auto* n = new DrawNode();
    n->init();
    n->autorelease();
    return n;
}

int DrawNode::addPoint(const Vec2& p, const Color4B& c) {
    vertices_.push_back({p, c});
    return static_cast<int>(vertices_.size()) - 1;
}

void DrawNode::addTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

// Adds a slice of a disc with angles in radians. Each step reuses the previous rim point, so n
// triangles need n + 2 vertices; a full turn ends on a second vertex at the starting position.
void DrawNode::addFan(const Vec2& center, float radius, float from, float to, const Color4B& c) {
    const int n = segmentsFor(radius, to - from);
    const int mid = addPoint(center, c);
    int prev = addPoint(center + Vec2(std::cos(from), std::sin(from)) * radius, c);
    for (int i = 1; i <= n; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / n;
        const int cur = addPoint(center + Vec2(std::cos(a), std::sin(a)) * radius, c);
        addTriangle(mid, prev, cur);
        prev = cur;
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0)
        return;
    const Color4B c = color.toColor4B();
    const Vec2 d = to - from;
    const float len = d.length();
    // A segment without length has no direction to divide by, so it becomes the full disc its two
    // caps would form.
    if (len <= 0) {
        drawDot(from, radius, color);
        return;
    }
    // The left-hand normal, scaled to the radius. From (0,0) to (10,0) with radius 2 it is (0,2),
    // so the body spans y from -2 to 2.
    const Vec2 n = Vec2(-d.y, d.x) / len * radius;
    const int a = addPoint(from + n, c), b = addPoint(from - n, c), e = addPoint(to - n, c),
              f = addPoint(to + n, c);
    addTriangle(a, b, e);
    addTriangle(a, e, f);
    const float angle = std::atan2(n.y, n.x);
    addFan(from, radius, angle, angle + kPi, c); // the cap behind the start
    // Ending at the normal's angle sweeps this half disc through the direction of travel, so it
    // meets the body only along its end edge.
    addFan(to, radius, angle - kPi, angle, c);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    const Color4B c = color.toColor4B();
    const Vec2 d = to - from;
    const float len = d.length();
    if (len <= 0)
        return;
    // Half a unit to each side makes the width one in node space, so the node's scale widens the
    // line too. The ends are square.
    const Vec2 n = Vec2(-d.y, d.x) / len * 0.5f;
    const int a = addPoint(from + n, c), b = addPoint(from - n, c), e = addPoint(to - n, c),
              f = addPoint(to + n, c);
    addTriangle(a, b, e);
    addTriangle(a, e, f);
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    if (radius <= 0)
        return;
    addFan(pos, radius, 0, 2 * kPi, color.toColor4B());
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!verts || count < 3)
        return;
    if (fillColor.a > 0) {
        const Color4B c = fillColor.toColor4B();
        // The polygon's vertices are stored in a row, so first + i addresses corner i. Four
        // corners give the triangles 0,1,2 and 0,2,3.
        const int first = addPoint(verts[0], c);
        for (int i = 1; i < count; ++i)
            addPoint(verts[i], c);
        for (int i = 1; i + 1 < count; ++i)
            addTriangle(first, first + i, first + i + 1);
    }
    // The border goes in after the fill and so lies over it. The modulo closes the outline, and
    // the round segment ends fill the corners.
    if (borderWidth > 0 && borderColor.a > 0)
        for (int i = 0; i < count; ++i)
            drawSegment(verts[i], verts[(i + 1) % count], borderWidth / 2, borderColor);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 v[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawPolygon(v, 4, color, 0, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 v[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    for (int i = 0; i < 4; ++i)
        drawLine(v[i], v[(i + 1) % 4], color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float lineWidth, const Color4F& color) {
    if (radius <= 0 || lineWidth <= 0)
        return;
    const Color4B c = color.toColor4B();
    const int n = segmentsFor(radius, 2 * kPi);
    // Half the line lies on each side of the radius: radius 10 with width 4 runs from 8 to 12. A
    // line wider than the diameter holds the inner edge at 0 and gives a solid disc.
    const float inner = std::max(0.0f, radius - lineWidth / 2), outer = radius + lineWidth / 2;
    int prevIn = -1, prevOut = -1;
    // Running up to and including n repeats the first angle, which closes the ring.
    for (int i = 0; i <= n; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / n;
        const Vec2 dir(std::cos(a), std::sin(a));
        const int in = addPoint(center + dir * inner, c), out = addPoint(center + dir * outer, c);
        if (i > 0) {
            addTriangle(prevIn, prevOut, out);
            addTriangle(prevIn, out, in);
        }
        prevIn = in;
        prevOut = out;
    }
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    const Color4B col = color.toColor4B();
    // These calls may be evaluated in any order; each index still belongs to its own corner, so
    // only the storage order can differ.
    addTriangle(addPoint(a, col), addPoint(b, col), addPoint(c, col));
}

Rect DrawNode::getBounds() const {
    if (vertices_.empty())
        return Rect::ZERO;
    Vec2 lo = vertices_.front().pos, hi = lo;
    for (const Point& p : vertices_) {
        lo = Vec2(std::min(lo.x, p.pos.x), std::min(lo.y, p.pos.y));
        hi = Vec2(std::max(hi.x, p.pos.x), std::max(hi.y, p.pos.y));
    }
    return Rect(lo, Size(hi.x - lo.x, hi.y - lo.y));
}

void DrawNode::clear() {
    vertices_.clear();
    indices_.clear();
}

void DrawNode::draw(Canvas& canvas, const AffineTransform& world, std::uint8_t displayedOpacity,
                    Color3B displayedColor) {
    if (indices_.empty() || displayedOpacity == 0)
        return;
    scratch_.resize(vertices_.size());
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const Point& p = vertices_[i];
        Vertex& v = scratch_[i];
        v.pos = world.apply(p.pos);
        // Integer products are scaled back by 255 and cut off: 200 tinted by 128 gives 100, while
        // a tint of 255 leaves the value as it is.
        v.color = Color4B(static_cast<std::uint8_t>(p.color.r * displayedColor.r / 255),
                          static_cast<std::uint8_t>(p.color.g * displayedColor.g / 255),
                          static_cast<std::uint8_t>(p.color.b * displayedColor.b / 255),
                          static_cast<std::uint8_t>(p.color.a * displayedOpacity / 255));
    }
    canvas.drawTriangles(nullptr, scratch_.data(), static_cast<int>(scratch_.size()), indices_.data(),
                         static_cast<int>(indices_.size()), blend_);
}

} // namespace engine
