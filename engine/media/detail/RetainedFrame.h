#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/media/SdlCanvas.h"
#include "engine/media/Texture.h"

namespace engine {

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

} // namespace engine
