#include "engine/media/SdlCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Ref.h"
#include "engine/media/Image.h"
#include "engine/media/Texture.h"
#include "engine/media/detail/Capture.h"
#include "engine/media/detail/MediaLog.h"
#include "engine/media/detail/SdlBackend.h"

namespace engine {

using media_detail::logLine;

struct SdlCanvas::Batch {
    const Texture* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    int mask = 0;       // 1 keep under the mask, 2 remove under it
    bool opaque = true; // every vertex at full alpha
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// One call of a retained frame. Draw and mask vertices stay in engine form (y up) and
// their indices count from the call's own first vertex.
struct SdlCanvas::Op {
    enum class Kind : std::uint8_t { Draw, Mask, PushTarget, PopTarget, Clear, PushClip, PopClip };
    Kind kind = Kind::Draw;
    BlendMode blend = BlendMode::Alpha;
    bool inverted = false;
    int depth = 0; // render targets open around the call; 0 is the base target
    Texture* texture = nullptr;
    std::uint64_t serial = 0;
    std::uint64_t hash = 0; // of everything same() compares, set before the frame is compared
    Color4B color;
    Rect rect; // clips: the rectangle; draws: the vertices' bounds
    int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
};

struct SdlCanvas::Frame {
    std::vector<Op> ops;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<RefPtr<Texture>> kept; // the textures stay alive until the frame is sent
    Size viewport;
    const Texture* base = nullptr;
    Color4B clearColor;

    void reset() {
        ops.clear();
        vertices.clear();
        indices.clear();
        kept.clear();
    }
    bool same(const Op& a, const Frame& other, const Op& b) const {
        if (a.hash != b.hash || a.kind != b.kind || a.blend != b.blend || a.inverted != b.inverted ||
            a.depth != b.depth || a.texture != b.texture || a.serial != b.serial ||
            a.vertexCount != b.vertexCount || a.indexCount != b.indexCount)
            return false;
        switch (a.kind) {
        case Op::Kind::Clear:
            return a.color == b.color;
        case Op::Kind::PushClip:
            return a.rect == b.rect;
        case Op::Kind::Draw:
        case Op::Kind::Mask:
            return std::memcmp(&vertices[a.firstVertex], &other.vertices[b.firstVertex],
                               sizeof(Vertex) * static_cast<size_t>(a.vertexCount)) == 0 &&
                   std::memcmp(&indices[a.firstIndex], &other.indices[b.firstIndex],
                               sizeof(int) * static_cast<size_t>(a.indexCount)) == 0;
        default:
            return true;
        }
    }
};

static_assert(sizeof(Vertex) == 20, "vertices are compared as bytes: no padding");

namespace {

std::uint64_t mixBytes(std::uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 0x100000001b3ULL; // FNV-1a
    return h;
}

template <typename T> std::uint64_t mixValue(std::uint64_t h, const T& value) {
    return mixBytes(h, &value, sizeof value);
}

} // namespace

void SdlCanvas::hashOps(Frame& frame) {
    for (Op& op : frame.ops) {
        std::uint64_t h = 0xcbf29ce484222325ULL;
        h = mixValue(h, op.kind);
        h = mixValue(h, op.blend);
        h = mixValue(h, op.inverted);
        h = mixValue(h, op.depth);
        h = mixValue(h, op.texture);
        h = mixValue(h, op.serial);
        switch (op.kind) {
        case Op::Kind::Clear:
            h = mixValue(h, op.color);
            break;
        case Op::Kind::PushClip:
            h = mixValue(h, op.rect);
            break;
        case Op::Kind::Draw:
        case Op::Kind::Mask:
            h = mixBytes(h, &frame.vertices[op.firstVertex],
                         sizeof(Vertex) * static_cast<size_t>(op.vertexCount));
            h = mixBytes(h, &frame.indices[op.firstIndex], sizeof(int) * static_cast<size_t>(op.indexCount));
            break;
        default:
            break;
        }
        op.hash = h;
    }
}

namespace {

// Vertices further out than this many target sizes from the origin mark a draw as huge.
constexpr float kFarOutside = 4.0f;

SDL_BlendMode sdlBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Alpha:
        return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
        return SDL_BLENDMODE_MUL;
    case BlendMode::Screen: {
        // The software renderer refuses composed modes; additive is its nearest look.
        if (media_detail::isSoftwareRenderer())
            return SDL_BLENDMODE_ADD;
        static const SDL_BlendMode screen = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        return screen;
    }
    case BlendMode::Premultiplied: {
        if (media_detail::isSoftwareRenderer())
            return SDL_BLENDMODE_BLEND;
        static const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        return premultiplied;
    }
    }
    return SDL_BLENDMODE_BLEND;
}

} // namespace

SdlCanvas::SdlCanvas() : batch_(std::make_unique<Batch>()) {}
SdlCanvas::~SdlCanvas() = default;

void SdlCanvas::setBaseTarget(Texture* target) {
    flush();
    base_ = target && target->isRenderTarget() ? target : nullptr;
    wholeNext_ = true;
    underlayOps_ = 0;
}

Size SdlCanvas::viewportSize() const {
    const Texture* t = recording_ ? (!recordedTargets_.empty() ? recordedTargets_.back() : base_)
                                  : (!targets_.empty() ? targets_.back() : base_);
    if (t)
        return Size(static_cast<float>(t->width()), static_cast<float>(t->height()));
    SDL_Renderer* r = media_detail::backend().renderer;
    int w = 0, h = 0;
    if (r)
        SDL_GetRendererOutputSize(r, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void SdlCanvas::setRetained(bool retained) {
    if (retained == retained_)
        return;
    flush();
    retained_ = retained;
    recording_ = false;
    wholeNext_ = true;
    previous_.reset();
    underlayOps_ = 0;
    underlay_ = nullptr;
}

void SdlCanvas::startTarget() {
    SDL_Renderer* r = media_detail::renderer();
    clips_.clear();
    targets_.clear();
    previous_targets_.clear();
    SDL_SetRenderTarget(r, base_ ? static_cast<SDL_Texture*>(base_->nativeHandle()) : nullptr);
    scissor_ = false;
    SDL_RenderSetClipRect(r, nullptr);
}

void SdlCanvas::beginFrame() {
    drawCalls_ = 0;
    SDL_Renderer* r = media_detail::renderer();
    if (!r)
        return;
    if (retained_ && base_) {
        if (!recorded_)
            recorded_ = std::make_unique<Frame>();
        recorded_->reset();
        recorded_->viewport = viewportSize();
        recorded_->base = base_;
        recorded_->clearColor = clearColor_;
        recordedTargets_.clear();
        recording_ = true;
        return;
    }
    startTarget();
    SDL_SetRenderDrawColor(r, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    SDL_RenderClear(r);
    lastDraw_ = FrameDraw::Immediate;
}

namespace {

float area(const Rect& r) {
    return r.size.width * r.size.height;
}

// Whole pixels inside the target, with one more around for filtering at the edges; rectangles
// that overlap or touch become one, and at most a few are kept (the cheapest joins first).
void coalesce(std::vector<Rect>& rects, const Size& target) {
    constexpr size_t kMostRects = 6;
    std::vector<Rect> out;
    for (const Rect& r : rects) {
        const float x0 = std::max(0.0f, std::floor(r.getMinX()) - 1);
        const float y0 = std::max(0.0f, std::floor(r.getMinY()) - 1);
        const float x1 = std::min(target.width, std::ceil(r.getMaxX()) + 1);
        const float y1 = std::min(target.height, std::ceil(r.getMaxY()) + 1);
        if (x1 > x0 && y1 > y0)
            out.emplace_back(x0, y0, x1 - x0, y1 - y0);
    }
    auto touch = [](const Rect& a, const Rect& b) {
        return a.getMinX() <= b.getMaxX() && b.getMinX() <= a.getMaxX() && a.getMinY() <= b.getMaxY() &&
               b.getMinY() <= a.getMaxY();
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < out.size() && !merged; ++i)
            for (size_t j = i + 1; j < out.size() && !merged; ++j)
                if (touch(out[i], out[j])) {
                    out[i] = out[i].unionWithRect(out[j]);
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    while (out.size() > kMostRects) {
        size_t bi = 0, bj = 1;
        float best = -1;
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j) {
                const float grow = area(out[i].unionWithRect(out[j])) - area(out[i]) - area(out[j]);
                if (best < 0 || grow < best) {
                    best = grow;
                    bi = i;
                    bj = j;
                }
            }
        out[bi] = out[bi].unionWithRect(out[bj]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    rects.swap(out);
}

} // namespace

SdlCanvas::FrameDraw SdlCanvas::compare(std::vector<Rect>& dirty, size_t& stable) {
    dirty.clear();
    stable = 0;
    const Frame& now = *recorded_;
    if (wholeNext_ || !previous_ || !(previous_->viewport == now.viewport) || previous_->base != now.base ||
        !(previous_->clearColor == now.clearColor))
        return FrameDraw::Whole;
    const Frame& before = *previous_;
    const size_t na = before.ops.size(), nb = now.ops.size();
    size_t head = 0;
    while (head < na && head < nb && now.same(now.ops[head], before, before.ops[head]))
        ++head;
    stable = head;
    if (head == na && head == nb)
        return FrameDraw::Skipped;
    size_t tail = 0;
    while (tail < na - head && tail < nb - head &&
           now.same(now.ops[nb - 1 - tail], before, before.ops[na - 1 - tail]))
        ++tail;
    // Only changed draws straight onto the base target have bounds that say where they show.
    auto add = [&](const Op& op) {
        if (op.kind != Op::Kind::Draw || op.depth != 0)
            return false;
        dirty.push_back(op.rect);
        return true;
    };
    const size_t ma = na - head - tail, mb = nb - head - tail;
    const Op* a = before.ops.data() + head;
    const Op* b = now.ops.data() + head;
    // The calls between are matched as the longest run both frames share in order: a call
    // that only moved up or down the drawing order (a panel raised while it slides) leaves
    // the others matched, and only unmatched calls mark where pixels change. Every call a
    // pixel outside those marks sees is matched, drawn in the same order as before.
    constexpr size_t kMostPairs = 1u << 19; // so the lengths fit 16 bits
    if (ma > 0 && mb > 0 && ma * mb <= kMostPairs) {
        const size_t w = mb + 1;
        common_.assign((ma + 1) * w, 0);
        for (size_t i = ma; i-- > 0;)
            for (size_t j = mb; j-- > 0;)
                common_[i * w + j] = a[i].hash == b[j].hash
                                         ? static_cast<std::uint16_t>(common_[(i + 1) * w + j + 1] + 1)
                                         : std::max(common_[(i + 1) * w + j], common_[i * w + j + 1]);
        size_t i = 0, j = 0;
        while (i < ma && j < mb) {
            if (a[i].hash == b[j].hash) {
                // Equal hashes are checked in full; a mismatch is redrawn on both sides.
                if (!now.same(b[j], before, a[i]) && (!add(a[i]) || !add(b[j])))
                    return FrameDraw::Whole;
                ++i;
                ++j;
            } else if (common_[(i + 1) * w + j] >= common_[i * w + j + 1]) {
                if (!add(a[i++]))
                    return FrameDraw::Whole;
            } else if (!add(b[j++])) {
                return FrameDraw::Whole;
            }
        }
        for (; i < ma; ++i)
            if (!add(a[i]))
                return FrameDraw::Whole;
        for (; j < mb; ++j)
            if (!add(b[j]))
                return FrameDraw::Whole;
    } else {
        for (size_t i = 0; i < std::max(ma, mb); ++i) {
            if (i < ma && i < mb && ma == mb && now.same(b[i], before, a[i]))
                continue; // unchanged between two changes
            if ((i < ma && !add(a[i])) || (i < mb && !add(b[i])))
                return FrameDraw::Whole;
        }
    }
    coalesce(dirty, now.viewport);
    if (dirty.empty())
        return FrameDraw::Skipped; // every change lies off the target
    float total = 0;
    for (const Rect& r : dirty)
        total += area(r);
    // A large part redrawn clipped costs about what the whole frame does.
    if (total > 0.5f * area(Rect(Vec2::ZERO, now.viewport)))
        return FrameDraw::Whole;
    return FrameDraw::Partial;
}

void SdlCanvas::copyUnderlay() {
    SDL_Renderer* r = media_detail::renderer();
    auto* picture = static_cast<SDL_Texture*>(underlay_->nativeHandle());
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
    SDL_RenderCopy(r, picture, nullptr, nullptr); // inside the clip rectangle in force
    ++drawCalls_;
}

void SdlCanvas::prepareUnderlay(const Frame& frame, size_t stable) {
    // Draws that open the frame and stayed the same since the last one are kept as one
    // picture: a frame drawn again starts from a copy of it instead of drawing them.
    const auto fits = [&] {
        return underlay_ && underlay_->width() == static_cast<int>(frame.viewport.width) &&
               underlay_->height() == static_cast<int>(frame.viewport.height);
    };
    if (underlayOps_ > 0 && stable >= underlayOps_ && fits())
        return;
    underlayOps_ = 0;
    size_t split = 0;
    float covered = 0;
    for (; split < stable && frame.ops[split].depth == 0; ++split) {
        const Op::Kind kind = frame.ops[split].kind;
        if (kind == Op::Kind::Draw)
            covered += area(frame.ops[split].rect);
        else if (kind != Op::Kind::PushClip && kind != Op::Kind::PopClip)
            break;
    }
    // A copy of the whole target pays only when what it saves covers about as much.
    if (split == 0 || covered < 0.5f * area(Rect(Vec2::ZERO, frame.viewport)))
        return;
    if (!fits())
        underlay_ = Texture::createTarget(static_cast<int>(frame.viewport.width),
                                          static_cast<int>(frame.viewport.height));
    if (!underlay_ || !pushTargetNow(underlay_.get()))
        return;
    SDL_Renderer* r = media_detail::renderer();
    SDL_SetRenderDrawColor(r, frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    SDL_RenderClear(r);
    for (size_t i = 0; i < split; ++i) {
        const Op& op = frame.ops[i];
        if (op.kind == Op::Kind::PushClip)
            pushClipNow(op.rect);
        else if (op.kind == Op::Kind::PopClip)
            popClipNow();
        else
            drawNow(op.texture, frame.vertices.data() + op.firstVertex, op.vertexCount,
                    frame.indices.data() + op.firstIndex, op.indexCount, op.blend);
    }
    flush();
    clips_.clear();
    popTargetNow();
    underlayOps_ = split;
}

void SdlCanvas::replay(const Frame& frame, bool partial, bool unwind) {
    SDL_Renderer* r = media_detail::renderer();
    startTarget();
    SDL_SetRenderDrawColor(r, frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    const size_t under = unwind ? underlayOps_ : 0;
    if (!partial) {
        if (under > 0)
            copyUnderlay();
        else
            SDL_RenderClear(r);
    }
    std::vector<bool> pushed; // a target that would not bind leaves its pop alone
    // A partial frame is drawn once per redrawn rectangle, each time cleared and clipped to it;
    // the off-screen targets, unchanged, are drawn in the first pass only.
    const size_t passes = partial ? redrawn_.size() : 1;
    for (size_t pass = 0; pass < passes; ++pass) {
        if (partial) {
            scissor_ = true;
            scissorRect_ = redrawn_[pass];
            applyClip();
            const float h = frame.viewport.height;
            const SDL_Rect area{
                static_cast<int>(scissorRect_.getMinX()), static_cast<int>(h - scissorRect_.getMaxY()),
                static_cast<int>(scissorRect_.size.width), static_cast<int>(scissorRect_.size.height)};
            if (under > 0) {
                copyUnderlay();
            } else {
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(r, &area);
            }
        }
        // The clip rectangles the copied calls left open.
        for (size_t i = 0; i < under; ++i) {
            if (frame.ops[i].kind == Op::Kind::PushClip)
                pushClipNow(frame.ops[i].rect);
            else if (frame.ops[i].kind == Op::Kind::PopClip)
                popClipNow();
        }
        const bool offscreen = pass == 0;
        for (size_t i = under; i < frame.ops.size(); ++i) {
            const Op& op = frame.ops[i];
            if (!offscreen && (op.depth > 0 || op.kind == Op::Kind::PushTarget))
                continue;
            const Vertex* v = frame.vertices.data() + op.firstVertex;
            const int* idx = frame.indices.data() + op.firstIndex;
            switch (op.kind) {
            case Op::Kind::Draw:
                // Outside the redrawn part a draw onto the base target changes no pixel.
                if (partial && op.depth == 0 && !op.rect.intersectsRect(scissorRect_))
                    break;
                drawNow(op.texture, v, op.vertexCount, idx, op.indexCount, op.blend);
                break;
            case Op::Kind::Mask:
                maskNow(op.texture, v, op.vertexCount, idx, op.indexCount, op.inverted);
                break;
            case Op::Kind::PushTarget:
                pushed.push_back(pushTargetNow(op.texture));
                break;
            case Op::Kind::PopTarget:
                if (!offscreen)
                    break;
                if (!pushed.empty() && pushed.back())
                    popTargetNow();
                if (!pushed.empty())
                    pushed.pop_back();
                break;
            case Op::Kind::Clear:
                clearNow(op.color);
                break;
            case Op::Kind::PushClip:
                pushClipNow(op.rect);
                break;
            case Op::Kind::PopClip:
                popClipNow();
                break;
            }
        }
        flush();
    }
    if (!unwind)
        return;
    while (!targets_.empty())
        popTargetNow();
    clips_.clear();
    scissor_ = false;
    applyClip();
}

void SdlCanvas::stopRecording() {
    if (!recording_)
        return;
    recording_ = false;
    // What was kept so far is drawn, its targets and clips left open; the rest of this
    // frame goes straight to the renderer, so it cannot stand for the frame next time.
    replay(*recorded_, false, false);
    recorded_->kept.clear();
    previous_.reset();
    wholeNext_ = true;
    lastDraw_ = FrameDraw::Whole;
    redrawn_.assign(1, Rect(Vec2::ZERO, recorded_->viewport));
}

void SdlCanvas::endFrame() {
    ++framesEnded_;
    if (recording_) {
        recording_ = false;
        size_t stable = 0;
        hashOps(*recorded_);
        lastDraw_ = compare(redrawn_, stable);
        if (lastDraw_ == FrameDraw::Whole)
            redrawn_.assign(1, Rect(Vec2::ZERO, recorded_->viewport));
        if (lastDraw_ != FrameDraw::Skipped) {
            prepareUnderlay(*recorded_, stable);
            replay(*recorded_, lastDraw_ == FrameDraw::Partial);
        }
        recorded_->kept.clear();
        std::swap(previous_, recorded_);
        wholeNext_ = false;
        if (media_detail::hasPendingCaptures()) {
            startTarget();
            media_detail::runPendingCaptures(*this);
        }
        return;
    }
    flush();
    if (targets_.empty() && media_detail::hasPendingCaptures())
        media_detail::runPendingCaptures(*this);
}

void SdlCanvas::drawTriangles(const Texture* texture, const Vertex* vertices, int count, const int* indices,
                              int indexCount, BlendMode blend) {
    if (!vertices || count <= 0)
        return;
    if (indices && indexCount > 0) {
        // A bad index would shift every later triangle of the batch: drop the whole call.
        for (int i = 0; i < indexCount; ++i)
            if (indices[i] < 0 || indices[i] >= count) {
                static bool reported = false;
                if (!reported)
                    logLine("draw call with an index outside its %d vertices dropped", count);
                reported = true;
                return;
            }
    }
    if (!recording_) {
        drawNow(texture, vertices, count, indices, indexCount, blend);
        return;
    }
    Frame& f = *recorded_;
    Op op;
    op.kind = Op::Kind::Draw;
    op.blend = blend;
    op.depth = static_cast<int>(recordedTargets_.size());
    op.texture = const_cast<Texture*>(texture);
    op.serial = texture ? texture->serial() : 0;
    if (texture)
        f.kept.emplace_back(op.texture);
    op.firstVertex = static_cast<int>(f.vertices.size());
    op.vertexCount = count;
    op.firstIndex = static_cast<int>(f.indices.size());
    f.vertices.insert(f.vertices.end(), vertices, vertices + count);
    if (indices && indexCount > 0) {
        const int whole = indexCount - indexCount % 3; // a partial triangle would misalign the batch
        f.indices.insert(f.indices.end(), indices, indices + whole);
    } else {
        for (int i = 0; i + 2 < count; i += 3)
            for (int k = 0; k < 3; ++k)
                f.indices.push_back(i + k);
    }
    op.indexCount = static_cast<int>(f.indices.size()) - op.firstIndex;
    float x0 = vertices[0].pos.x, x1 = x0, y0 = vertices[0].pos.y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, vertices[i].pos.x);
        x1 = std::max(x1, vertices[i].pos.x);
        y0 = std::min(y0, vertices[i].pos.y);
        y1 = std::max(y1, vertices[i].pos.y);
    }
    op.rect = Rect(x0, y0, x1 - x0, y1 - y0);
    f.ops.push_back(op);
}

void SdlCanvas::drawNow(const Texture* texture, const Vertex* vertices, int count, const int* indices,
                        int indexCount, BlendMode blend) {
    Batch& b = *batch_;
    if (!b.vertices.empty() && (b.texture != texture || b.blend != blend || b.mask != 0))
        flush();
    b.texture = texture;
    b.blend = blend;
    const Size viewport = viewportSize();
    const float height = viewport.height;
    const int base = static_cast<int>(b.vertices.size());
    bool huge = false;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex s;
        s.position.x = v.pos.x;
        s.position.y = height - v.pos.y; // SDL wants y down
        s.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        // uv (0, 0) is the picture's top-left corner, as stored in the file.
        s.tex_coord.x = v.uv.x;
        s.tex_coord.y = v.uv.y;
        b.vertices.push_back(s);
        b.opaque = b.opaque && v.color.a == 255;
        huge = huge || !(std::fabs(v.pos.x) <= kFarOutside * viewport.width) ||
               !(std::fabs(v.pos.y) <= kFarOutside * viewport.height);
    }
    // SDL's software renderer turns two textured triangles that share an edge into one
    // scaled copy, and allocates that copy's whole rectangle before clipping it: a quad
    // far larger than the target would take gigabytes. Unshared, they stay triangles,
    // which it clips as it fills.
    if (huge && texture && indices && indexCount > 0 && media_detail::isSoftwareRenderer()) {
        b.vertices.resize(static_cast<size_t>(base));
        const int whole = indexCount - indexCount % 3;
        for (int i = 0; i < whole; ++i) {
            const Vertex& v = vertices[indices[i]];
            b.vertices.push_back(SDL_Vertex{SDL_FPoint{v.pos.x, height - v.pos.y},
                                            SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                                            SDL_FPoint{v.uv.x, v.uv.y}});
            b.indices.push_back(base + i);
        }
        return;
    }
    if (indices && indexCount > 0) {
        const int whole = indexCount - indexCount % 3; // a partial triangle would misalign the batch
        for (int i = 0; i < whole; ++i)
            b.indices.push_back(base + indices[i]);
    } else {
        for (int i = 0; i + 2 < count; i += 3)
            for (int k = 0; k < 3; ++k)
                b.indices.push_back(base + i + k);
    }
}

void SdlCanvas::flush() {
    if (recording_)
        return; // sent at endFrame
    Batch& b = *batch_;
    if (b.vertices.empty())
        return;
    SDL_Renderer* r = media_detail::renderer();
    if (r && !b.indices.empty()) {
        SDL_BlendMode mode = sdlBlend(b.blend);
        // An opaque picture at full opacity covers what is under it: no need to read it back.
        if (b.blend == BlendMode::Alpha && b.opaque && b.mask == 0 && (!b.texture || b.texture->isOpaque()))
            mode = SDL_BLENDMODE_NONE;
        if (b.mask != 0) {
            const SDL_BlendFactor keep =
                b.mask == 1 ? SDL_BLENDFACTOR_SRC_ALPHA : SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
            mode = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, keep, SDL_BLENDOPERATION_ADD,
                                              SDL_BLENDFACTOR_ZERO, keep, SDL_BLENDOPERATION_ADD);
        }
        SDL_Texture* tex = b.texture ? static_cast<SDL_Texture*>(b.texture->nativeHandle()) : nullptr;
        if (tex) {
            SDL_SetTextureBlendMode(tex, mode);
        } else {
            SDL_SetRenderDrawBlendMode(r, mode);
        }
        if (SDL_RenderGeometry(r, tex, b.vertices.data(), static_cast<int>(b.vertices.size()),
                               b.indices.data(), static_cast<int>(b.indices.size())) != 0) {
            static bool reported = false;
            if (!reported)
                logLine("draw failed (%s)", SDL_GetError());
            reported = true;
        }
        ++drawCalls_;
    }
    b.vertices.clear();
    b.indices.clear();
    b.texture = nullptr;
    b.mask = 0;
    b.opaque = true;
}

bool SdlCanvas::applyMask(const Texture* mask, const Vertex* vertices, int count, const int* indices,
                          int indexCount, bool inverted) {
    if (!mask || media_detail::isSoftwareRenderer())
        return false;
    if (recording_) {
        const size_t before = recorded_->ops.size();
        drawTriangles(mask, vertices, count, indices, indexCount, BlendMode::Alpha);
        if (recorded_->ops.size() == before)
            return true; // dropped as a bad call, as it would have been at once
        recorded_->ops.back().kind = Op::Kind::Mask;
        recorded_->ops.back().inverted = inverted;
        return true;
    }
    return maskNow(mask, vertices, count, indices, indexCount, inverted);
}

bool SdlCanvas::maskNow(const Texture* mask, const Vertex* vertices, int count, const int* indices,
                        int indexCount, bool inverted) {
    flush();
    drawNow(mask, vertices, count, indices, indexCount, BlendMode::Alpha);
    batch_->mask = inverted ? 2 : 1;
    flush();
    return true;
}

bool SdlCanvas::pushRenderTarget(Texture* target) {
    SDL_Renderer* r = media_detail::renderer();
    if (!r || !target || !target->isRenderTarget())
        return false;
    if (recording_) {
        Op op;
        op.kind = Op::Kind::PushTarget;
        op.depth = static_cast<int>(recordedTargets_.size());
        op.texture = target;
        recorded_->kept.emplace_back(target);
        recorded_->ops.push_back(op);
        recordedTargets_.push_back(target);
        return true;
    }
    // Drawn into outside a retained frame: whatever samples it later sees new pixels.
    target->touch();
    return pushTargetNow(target);
}

bool SdlCanvas::pushTargetNow(Texture* target) {
    SDL_Renderer* r = media_detail::renderer();
    flush();
    SDL_Texture* before = SDL_GetRenderTarget(r);
    if (SDL_SetRenderTarget(r, static_cast<SDL_Texture*>(target->nativeHandle())) != 0) {
        logLine("cannot draw into a texture (%s)", SDL_GetError());
        return false;
    }
    targets_.push_back(target);
    previous_targets_.push_back(before);
    applyClip();
    return true;
}

void SdlCanvas::popRenderTarget() {
    if (recording_) {
        if (recordedTargets_.empty())
            return;
        Op op;
        op.kind = Op::Kind::PopTarget;
        op.depth = static_cast<int>(recordedTargets_.size());
        recorded_->ops.push_back(op);
        recordedTargets_.pop_back();
        return;
    }
    popTargetNow();
}

void SdlCanvas::popTargetNow() {
    SDL_Renderer* r = media_detail::renderer();
    if (!r || targets_.empty())
        return;
    flush();
    targets_.pop_back();
    SDL_SetRenderTarget(r, static_cast<SDL_Texture*>(previous_targets_.back()));
    previous_targets_.pop_back();
    applyClip();
}

void SdlCanvas::clear(const Color4B& color) {
    if (recording_) {
        Op op;
        op.kind = Op::Kind::Clear;
        op.depth = static_cast<int>(recordedTargets_.size());
        op.color = color;
        recorded_->ops.push_back(op);
        return;
    }
    clearNow(color);
}

void SdlCanvas::clearNow(const Color4B& color) {
    SDL_Renderer* r = media_detail::renderer();
    if (!r)
        return;
    flush();
    SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
    SDL_RenderClear(r);
}

void SdlCanvas::pushClipRect(const Rect& pixels) {
    if (recording_) {
        Op op;
        op.kind = Op::Kind::PushClip;
        op.depth = static_cast<int>(recordedTargets_.size());
        op.rect = pixels;
        recorded_->ops.push_back(op);
        return;
    }
    pushClipNow(pixels);
}

void SdlCanvas::pushClipNow(const Rect& pixels) {
    flush();
    Rect next = pixels;
    if (!clips_.empty()) {
        const Rect& top = clips_.back();
        const float x0 = std::max(top.getMinX(), pixels.getMinX()),
                    y0 = std::max(top.getMinY(), pixels.getMinY());
        const float x1 = std::min(top.getMaxX(), pixels.getMaxX()),
                    y1 = std::min(top.getMaxY(), pixels.getMaxY());
        next = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(next);
    applyClip();
}

void SdlCanvas::popClipRect() {
    if (recording_) {
        Op op;
        op.kind = Op::Kind::PopClip;
        op.depth = static_cast<int>(recordedTargets_.size());
        recorded_->ops.push_back(op);
        return;
    }
    popClipNow();
}

void SdlCanvas::popClipNow() {
    flush();
    if (!clips_.empty())
        clips_.pop_back();
    applyClip();
}

void SdlCanvas::applyClip() {
    SDL_Renderer* r = media_detail::renderer();
    if (!r)
        return;
    // A partial frame keeps base-target drawing inside the redrawn part.
    const bool limit = scissor_ && targets_.empty();
    if (clips_.empty() && !limit) {
        SDL_RenderSetClipRect(r, nullptr);
        return;
    }
    Rect c = clips_.empty() ? scissorRect_ : clips_.back();
    if (limit && !clips_.empty()) {
        const Rect& s = scissorRect_;
        const float x0 = std::max(c.getMinX(), s.getMinX()), y0 = std::max(c.getMinY(), s.getMinY());
        const float x1 = std::min(c.getMaxX(), s.getMaxX()), y1 = std::min(c.getMaxY(), s.getMaxY());
        c = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    const float h = viewportSize().height;
    SDL_Rect rect{static_cast<int>(std::floor(c.getMinX())), static_cast<int>(std::floor(h - c.getMaxY())),
                  static_cast<int>(std::ceil(c.size.width)), static_cast<int>(std::ceil(c.size.height))};
    // An empty clip rectangle means "no clipping" to SDL; one pixel outside is the closest.
    if (rect.w <= 0 || rect.h <= 0)
        rect = SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(r, &rect);
}

void SdlCanvas::finish() {
    stopRecording();
    flush();
    SDL_Renderer* r = media_detail::renderer();
    if (!r)
        return;
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

bool SdlCanvas::readPixels(Image& out) {
    SDL_Renderer* r = media_detail::renderer();
    if (!r)
        return false;
    stopRecording(); // the pixels asked for must be drawn now
    flush();
    // Between frames the window may be bound, and it holds only what was last put on it.
    if (targets_.empty() && base_)
        SDL_SetRenderTarget(r, static_cast<SDL_Texture*>(base_->nativeHandle()));
    const Size size = viewportSize();
    out.width = static_cast<int>(size.width);
    out.height = static_cast<int>(size.height);
    if (out.width <= 0 || out.height <= 0)
        return false;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4) != 0) {
        logLine("cannot read pixels back (%s)", SDL_GetError());
        return false;
    }
    // The frame is shown opaque, whatever its alpha holds: WebGL's frames keep 0 there under
    // opaque pictures, where a desktop GL keeps 255.
    if (targets_.empty()) {
        for (size_t i = 3; i < out.rgba.size(); i += 4)
            out.rgba[i] = 255;
    }
    return true;
}

} // namespace engine
