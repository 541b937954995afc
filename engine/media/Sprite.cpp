/*
 * Turns a texture region into corner positions with uv pairs in node space and hands them to the
 * canvas as triangles. Setters record the texture, region, offset and flips and mark the quads
 * dirty; draw rebuilds them when the mark is set, then applies the world transform to the kept
 * corners, so moving or fading a sprite needs no rebuild. Loading by file or frame ends in the
 * same setters, and a failed load leaves a usable sprite with the placeholder, which the factories
 * still return.
 */
#include "engine/media/Sprite.h"

#include <cmath>

#include "engine/media/SpriteFrame.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"

namespace engine {

namespace {
// Side length of the placeholder box, used because a missing picture has no size of its own.
constexpr float kPlaceholderSize = 32.0f;

} // namespace

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    auto* s = new Sprite();
    s->init();
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    s->initWithFile(file);
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Sprite();
    // The rectangle applies only to a loaded picture; after a failure the placeholder keeps its
    // own 32 by 32 region.
    if (s->initWithFile(file))
        s->setTextureRect(rect);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* s = new Sprite();
    s->initWithTexture(texture);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    auto* s = new Sprite();
    s->initWithTexture(texture, rect, rotated);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    s->initWithSpriteFrame(frame);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = new Sprite();
    s->initWithSpriteFrameName(name);
    s->autorelease();
    return s;
}

// Leaves no texture and an empty region, so nothing is drawn until a rectangle is set.
bool Sprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    texture_ = nullptr;
    setTextureRect(Rect::ZERO);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* t = TextureCache::getInstance()->addImage(file);
    if (!t) {
        // init comes first because it clears the texture and region that showPlaceholder then
        // fills in. The false result reports the failure, but the sprite can still be added and
        // drawn.
        init();
        showPlaceholder(Size(kPlaceholderSize, kPlaceholderSize));
        return false;
    }
    return initWithTexture(t);
}

bool Sprite::initWithTexture(Texture* texture) {
    // A null texture is accepted and gives an empty region, since there is no picture to take a
    // size from.
    if (!texture)
        return initWithTexture(nullptr, Rect::ZERO);
    return initWithTexture(
        texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    texture_ = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        init();
        showPlaceholder(Size(kPlaceholderSize, kPlaceholderSize));
        return false;
    }
    // This sets up the node with the region's own size as content size; setSpriteFrame below then
    // replaces that with the untrimmed size and adds the offset.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated()))
        return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

// Clears the offset and the remembered frame too, so nothing of an earlier trimmed frame shifts
// the box or counts as displayed by pointer.
void Sprite::showPlaceholder(const Size& size) {
    texture_ = Texture::placeholder();
    frame_ = nullptr;
    offset_ = Vec2::ZERO;
    setTextureRect(Rect(0, 0, size.width, size.height), false, size);
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// The other overload ends here. The content size follows the untrimmed size, not the region, so a
// trimmed frame keeps the layout of its full picture.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    untrimmed_ = untrimmedSize;
    setContentSize(untrimmedSize);
    quadsDirty_ = true;
}

// Swaps the picture but keeps the region and content size. The quads must be rebuilt even so,
// because uv values are pixels divided by the texture's size.
void Sprite::setTexture(Texture* texture) {
    if (texture_.get() == texture)
        return;
    texture_ = texture;
    quadsDirty_ = true;
}

void Sprite::setTexture(const std::string& file) {
    Texture* t = TextureCache::getInstance()->addImage(file);
    if (!t) {
        showPlaceholder(Size(kPlaceholderSize, kPlaceholderSize));
        return;
    }
    setTexture(t);
    // A whole picture has no trimmed border, so an offset left by an earlier frame must go before
    // the new region is set.
    offset_ = Vec2::ZERO;
    setTextureRect(Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        showPlaceholder(Size(kPlaceholderSize, kPlaceholderSize));
        return;
    }
    // Keeps the frame alive until return, even if one of the virtual setters called below replaces
    // frame_.
    RefPtr<SpriteFrame> keep(frame);
    frame_ = frame;
    setTexture(frame->getTexture());
    offset_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

// Builds a new autoreleased frame on each call, so its pointer differs from the frame that was
// set; isFrameDisplayed therefore also compares contents.
SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::create(texture_.get(), rect_, rotated_, offset_, untrimmed_);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame)
        return false;
    if (frame_.get() == frame)
        return true;
    // A different frame object counts as displayed when texture, region and rotation match; offset
    // and untrimmed size are not compared.
    return frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->isRotated() == rotated_;
}

void Sprite::setFlippedX(bool flipped) {
    if (flippedX_ == flipped)
        return;
    flippedX_ = flipped;
    quadsDirty_ = true;
}

void Sprite::setFlippedY(bool flipped) {
    if (flippedY_ == flipped)
        return;
    flippedY_ = flipped;
    quadsDirty_ = true;
}

// Fills corners_ with four entries per quad in the order bottom-left, bottom-right, top-left,
// top-right. The index patterns and the centre point in draw depend on this order.
void Sprite::rebuildQuads() const {
    quadsDirty_ = false;
    corners_.clear();
    // An empty region leaves corners_ empty, which draw takes as nothing to show.
    if (rect_.size.width <= 0 || rect_.size.height <= 0)
        return;
    const Texture* t = texture_.get();
    const float tw = t ? static_cast<float>(t->width()) : 1.0f;
    const float th = t ? static_cast<float>(t->height()) : 1.0f;
    const float rx = rect_.origin.x, ry = rect_.origin.y, rw = rect_.size.width, rh = rect_.size.height;

    builtRepeat_ = t && t->repeat();
    // Tiling is needed only when the region leaves the picture on some side. Rotated regions are
    // excluded because the tile loop maps uv upright.
    const bool tiled = t && t->repeat() && !rotated_ && (rx < 0 || ry < 0 || rx + rw > tw || ry + rh > th);
    if (tiled) {
        // One quad per whole or partial copy of the picture; SDL clamps uv to the edge.
        for (float v = ry; v < ry + rh;) {
            const float vBase = std::floor(v / th) * th;
            const float vEnd = std::min(vBase + th, ry + rh);
            for (float u = rx; u < rx + rw;) {
                // floor finds the start of the copy containing u, also left of zero. With tw 64,
                // rx 0 and rw 100 the columns are 0 to 64 with uv 0 to 1, then 64 to 100 with uv 0
                // to 0.5625. Starting at -16, the base is -64 and the first column has uv 0.75 to
                // 1.
                const float uBase = std::floor(u / tw) * tw;
                const float uEnd = std::min(uBase + tw, rx + rw);
                const float x0 = u - rx, x1 = uEnd - rx;
                // Texture rows run down while node y runs up, so v is measured from the top: with
                // rh 100, a first row 64 high spans y 36 to 100.
                const float y1 = rh - (v - ry), y0 = rh - (vEnd - ry);
                const float l = (u - uBase) / tw, r = (uEnd - uBase) / tw;
                const float top = (v - vBase) / th, bottom = (vEnd - vBase) / th;
                corners_.push_back({{x0, y0}, {l, bottom}});
                corners_.push_back({{x1, y0}, {r, bottom}});
                corners_.push_back({{x0, y1}, {l, top}});
                corners_.push_back({{x1, y1}, {r, top}});
                u = uEnd;
            }
            v = vEnd;
        }
    } else {
        // Centres the kept box in the untrimmed one, then shifts it. An untrimmed width of 100, rw
        // 40 and offset 10 give x0 = 30 + 10 = 40 and x1 = 80.
        const float x0 = (untrimmed_.width - rw) / 2 + offset_.x;
        const float y0 = (untrimmed_.height - rh) / 2 + offset_.y;
        const float x1 = x0 + rw, y1 = y0 + rh;
        if (!t) {
            corners_ = {{{x0, y0}, {0, 0}}, {{x1, y0}, {0, 0}}, {{x0, y1}, {0, 0}}, {{x1, y1}, {0, 0}}};
        } else if (!rotated_) {
            const float l = rx / tw, r = (rx + rw) / tw, top = ry / th, bottom = (ry + rh) / th;
            corners_ = {
                {{x0, y0}, {l, bottom}}, {{x1, y0}, {r, bottom}}, {{x0, y1}, {l, top}}, {{x1, y1}, {r, top}}};
        } else {
            // Stored turned clockwise: the picture's left edge runs along the region's top.
            const float l = rx / tw, r = (rx + rh) / tw, top = ry / th, bottom = (ry + rw) / th;
            corners_ = {
                {{x0, y0}, {l, top}}, {{x1, y0}, {l, bottom}}, {{x0, y1}, {r, top}}, {{x1, y1}, {r, bottom}}};
        }
    }
    // Flipping mirrors positions and leaves uv alone, so the picture turns over together with its
    // trim offset: x 40 and 80 in a box 100 wide become 60 and 20. Tiled quads were laid out from
    // zero across the region, so they mirror within the region's size.
    const float w = untrimmed_.width, h = untrimmed_.height;
    for (Corner& c : corners_) {
        if (flippedX_)
            c.pos.x = (tiled ? rw : w) - c.pos.x;
        if (flippedY_)
            c.pos.y = (tiled ? rh : h) - c.pos.y;
    }
}

void Sprite::draw(Canvas& canvas, const AffineTransform& world, std::uint8_t displayedOpacity,
                  Color3B displayedColor) {
    if (texture_ && texture_->repeat() != builtRepeat_)
        quadsDirty_ = true; // repeat may be set after creation
    if (quadsDirty_)
        rebuildQuads();
    if (corners_.empty() || displayedOpacity == 0)
        return;
    const Color4B color(displayedColor, displayedOpacity);
    if (rotated_ && corners_.size() == 4) {
        // Four triangles around the centre: the software renderer turns two-triangle
        // quads into plain copies and would lose the quarter turn of the uv.
        Vertex v[5];
        for (int i = 0; i < 4; ++i)
            v[i] = Vertex{world.apply(corners_[i].pos), color, corners_[i].uv};
        // Corners 0 and 3 are diagonal opposites, so their average is the centre in both position
        // and uv.
        const Vec2 mid = (corners_[0].pos + corners_[3].pos) * 0.5f;
        const Vec2 midUv = (corners_[0].uv + corners_[3].uv) * 0.5f;
        v[4] = Vertex{world.apply(mid), color, midUv};
        // The triangles are the bottom, right, top and left sides, each joined to the centre
        // vertex 4.
        static const int fan[12] = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};
        canvas.drawTriangles(texture_.get(), v, 5, fan, 12, blend_);
        return;
    }
    const size_t quads = corners_.size() / 4;
    // These buffers are members so that their storage is reused from one draw to the next.
    scratch_.resize(corners_.size());
    indices_.resize(quads * 6);
    for (size_t i = 0; i < corners_.size(); ++i)
        scratch_[i] = Vertex{world.apply(corners_[i].pos), color, corners_[i].uv};
    for (size_t q = 0; q < quads; ++q) {
        // Each quad's indices start at its own first corner: quad 1 gives 4, 5, 6 and 5, 7, 6, two
        // triangles sharing the diagonal from 5 to 6.
        const int b = static_cast<int>(q * 4);
        int* idx = &indices_[q * 6];
        idx[0] = b;
        idx[1] = b + 1;
        idx[2] = b + 2;
        idx[3] = b + 1;
        idx[4] = b + 3;
        idx[5] = b + 2;
    }
    canvas.drawTriangles(texture_.get(), scratch_.data(), static_cast<int>(scratch_.size()), indices_.data(),
                         static_cast<int>(indices_.size()), blend_);
}

} // namespace engine
