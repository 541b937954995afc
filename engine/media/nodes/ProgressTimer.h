#pragma once

#include "engine/core/Node.h"
#include "engine/media/Sprite.h"

namespace engine {

// Shows part of a sprite as a bar. The sprite is drawn in this node's space (its own
// position and anchor are ignored); its colour and opacity tint the bar, as do the node's.
class ProgressTimer : public Node {
public:
    enum class Type { BAR };

    // Null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // 0..100, clamped.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // Where the bar grows from, in 0..1 of the sprite's size: (0, 0) is the bottom-left.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // Per axis, 1 lets the percentage shrink the bar along it, 0 keeps it whole.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return rate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    // The shown part of the content box, in node space.
    Rect getVisibleRect() const;

    void onEnter() override;
    void onExit() override;
    void draw(Canvas& canvas, const AffineTransform& world, std::uint8_t displayedOpacity,
              Color3B displayedColor) override;

protected:
    ProgressTimer() = default;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::BAR;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    bool reverse_ = false;
};

} // namespace engine
