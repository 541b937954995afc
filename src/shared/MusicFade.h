#pragma once

#include "engine/core/Action.h"

// Moves the music volume from its value at the start to a target over the
// duration; optionally pauses the music when it stops. A fade removed before
// its end (its scene replaced) leaves the music at full volume: the next scene
// may keep the same track without fading it in, so neither a cut fade-out nor a
// cut fade-in may leave it quiet.
class MusicFade : public engine::ActionInterval {
public:
    static constexpr float FULL_VOLUME = 1.0f;

    static MusicFade* create(float duration, float targetVolume, bool pauseAtEnd);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    MusicFade* clone() const override;
    // Same duration and target, never pausing.
    MusicFade* reverse() const override;

    float getTargetVolume() const { return targetVolume; }
    bool getPauseAtEnd() const { return pauseAtEnd; }

private:
    MusicFade() = default;

    float targetVolume = 1.0f;
    float startVolume = 1.0f;
    bool pauseAtEnd = false;
    bool running = false;
};
