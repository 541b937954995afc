/*
 * Renders the node's subtree into one off-screen target and the stencil into another, cuts the
 * first by the second's alpha and draws the result on the canvas. visit() drives this: it bounds
 * the stencil to limit the work, draws an inverted node's surroundings directly, then does
 * content, mask and cut in that order. The targets nest on the canvas, so each successful push
 * needs one pop on every way out. If the canvas cannot mask, composeOnCpu() combines the pixels
 * instead. The stencil is not a child, so the lifecycle overrides forward their events to it.
 */
#include "engine/media/nodes/ClippingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/media/Image.h"
#include "engine/media/SdlCanvas.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/media/detail/MediaLog.h"
#include "engine/media/nodes/DrawNode.h"

namespace engine {

using media_detail::logLine;

namespace {

// Texture v runs against y: the bottom corners take v = 1 and the top ones v = 0.
void fullQuad(float w, float h, Vertex (&v)[4], const Color4B& color) {
    v[0] = {Vec2(0, 0), color, Vec2(0, 1)};
    v[1] = {Vec2(w, 0), color, Vec2(1, 1)};
    v[2] = {Vec2(0, h), color, Vec2(0, 0)};
    v[3] = {Vec2(w, h), color, Vec2(1, 0)};
}
// Two triangles sharing the edge 1-2, for corners ordered bottom-left, bottom-right, top-left,
// top-right.
constexpr int kQuad[6] = {0, 1, 2, 1, 3, 2};

// Everything about the stencil subtree that changes its picture, to know when to redo the cut.
void describe(const Node* node, const AffineTransform& world, std::vector<float>& out) {
    // A hidden node adds nothing and hides its children too, so toggling visibility changes the
    // key's length.
    if (!node->isVisible())
        return;
    const AffineTransform t = world * node->getNodeToParentTransform();
    out.insert(out.end(), {t.a, t.b, t.c, t.d, t.tx, t.ty, static_cast<float>(node->getOpacity()),
                           node->getContentSize().width, node->getContentSize().height});
    if (const auto* s = dynamic_cast<const Sprite*>(node)) {
        const Rect& r = s->getTextureRect();
        // Only the low 24 bits of the texture's address go in, as many as a float holds exactly.
        out.insert(out.end(),
                   {r.origin.x, r.origin.y, r.size.width, r.size.height,
                    static_cast<float>(reinterpret_cast<std::uintptr_t>(s->getTexture()) & 0xffffff)});
    }
    for (const Node* c : node->getChildren())
        describe(c, t, out);
}

} // namespace

// Defined here, where Texture is a complete type; the header only forward-declares it.
ClippingNode::~ClippingNode() = default;

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* n = new ClippingNode();
    n->init();
    n->setStencil(stencil);
    n->autorelease();
    return n;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_.get() == stencil)
        return;
    // The old stencil must leave while stencil_ still holds it, since the assignment below drops
    // that reference.
    if (stencil_ && stencil_->isRunning())
        stencil_->onExit();
    stencil_ = stencil;
    // A different stencil could yield the same numbers, so the key cannot be trusted across a
    // swap.
    cutKey_.clear();
    if (stencil_ && isRunning())
        stencil_->onEnter();
}

// The stencil is no child, but its actions should run while the node is shown.
void ClippingNode::onEnter() {
    Node::onEnter();
    // setStencil() may already have started it; the check keeps onEnter() from running twice.
    if (stencil_ && !stencil_->isRunning())
        stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_)
        stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_)
        stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    // The stencil leaves before the node itself, the reverse of onEnter().
    if (stencil_ && stencil_->isRunning())
        stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_)
        stencil_->cleanup();
    Node::cleanup();
}

// Keeps both targets at the viewport's size, reusing them between frames. A new mask target also
// drops the key, which forces the cut to be rebuilt.
bool ClippingNode::ensureTargets(int w, int h) {
    auto fits = [w, h](const RefPtr<Texture>& t) { return t && t->width() == w && t->height() == h; };
    if (!fits(content_))
        content_ = Texture::createTarget(w, h);
    if (!fits(mask_)) {
        mask_ = Texture::createTarget(w, h);
        cutKey_.clear();
    }
    return content_ && mask_;
}

// Reads the canvas's current target, so mask_ must still be pushed with the stencil drawn in it.
// Null means the pixels could not be read or no texture could be made; the caller then uses the
// plain mask.
const Texture* ClippingNode::thresholdedMask(Canvas& canvas, const AffineTransform& world) {
    std::vector<float> key{canvas.viewportSize().width, canvas.viewportSize().height, threshold_};
    describe(stencil_.get(), world, key);
    // The key is stored even if making the texture failed, so testing cut_ as well is what causes
    // another try.
    if (cut_ && key == cutKey_)
        return cut_.get();
    auto* sdl = dynamic_cast<SdlCanvas*>(&canvas);
    Image img;
    if (!sdl || !sdl->readPixels(img))
        return nullptr;
    // At threshold 0.5 the limit is 127.5: alpha 127 becomes 0 and 128 becomes 255. At threshold 0
    // any alpha from 1 up covers.
    const float limit = threshold_ * 255.0f;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        const std::uint8_t a = img.rgba[i + 3] > limit ? 255 : 0;
        img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = 255;
        img.rgba[i + 3] = a;
    }
    cut_ = Texture::createFromImage(img);
    // Smoothing would bring back partial alpha along the hard edge.
    if (cut_)
        cut_->setLinearFilter(false);
    cutKey_ = std::move(key);
    return cut_.get();
}

// Expects content_ to be the current target. On success it pops that target and draws the result,
// so the caller must return at once; on failure the target stays pushed for the caller to pop.
bool ClippingNode::composeOnCpu(Canvas& canvas, float w, float h) {
    auto* sdl = dynamic_cast<SdlCanvas*>(&canvas);
    if (!sdl)
        return false;
    Image mask, content;
    if (!sdl->pushRenderTarget(mask_.get()))
        return false;
    const bool read = sdl->readPixels(mask);
    sdl->popRenderTarget();
    if (!read || !sdl->readPixels(content) || mask.rgba.size() != content.rgba.size())
        return false;
    const float limit = threshold_ * 255.0f;
    for (std::size_t i = 0; i + 3 < content.rgba.size(); i += 4) {
        const std::uint8_t m = mask.rgba[i + 3];
        // At threshold 0.5 a mask alpha of 200 keeps the pixel whole, or removes it when inverted.
        // At threshold 1 it keeps 200/255, about 0.78.
        float keep = threshold_ < 1.0f ? (m > limit ? 1.0f : 0.0f) : m / 255.0f;
        if (inverted_)
            keep = 1.0f - keep;
        // The content target holds premultiplied colour; the draw below wants straight alpha.
        const float a = content.rgba[i + 3];
        // Divides by the alpha from before the cut: colour 64 at alpha 128 becomes 127. Zero alpha
        // gives black, avoiding a division by zero.
        for (int k = 0; k < 3; ++k)
            content.rgba[i + k] =
                a > 0 ? static_cast<std::uint8_t>(std::fmin(255.0f, content.rgba[i + k] * 255.0f / a)) : 0;
        content.rgba[i + 3] = static_cast<std::uint8_t>(a * keep + 0.5f);
    }
    composed_ = Texture::createFromImage(content);
    if (!composed_)
        return false;
    sdl->popRenderTarget();
    Vertex v[4];
    fullQuad(w, h, v, Color4B::WHITE);
    canvas.drawTriangles(composed_.get(), v, 4, kQuad, 6, BlendMode::Alpha);
    return true;
}

namespace {

// The stencil's box in target pixels: what its nodes' boxes (and drawn shapes) cover.
void stencilBounds(const Node* node, const AffineTransform& parentWorld, Rect& out, bool& any) {
    if (!node->isVisible())
        return;
    const AffineTransform t = parentWorld * node->getNodeToParentTransform();
    Rect local(Vec2::ZERO, node->getContentSize());
    // Shapes may reach outside the content size. With an empty content size their bounds stand
    // alone, as a union could stretch the box to the node's origin.
    if (const auto* d = dynamic_cast<const DrawNode*>(node); d && !d->empty())
        local = local.size.width > 0 && local.size.height > 0 ? local.unionWithRect(d->getBounds())
                                                              : d->getBounds();
    if (local.size.width > 0 || local.size.height > 0) {
        const Rect r = t.apply(local);
        // The first box replaces out; a union with the initial empty rectangle could drag in the
        // target's origin.
        out = any ? out.unionWithRect(r) : r;
        any = true;
    }
    for (const Node* c : node->getChildren())
        stencilBounds(c, t, out, any);
}

// Maps the box to the same region of a viewport-sized texture. With height 100, y from 20 to 60
// gives v from 0.8 down to 0.4.
void quadOver(const Rect& r, float w, float h, Vertex (&v)[4]) {
    const Color4B white = Color4B::WHITE;
    const float u0 = r.getMinX() / w, u1 = r.getMaxX() / w, t0 = 1 - r.getMinY() / h,
                t1 = 1 - r.getMaxY() / h;
    v[0] = {Vec2(r.getMinX(), r.getMinY()), white, Vec2(u0, t0)};
    v[1] = {Vec2(r.getMaxX(), r.getMinY()), white, Vec2(u1, t0)};
    v[2] = {Vec2(r.getMinX(), r.getMaxY()), white, Vec2(u0, t1)};
    v[3] = {Vec2(r.getMaxX(), r.getMaxY()), white, Vec2(u1, t1)};
}

} // namespace

void ClippingNode::visit(Canvas& canvas, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                         Color3B parentColor) {
    if (!isVisible())
        return;
    if (!stencil_) {
        // Nothing covers: an inverted node shows everything, a plain one nothing.
        if (inverted_)
            Node::visit(canvas, parentTransform, parentOpacity, parentColor);
        return;
    }
    // The stencil needs this node's transform applied for it, while Node::visit() below gets the
    // parent's.
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    const Size vp = canvas.viewportSize();
    const int w = static_cast<int>(std::ceil(vp.width)), h = static_cast<int>(std::ceil(vp.height));

    // Only the stencil's box needs the off-screen work; whole pixels, a pixel of margin.
    Rect box;
    bool any = false;
    stencilBounds(stencil_.get(), world, box, any);
    if (any) {
        // An extent of 10.4 to 20.2 becomes 9 to 22, then is cut to the viewport. A stencil wholly
        // off screen ends up with no area and counts as covering nothing.
        const float x0 = std::max(0.0f, std::floor(box.getMinX()) - 1),
                    y0 = std::max(0.0f, std::floor(box.getMinY()) - 1);
        const float x1 = std::min(vp.width, std::ceil(box.getMaxX()) + 1),
                    y1 = std::min(vp.height, std::ceil(box.getMaxY()) + 1);
        any = x1 > x0 && y1 > y0;
        if (any)
            box = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    if (!any) {
        if (inverted_)
            Node::visit(canvas, parentTransform, parentOpacity, parentColor);
        return;
    }
    // Inverted, everything around the box shows as it is.
    if (inverted_) {
        // Bottom and top strips span the full width, left and right only the box's height. They
        // must not overlap, or translucent content would blend twice. With the box itself, the
        // subtree can be visited five times in one frame.
        const Rect strips[4] = {
            Rect(0, 0, vp.width, box.getMinY()), Rect(0, box.getMaxY(), vp.width, vp.height - box.getMaxY()),
            Rect(0, box.getMinY(), box.getMinX(), box.size.height),
            Rect(box.getMaxX(), box.getMinY(), vp.width - box.getMaxX(), box.size.height)};
        for (const Rect& strip : strips) {
            if (strip.size.width <= 0 || strip.size.height <= 0)
                continue;
            canvas.pushClipRect(strip);
            Node::visit(canvas, parentTransform, parentOpacity, parentColor);
            canvas.popClipRect();
        }
    }
    // The push comes last in the test, so this branch has nothing to pop. Drawing only inside the
    // box completes the strips of an inverted node without repeating them.
    if (w <= 0 || h <= 0 || !ensureTargets(w, h) || !canvas.pushRenderTarget(content_.get())) {
        static bool reported = false;
        if (!reported)
            logLine("clipping node drawn unclipped: no off-screen target");
        reported = true;
        canvas.pushClipRect(box);
        Node::visit(canvas, parentTransform, parentOpacity, parentColor);
        canvas.popClipRect();
        return;
    }
    // The target is reused, so last frame's pixels must go; outside the box it then stays
    // transparent.
    canvas.clear(Color4B(0, 0, 0, 0));
    canvas.pushClipRect(box);
    Node::visit(canvas, parentTransform, parentOpacity, parentColor);
    canvas.popClipRect();

    const Texture* maskTexture = nullptr;
    if (canvas.pushRenderTarget(mask_.get())) {
        canvas.clear(Color4B(0, 0, 0, 0));
        // Full opacity and white keep the parent's fade and tint out of the mask; they act on the
        // content alone.
        stencil_->visit(canvas, world, 255, Color3B::WHITE);
        // The software renderer cannot mask: leave the cut to the CPU path.
        if (threshold_ < 1.0f && !canvasCannotMask_)
            maskTexture = thresholdedMask(canvas, world);
        // A canvas that cannot read its pixels back (one that draws nothing, for one) gets the
        // stencil as it is; that says nothing of the next canvas, so nothing is remembered.
        if (!maskTexture)
            maskTexture = mask_.get();
        // Makes content_ current again, which both applyMask() and composeOnCpu() work on.
        canvas.popRenderTarget();
    }
    Vertex v[4];
    quadOver(box, vp.width, vp.height, v);
    if (!maskTexture || !canvas.applyMask(maskTexture, v, 4, kQuad, 6, inverted_)) {
        // Stays set for this node's lifetime, so later frames skip thresholdedMask();
        // composeOnCpu() applies the threshold itself.
        canvasCannotMask_ = true;
        if (composeOnCpu(canvas, vp.width, vp.height))
            return;
        static bool reported = false;
        if (!reported)
            logLine("clipping node drawn unclipped: the canvas cannot mask");
        reported = true;
    }
    // Must come before the draw, which would otherwise put content_ into itself.
    canvas.popRenderTarget();
    canvas.drawTriangles(content_.get(), v, 4, kQuad, 6, BlendMode::Premultiplied);
}

} // namespace engine
