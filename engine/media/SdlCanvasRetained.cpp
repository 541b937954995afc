/*
 * Records canvas calls between beginFrame and endFrame, then works out how little of them must be
 * sent. Recording happens only while retained with a base target set; otherwise the same public
 * calls act at once. endFrame works in a fixed order: hash the calls, compare them with previous_,
 * refresh the underlay picture, replay, then swap the two frames so that this one is the next
 * reference. Replay runs with recording_ already off. stopRecording leaves recording in mid-frame,
 * which costs the next frame its comparison.
 */
#include "engine/media/SdlCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Ref.h"
#include "engine/media/Texture.h"
#include "engine/media/detail/Capture.h"
#include "engine/media/detail/MediaLog.h"
#include "engine/media/detail/RetainedFrame.h"
#include "engine/media/detail/SdlBackend.h"

// The retained frame: the Canvas calls of a frame are recorded, compared with the last
// frame's, and only what changed is replayed through the immediate path (SdlCanvas.cpp).
namespace engine {

using media_detail::logLine;

namespace {

// Folds the bytes into h one at a time, so separate runs are chained by passing the last result
// back in. A size of 0 returns h unchanged.
std::uint64_t mixBytes(std::uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 0x100000001b3ULL; // FNV-1a
    return h;
}

// Hashes the value's bytes as they lie in memory, so T has to be a plain type; a pointer adds its
// address, not what it points at.
template <typename T> std::uint64_t mixValue(std::uint64_t h, const T& value) {
    return mixBytes(h, &value, sizeof value);
}

} // namespace

// Gives each call a hash of what it draws, which compare uses to match calls, so this must run
// first. firstVertex and firstIndex are left out on purpose: a draw that lands elsewhere in the
// frame's arrays, because another call was inserted before it, still gets the same hash.
void SdlCanvas::hashOps(Frame& frame) {
    for (Op& op : frame.ops) {
        std::uint64_t h = 0xcbf29ce484222325ULL;
        h = mixValue(h, op.kind);
        h = mixValue(h, op.blend);
        h = mixValue(h, op.inverted);
        h = mixValue(h, op.depth);
        h = mixValue(h, op.texture);
        // An address can be used again after a texture is freed, so the serial is hashed beside
        // the pointer.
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
            // The bounds of a draw follow from its vertices, so op.rect needs no hashing here,
            // unlike a clip rectangle, which has no vertices.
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

// While recording, nothing is bound yet, so the size comes from the target the caller last pushed
// in the recording, not from the renderer's state. With no target and no base it is the renderer's
// output size, or 0 by 0 without a renderer.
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

// A switch in either direction drops the history: frames drawn at once are never recorded, so an
// older previous_ or underlay could not stand for what the target holds afterwards. Setting the
// same value again keeps the history.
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

// Starts either a recording, which sends nothing until endFrame, or an immediate frame, which is
// cleared here. Without a renderer it does neither.
void SdlCanvas::beginFrame() {
    drawCalls_ = 0;
    SDL_Renderer* r = media_detail::renderer();
    if (!r)
        return;
    if (retained_ && base_) {
        // recorded_ is null on the first frame and again after the first swap with an empty
        // previous_; from then on two frames take turns.
        if (!recorded_)
            recorded_ = std::make_unique<Frame>();
        recorded_->reset();
        recorded_->viewport = viewportSize();
        recorded_->base = base_;
        // The colour is taken now, so a setClearColor call later in the frame shows from the next
        // recorded frame on. A change of colour makes compare ask for a whole frame.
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
        // For example, a rectangle from x 10.3 to 20.6 becomes 9 to 22: rounded outwards to 10 and
        // 21, then widened by one on each side. One wholly off the target ends up with no width or
        // height and is dropped below.
        const float x0 = std::max(0.0f, std::floor(r.getMinX()) - 1);
        const float y0 = std::max(0.0f, std::floor(r.getMinY()) - 1);
        const float x1 = std::min(target.width, std::ceil(r.getMaxX()) + 1);
        const float y1 = std::min(target.height, std::ceil(r.getMaxY()) + 1);
        if (x1 > x0 && y1 > y0)
            out.emplace_back(x0, y0, x1 - x0, y1 - y0);
    }
    auto touch = [](const Rect& a, const Rect& b) {
        // The comparisons include equality, so rectangles that merely share an edge count as
        // touching.
        return a.getMinX() <= b.getMaxX() && b.getMinX() <= a.getMaxX() && a.getMinY() <= b.getMaxY() &&
               b.getMinY() <= a.getMaxY();
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < out.size() && !merged; ++i)
            for (size_t j = i + 1; j < out.size() && !merged; ++j)
                if (touch(out[i], out[j])) {
                    // The joined rectangle is larger and may now touch one that was already passed
                    // over, so the search starts again from the beginning. Each join shortens the
                    // list, so this ends.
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
                // The area a join would redraw needlessly: two 10 by 10 rectangles in a row with a
                // gap of 10 join to 30 by 10, so grow is 300 - 200 = 100.
                const float grow = area(out[i].unionWithRect(out[j])) - area(out[i]) - area(out[j]);
                if (best < 0 || grow < best) {
                    best = grow;
                    bi = i;
                    bj = j;
                }
            }
        out[bi] = out[bi].unionWithRect(out[bj]);
        // bj is always greater than bi, so erasing it does not move the joined rectangle.
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    rects.swap(out);
}

} // namespace

// Decides how much of the recorded frame must be sent. On Partial, dirty holds the rectangles to
// redraw; stable gets the number of opening calls equal in both frames, which prepareUnderlay
// uses. It stays 0 when there is no usable previous frame.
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
    // The tail may not reach into the head, or a repeated call would be counted twice and the
    // subtraction for ma would wrap around. With two equal calls before and three now, head is 2,
    // tail is 0, ma is 0 and mb is 1.
    size_t tail = 0;
    while (tail < na - head && tail < nb - head &&
           now.same(now.ops[nb - 1 - tail], before, before.ops[na - 1 - tail]))
        ++tail;
    // Only changed draws straight onto the base target have bounds that say where they show.
    auto add = [&](const Op& op) {
        // A changed clip, clear, mask or target call, or a draw inside an off-screen target, can
        // alter pixels anywhere, so false makes the whole frame be redrawn.
        if (op.kind != Op::Kind::Draw || op.depth != 0)
            return false;
        // Callers add the old draw as well as the new one: the old bounds must be repainted
        // without it, the new ones with it.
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
    // The shared run is no longer than the smaller of ma and mb, so at most 724 at this limit.
    // Above it, or when one side is empty, the simpler pairing below is used.
    if (ma > 0 && mb > 0 && ma * mb <= kMostPairs) {
        const size_t w = mb + 1;
        // Entry i * w + j holds the length of the longest shared run from a[i] and b[j] to the
        // ends. It is filled backwards because each entry needs its later neighbours; the extra
        // row and column of zeros stand for an exhausted side.
        common_.assign((ma + 1) * w, 0);
        for (size_t i = ma; i-- > 0;)
            for (size_t j = mb; j-- > 0;)
                common_[i * w + j] = a[i].hash == b[j].hash
                                         ? static_cast<std::uint16_t>(common_[(i + 1) * w + j + 1] + 1)
                                         : std::max(common_[(i + 1) * w + j], common_[i * w + j + 1]);
        size_t i = 0, j = 0;
        // Walks forward along a longest run. With A B C before and B C A now, dropping the old A
        // keeps a run of 2 against 1, so A is marked at its old place, B and C match, and the loop
        // below marks A again as new.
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
        // Calls are paired by position only when both sides have the same count; otherwise every
        // call between head and tail is marked. A plain insertion has ma at 0 and marks just the
        // inserted draws.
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
    // Rectangles joined to keep the list short may overlap others, so the sum can count pixels
    // twice, which only leans towards Whole. On an 800 by 600 target the limit is 240000 pixels,
    // and exactly that is still Partial.
    float total = 0;
    for (const Rect& r : dirty)
        total += area(r);
    // A large part redrawn clipped costs about what the whole frame does.
    if (total > 0.5f * area(Rect(Vec2::ZERO, now.viewport)))
        return FrameDraw::Whole;
    return FrameDraw::Partial;
}

// Puts the kept picture onto the bound target. Blending is off so that it replaces old pixels,
// alpha included, and sizes match, so nothing is resampled. It goes around the batch, so earlier
// draws must have been flushed. Call it only when underlayOps_ is above 0.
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
    // A picture that still matches is kept even if more opening calls are stable by now; replay
    // draws the calls after it.
    if (underlayOps_ > 0 && stable >= underlayOps_ && fits())
        return;
    // Set to 0 until the new picture is complete, so each early return below leaves replay drawing
    // all calls itself.
    underlayOps_ = 0;
    size_t split = 0;
    float covered = 0;
    // Only base-target draws and clip changes can go into the picture. A target push, a clear or a
    // mask ends the run. The covered area adds up the bounds of the draws, so overlapping layers
    // count once each: two full-screen layers give twice the target's area.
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
    // The batched draws must reach the underlay before the pop changes targets. Clips the copied
    // calls left open are dropped here; replay opens them again for the calls that follow.
    flush();
    clips_.clear();
    popTargetNow();
    underlayOps_ = split;
}

// Sends a recorded frame through the immediate path. With partial it works through redrawn_, which
// compare must have filled. Without unwind, targets and clips stay open for calls that will follow
// in the same frame.
void SdlCanvas::replay(const Frame& frame, bool partial, bool unwind) {
    SDL_Renderer* r = media_detail::renderer();
    startTarget();
    SDL_SetRenderDrawColor(r, frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    // The underlay was checked against the frame only when endFrame ran compare and
    // prepareUnderlay. stopRecording does neither, so it passes unwind as false and every call is
    // drawn.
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
            // SDL counts y down from the top: with a height of 600, a rectangle from y 100 to 150
            // starts at row 450.
            const SDL_Rect area{
                static_cast<int>(scissorRect_.getMinX()), static_cast<int>(h - scissorRect_.getMaxY()),
                static_cast<int>(scissorRect_.size.width), static_cast<int>(scissorRect_.size.height)};
            if (under > 0) {
                copyUnderlay();
            } else {
                // SDL_RenderClear ignores the clip rectangle and would wipe the kept pixels
                // outside this part, so the part is filled instead, with blending off so the
                // colour replaces what was there.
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
            // An outermost PushTarget is recorded with the depth before the push, 0, so its kind
            // is tested too. Its pop has depth 1 and is skipped by depth.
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
                // If an outer target was bound and an inner one was not, the inner pop only
                // removes its false entry, and the outer pop then unbinds the outer target.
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
        // Each pass must be sent before the next one changes the clip and repaints its own part
        // directly on the renderer.
        flush();
    }
    if (!unwind)
        return;
    // A frame may end with targets or clips still open; they are closed here so they do not carry
    // over into the next frame.
    while (!targets_.empty())
        popTargetNow();
    clips_.clear();
    scissor_ = false;
    applyClip();
}

// Ends recording in mid-frame. The rest of the frame's calls take the immediate path, and so does
// endFrame, which then leaves lastDraw_ and redrawn_ as set here.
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

// Finishes the frame and settles what lastFrameDraw and lastRedrawnRects report, so readers should
// ask after this call. The frame count goes up for skipped and immediate frames too.
void SdlCanvas::endFrame() {
    ++framesEnded_;
    if (recording_) {
        // Switched off before anything else, so that canvas calls made during replay or by a
        // capture act at once instead of being added to the frame being finished.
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
        // Cleared only now, because replay still uses the recorded texture pointers.
        recorded_->kept.clear();
        std::swap(previous_, recorded_);
        // An invalidate call made while recording is thus used up by this very frame.
        wholeNext_ = false;
        if (media_detail::hasPendingCaptures()) {
            // A skipped frame ran no replay, so the base target may not be bound; captures need it
            // bound to read the frame.
            startTarget();
            media_detail::runPendingCaptures(*this);
        }
        return;
    }
    flush();
    // With a target still open, the captures wait for a later endFrame instead of reading that
    // target.
    if (targets_.empty() && media_detail::hasPendingCaptures())
        media_detail::runPendingCaptures(*this);
}

// Checks the call, then draws it or copies it into the recording, so the caller's arrays are free
// for reuse once recorded. The checks come first so that replay gets only indices within range.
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
    // Indices are stored relative to the draw's own first vertex, as the caller gave them; replay
    // passes a pointer to that vertex.
    op.firstVertex = static_cast<int>(f.vertices.size());
    op.vertexCount = count;
    op.firstIndex = static_cast<int>(f.indices.size());
    f.vertices.insert(f.vertices.end(), vertices, vertices + count);
    if (indices && indexCount > 0) {
        // With 7 indices, 6 are kept. Without indices the vertices are taken in threes, so 7
        // vertices give indices 0 to 5 and the last vertex is unused.
        const int whole = indexCount - indexCount % 3; // a partial triangle would misalign the batch
        f.indices.insert(f.indices.end(), indices, indices + whole);
    } else {
        for (int i = 0; i + 2 < count; i += 3)
            for (int k = 0; k < 3; ++k)
                f.indices.push_back(i + k);
    }
    op.indexCount = static_cast<int>(f.indices.size()) - op.firstIndex;
    // The bounds take in every vertex, even one no index names, and ignore clips. They may be too
    // large but never too small, which is what compare and the skipping in replay rely on.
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

// False means that nothing was drawn or recorded. While recording, true only means the call was
// accepted, since the mask is drawn at endFrame.
bool SdlCanvas::applyMask(const Texture* mask, const Vertex* vertices, int count, const int* indices,
                          int indexCount, bool inverted) {
    if (!mask || media_detail::isSoftwareRenderer())
        return false;
    if (recording_) {
        const size_t before = recorded_->ops.size();
        // Recorded as a draw to share its checks and copying, then relabelled. The comparison of
        // sizes matters: after a dropped call, back() would be some earlier call, or none.
        drawTriangles(mask, vertices, count, indices, indexCount, BlendMode::Alpha);
        if (recorded_->ops.size() == before)
            return true; // dropped as a bad call, as it would have been at once
        recorded_->ops.back().kind = Op::Kind::Mask;
        recorded_->ops.back().inverted = inverted;
        return true;
    }
    return maskNow(mask, vertices, count, indices, indexCount, inverted);
}

// A refused push records nothing and leaves the depth alone, so the caller must not pop after
// false. A recorded push needs no touch: calls drawing into the target are compared themselves,
// and a changed one makes the whole frame be redrawn.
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

// A pop without a push is ignored while recording, so the depth cannot go below 0. The pop carries
// the depth of the target it closes, 1 or more.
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

// Stored as given, not yet intersected with outer clips; that is left to pushClipNow at replay.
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

} // namespace engine
