/*
 * Builds full-screen containers and rectangles filled with one colour. The create functions run
 * the matching init, delete the object and return null if it fails, and otherwise leave it to the
 * release pool. A colour layer stores its fill as the node's colour and opacity and its extent as
 * the content size, so draw() follows later changes to either.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace engine {

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return Node::init();
}

LayerColor::LayerColor() = default;

LayerColor* LayerColor::create() {
    auto* layer = new LayerColor();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() {
    // Opacity 0 means draw() returns early until an opacity is set.
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size visible = Director::getInstance()->getVisibleSize();
    return initWithColor(color, visible.width, visible.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified name matters: a plain init() would reach LayerColor::init(), which calls back
    // into this method without end.
    if (!Layer::init()) {
        return false;
    }
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must follow Layer::init(), which sets the visible size and would overwrite this one.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, getContentSize().height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(Canvas& canvas, const AffineTransform& world, std::uint8_t displayedOpacity,
                      Color3B displayedColor) {
    const Size size = getContentSize();
    if (displayedOpacity == 0 || size.width <= 0.0f || size.height <= 0.0f) {
        return;
    }
    const Color4B color(displayedColor, displayedOpacity);
    // Corners run from bottom left through bottom right and top right to top left. For 200 x 100
    // they are (0, 0), (200, 0), (200, 100) and (0, 100) before the transform, and the two
    // triangles share the diagonal from corner 0 to corner 2.
    const Vertex vertices[4] = {
        {world.apply(Vec2(0.0f, 0.0f)), color, Vec2(0.0f, 1.0f)},
        {world.apply(Vec2(size.width, 0.0f)), color, Vec2(1.0f, 1.0f)},
        {world.apply(Vec2(size.width, size.height)), color, Vec2(1.0f, 0.0f)},
        {world.apply(Vec2(0.0f, size.height)), color, Vec2(0.0f, 0.0f)},
    };
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    canvas.drawTriangles(nullptr, vertices, 4, indices, 6, blend_);
}

} // namespace engine
