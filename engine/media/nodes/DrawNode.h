#pragma once

#include <vector>

#include "engine/core/Canvas.h"
#include "engine/core/Node.h"

namespace engine {

// Solid shapes in node space, kept as triangles until clear(). Colours are straight
// (not premultiplied) RGBA; the node's displayed opacity and colour tint them.
class DrawNode : public Node {
public:
    static DrawNode* create();

    // A thick line with round ends: every point within radius of the segment.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A line one unit wide.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    // A convex polygon (filled as a fan); the border is centred on the edges.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPolygon(const Vec2* verts, int count, const Color4F& color) {
        drawPolygon(verts, count, color, 0, color);
    }
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float lineWidth, const Color4F& color);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void clear();

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }
    bool empty() const { return vertices_.empty(); }
    // The box around everything drawn, in node space (zero when empty).
    Rect getBounds() const;

    void draw(Canvas& canvas, const AffineTransform& world, std::uint8_t displayedOpacity,
              Color3B displayedColor) override;

protected:
    DrawNode() = default;

private:
    struct Point {
        Vec2 pos;
        Color4B color;
    };
    int addPoint(const Vec2& p, const Color4B& c);
    void addTriangle(int a, int b, int c);
    void addFan(const Vec2& center, float radius, float from, float to, const Color4B& c);

    std::vector<Point> vertices_;
    std::vector<int> indices_;
    std::vector<Vertex> scratch_;
    BlendMode blend_ = BlendMode::Alpha;
};

} // namespace engine
