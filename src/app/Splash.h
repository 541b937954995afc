#pragma once

#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// The first scene: the portrait for 1.5 s, then the loading scene.
class Splash : public engine::Layer {
public:
    static constexpr float DURATION = 1.5f;

    // A scene holding one splash layer (left out when its set-up fails).
    static engine::Scene* scene();
    static Splash* create();

    bool init() override;
    void gameStart(float dt);

protected:
    Splash() = default;
};
