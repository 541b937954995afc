/*
 * Plays music and sound effects through a replaceable player, and lets the stored settings decide
 * whether a sound starts. The track asked for last is remembered even while music is off, which is
 * how it can be started once music is turned on. The default player only passes calls on to the
 * engine and keeps no state of its own.
 */
#include "shared/AudioManager.h"

#include "engine/io/UserDefault.h"
#include "engine/media/SimpleAudio.h"

namespace {

const char* const kMusicKey = "key_sound";
const char* const kEffectKey = "key_se";

class EnginePlayer : public AudioManager::Player {
public:
    void playMusic(const std::string& file, bool loop) override { audio().playBackgroundMusic(file, loop); }
    void stopMusic() override { audio().stopBackgroundMusic(); }
    void pauseMusic() override { audio().pauseBackgroundMusic(); }
    void resumeMusic() override { audio().resumeBackgroundMusic(); }
    float getMusicVolume() const override { return audio().getBackgroundMusicVolume(); }
    void setMusicVolume(float volume) override { audio().setBackgroundMusicVolume(volume); }
    void playEffect(const std::string& file, float pitch, float pan, float gain) override {
        audio().playEffect(file, false, pitch, pan, gain);
    }
    void preloadEffect(const std::string& file) override { audio().preloadEffect(file); }
    void finishPreloading() override { audio().finishPreloading(); }
    void unloadEffect(const std::string& file) override { audio().unloadEffect(file); }
    void pauseAllEffects() override { audio().pauseAllEffects(); }
    void resumeAllEffects() override { audio().resumeAllEffects(); }
    void setEffectsVolume(float volume) override { audio().setEffectsVolume(volume); }

private:
    static engine::SimpleAudio& audio() { return *engine::SimpleAudio::getInstance(); }
};

} // namespace

std::unique_ptr<AudioManager::Player> AudioManager::createEnginePlayer() {
    return std::make_unique<EnginePlayer>();
}

// Created on first use and never deleted, so the pointer stays valid until the program ends.
AudioManager* AudioManager::getInstance() {
    static AudioManager* instance = new AudioManager();
    return instance;
}

AudioManager::AudioManager() : settings(engine::UserDefault::getInstance()) {
    setPlayer(createEnginePlayer());
}

// The player must not be null, as it is used at once. Forgetting the track lets playBGM start the
// same file on the new player, and the effects volume is set again because it belongs to the
// player.
void AudioManager::setPlayer(std::unique_ptr<Player> player) {
    player_ = std::move(player);
    currentMusic.clear();
    player_->setEffectsVolume(EFFECTS_VOLUME);
}

// A setting never stored counts as on; any stored value other than 1 is off.
bool AudioManager::isMusicOn() const {
    return settings.getIntegerForKey(kMusicKey, 1) == 1;
}

bool AudioManager::isEffectOn() const {
    return settings.getIntegerForKey(kEffectKey, 1) == 1;
}

// Asking for the current track again does nothing, so a scene can call this on entry without the
// music jumping back to its start.
void AudioManager::playBGM(const std::string& file, bool loop) {
    if (file == currentMusic)
        return;
    // Stored before the setting is checked, so restartBGM knows the track even if it was asked for
    // while music was off.
    currentMusic = file;
    if (isMusicOn())
        player_->playMusic(file, loop);
}

void AudioManager::restartBGM() {
    // Nothing was ever started: there is no track to go back to.
    if (currentMusic.empty())
        return;
    if (isMusicOn())
        player_->playMusic(currentMusic, true);
}

// The track name is kept, so restartBGM can play it again from here.
void AudioManager::stopBGM() {
    player_->stopMusic();
}

void AudioManager::stopBackgroundMusic() {
    player_->stopMusic();
}

const std::string& AudioManager::getCurrentPlayFileName() const {
    return currentMusic;
}

void AudioManager::playSE(const std::string& file) {
    if (isEffectOn())
        player_->playEffect(file, 1.0f, 0.0f, 1.0f);
}

void AudioManager::playVOICE(const std::string& file) {
    playSE(file);
}

// Skipped while effects are off, since playSE would not play the file anyway.
void AudioManager::preloadEffect(const char* file) {
    if (file != nullptr && isEffectOn())
        player_->preloadEffect(file);
}

void AudioManager::finishPreloading() {
    player_->finishPreloading();
}

void AudioManager::unloadEffect(const char* file) {
    if (file != nullptr && isEffectOn())
        player_->unloadEffect(file);
}

// Halts effects along with the music; pauseBGM halts the music alone.
void AudioManager::pause(bool) {
    player_->pauseMusic();
    player_->pauseAllEffects();
}

void AudioManager::resume() {
    player_->resumeMusic();
    player_->resumeAllEffects();
}

float AudioManager::getBGMVolume() const {
    return player_->getMusicVolume();
}

void AudioManager::setBGMVolume(float volume) {
    player_->setMusicVolume(volume);
}

void AudioManager::pauseBGM() {
    player_->pauseMusic();
}
