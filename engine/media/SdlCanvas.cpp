#include "engine/media/SdlCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/media/Image.h"
#include "engine/media/Texture.h"
#include "engine/media/detail/MediaLog.h"
#include "engine/media/detail/RetainedFrame.h"
#include "engine/media/detail/SdlBackend.h"

// The immediate path: batches of triangles, render targets, clips and masks sent to
// SDL_Renderer as they come. The retained frame (SdlCanvasRetained.cpp) records a
// frame's calls and replays what changed through these.
namespace engine {

using media_detail::logLine;

// Triangles waiting for one SDL call, so they share a texture, a blend mode and a mask setting.
// Positions are already flipped with the height of the target current when they were queued, so
// the batch must be sent before the target changes. The texture is held by plain pointer and must
// live until then.
struct SdlCanvas::Batch {
    const Texture* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    int mask = 0;       // 1 keep under the mask, 2 remove under it
    bool opaque = true; // every vertex at full alpha
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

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
        // Result is source + destination * (1 - source): 0.5 over 0.5 gives 0.75, where additive
        // would reach 1. The composed mode depends on constants alone, so it is made once.
        static const SDL_BlendMode screen = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        return screen;
    }
    case BlendMode::Premultiplied: {
        if (media_detail::isSoftwareRenderer())
            return SDL_BLENDMODE_BLEND;
        // The colours already carry their alpha, so the source factor is one; the usual alpha mode
        // would multiply by it a second time.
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
    // A texture that is not a render target counts as none, which means drawing to the window. The
    // new target's pixels and the kept underlay match nothing recorded, hence the whole redraw and
    // the reset below.
    base_ = target && target->isRenderTarget() ? target : nullptr;
    wholeNext_ = true;
    underlayOps_ = 0;
}

// Forgets open clips and targets instead of popping them, then binds the base target, or the
// window when there is none, without a clip. It does not flush.
void SdlCanvas::startTarget() {
    SDL_Renderer* r = media_detail::renderer();
    clips_.clear();
    targets_.clear();
    previous_targets_.clear();
    SDL_SetRenderTarget(r, base_ ? static_cast<SDL_Texture*>(base_->nativeHandle()) : nullptr);
    scissor_ = false;
    SDL_RenderSetClipRect(r, nullptr);
}

// Appends to the batch, sending it first if the texture or blend mode differs. It checks nothing
// about the indices: drawTriangles has done that, also for calls that were recorded.
void SdlCanvas::drawNow(const Texture* texture, const Vertex* vertices, int count, const int* indices,
                        int indexCount, BlendMode blend) {
    Batch& b = *batch_;
    if (!b.vertices.empty() && (b.texture != texture || b.blend != blend || b.mask != 0))
        flush();
    b.texture = texture;
    b.blend = blend;
    const Size viewport = viewportSize();
    const float height = viewport.height;
    // Indices count from the call's own first vertex and are shifted by what the batch already
    // holds: after 4 vertices, 0 1 2 1 3 2 is stored as 4 5 6 5 7 6.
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
        // A single translucent vertex makes the whole batch blend; flush sets the flag back.
        b.opaque = b.opaque && v.color.a == 255;
        // On a target 800 wide, an x beyond 3200 either way is huge. The test is written as a
        // negated <= so that NaN, which fails every comparison, counts as huge too.
        huge = huge || !(std::fabs(v.pos.x) <= kFarOutside * viewport.width) ||
               !(std::fabs(v.pos.y) <= kFarOutside * viewport.height);
    }
    // SDL's software renderer turns two textured triangles that share an edge into one
    // scaled copy, and allocates that copy's whole rectangle before clipping it: a quad
    // far larger than the target would take gigabytes. Unshared, they stay triangles,
    // which it clips as it fills.
    if (huge && texture && indices && indexCount > 0 && media_detail::isSoftwareRenderer()) {
        // Takes back the vertices just added and writes one for each index instead, so a quad of 4
        // vertices and 6 indices becomes 6 separate vertices.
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

// Sends the batch as one SDL call and empties it. While recording it does nothing, so callers may
// use it in both modes.
void SdlCanvas::flush() {
    if (recording_)
        return; // sent at endFrame
    Batch& b = *batch_;
    if (b.vertices.empty())
        return;
    SDL_Renderer* r = media_detail::renderer();
    // A call with fewer than three vertices leaves no indices; its vertices are simply discarded
    // below.
    if (r && !b.indices.empty()) {
        SDL_BlendMode mode = sdlBlend(b.blend);
        // An opaque picture at full opacity covers what is under it: no need to read it back.
        if (b.blend == BlendMode::Alpha && b.opaque && b.mask == 0 && (!b.texture || b.texture->isOpaque()))
            mode = SDL_BLENDMODE_NONE;
        if (b.mask != 0) {
            // The mask's own colour is multiplied by zero, and what is already in the target is
            // scaled by the mask's alpha or by its complement: alpha 0.25 keeps a quarter with
            // mask 1 and three quarters with mask 2. Colour and alpha are scaled alike.
            const SDL_BlendFactor keep =
                b.mask == 1 ? SDL_BLENDFACTOR_SRC_ALPHA : SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
            mode = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, keep, SDL_BLENDOPERATION_ADD,
                                              SDL_BLENDFACTOR_ZERO, keep, SDL_BLENDOPERATION_ADD);
        }
        SDL_Texture* tex = b.texture ? static_cast<SDL_Texture*>(b.texture->nativeHandle()) : nullptr;
        // SDL takes the blend mode of textured geometry from the texture and that of plain
        // geometry from the renderer, so the one that will be used is set for each call.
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
    // Emptied even when the draw failed, so the same triangles are not sent again with the next
    // batch.
    b.vertices.clear();
    b.indices.clear();
    b.texture = nullptr;
    b.mask = 0;
    b.opaque = true;
}

bool SdlCanvas::maskNow(const Texture* mask, const Vertex* vertices, int count, const int* indices,
                        int indexCount, bool inverted) {
    // The mask goes out as a batch of its own: the first flush keeps earlier triangles from taking
    // its blend mode, and the second keeps later ones from joining it.
    flush();
    drawNow(mask, vertices, count, indices, indexCount, BlendMode::Alpha);
    batch_->mask = inverted ? 2 : 1;
    flush();
    return true;
}

bool SdlCanvas::pushTargetNow(Texture* target) {
    SDL_Renderer* r = media_detail::renderer();
    // What is queued belongs to the old target and was flipped with its height.
    flush();
    // The target to return to is asked of SDL, not taken from targets_, because another canvas,
    // such as the one a RenderTexture owns, may have bound it.
    SDL_Texture* before = SDL_GetRenderTarget(r);
    if (SDL_SetRenderTarget(r, static_cast<SDL_Texture*>(target->nativeHandle())) != 0) {
        logLine("cannot draw into a texture (%s)", SDL_GetError());
        return false;
    }
    // Both stacks grow only after the bind succeeded, so their entries stay in pairs.
    targets_.push_back(target);
    previous_targets_.push_back(before);
    // The clip's SDL position depends on the height of the target, and the scissor applies to the
    // base target alone, so it is worked out again here and after a pop.
    applyClip();
    return true;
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

void SdlCanvas::clearNow(const Color4B& color) {
    SDL_Renderer* r = media_detail::renderer();
    if (!r)
        return;
    // Triangles queued before the clear must be under it; sent later they would show on top. The
    // clear itself covers the whole target, whatever clip is in force.
    flush();
    SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
    SDL_RenderClear(r);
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
        // The overlap of the new clip with the one around it: 0..100 and 50..150 give 50..100.
        // Clips that do not meet get size 0, not a negative one. The result is what gets stacked,
        // so a pop restores the outer clip without any calculation.
        next = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(next);
    applyClip();
}

void SdlCanvas::popClipNow() {
    flush();
    // A pop too many leaves the stack empty, which means no clip.
    if (!clips_.empty())
        clips_.pop_back();
    applyClip();
}

// Gives SDL the clip that follows from clips_, scissor_ and the current target. It does not flush,
// so triangles queued under the old clip must have been sent before.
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
    // From y up to y down: on a target 600 high, a clip from y 100 to 150 starts at SDL row 450
    // and is 50 rows high.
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
    // Reading a single pixel makes SDL carry out the commands it has queued before it can answer;
    // the value is thrown away.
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
