#pragma once

#include "engine/core/Canvas.h"
#include "engine/core/Node.h"

namespace engine {

// A full-screen container: content size is the visible size, bottom-left at the position,
// scaled and rotated about its centre.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer();
};

// A layer filled with one colour (colour and opacity from the RGBA given).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Canvas& canvas, const AffineTransform& world, std::uint8_t displayedOpacity,
              Color3B displayedColor) override;

protected:
    LayerColor();

private:
    BlendMode blend_ = BlendMode::Alpha;
};

} // namespace engine
