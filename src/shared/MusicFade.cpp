/*
 * Drives the music stream's volume from the action's clock: the start reads the current volume,
 * each step sets a value between that and the target, and the stop settles how the music is left.
 */
#include "shared/MusicFade.h"

#include "shared/AudioManager.h"

MusicFade* MusicFade::create(float duration, float targetVolume, bool pauseAtEnd) {
    auto* fade = new MusicFade();
    fade->initWithDuration(duration);
    fade->targetVolume = targetVolume;
    fade->pauseAtEnd = pauseAtEnd;
    fade->autorelease();
    return fade;
}

void MusicFade::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    startVolume = AudioManager::getInstance()->getBGMVolume();
    running = true;
}

void MusicFade::update(float t) {
    // A linear blend: from 1.0 to a target of 0.2, t = 0.5 gives 0.6.
    AudioManager::getInstance()->setBGMVolume(startVolume + (targetVolume - startVolume) * t);
}

void MusicFade::stop() {
    // Set only by a start, so a second stop does not touch the music again.
    if (running) {
        running = false;
        auto* audio = AudioManager::getInstance();
        if (!isDone())
            audio->setBGMVolume(FULL_VOLUME);
        if (pauseAtEnd)
            audio->pauseBGM();
    }
    engine::ActionInterval::stop();
}

MusicFade* MusicFade::clone() const {
    return create(duration_, targetVolume, pauseAtEnd);
}

MusicFade* MusicFade::reverse() const {
    return create(duration_, targetVolume, false);
}
