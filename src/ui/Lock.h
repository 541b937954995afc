#pragma once

#include "engine/core/Layer.h"
#include "shared/Tags.h"

// An invisible full-screen layer that swallows every touch while it is in
// the tree. Add it with z-order and tag 400; remove it by that tag.
class Lock : public engine::LayerColor {
public:
    static constexpr int TAG = tags::kLock;

    static Lock* create();

protected:
    Lock() = default;
    bool init() override;
};
