#pragma once

#include "engine/core/Node.h"

namespace engine {

// The root of a running tree. Its content size is the visible size; its bottom-left
// corner sits at the position (the anchor is only the pivot of scale and rotation).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene();
};

} // namespace engine
