#pragma once

#include <memory>
#include <string>

namespace engine {

// One music stream and fire-and-forget effects. Without a sound device every
// call is accepted and nothing is heard.
class SimpleAudio {
public:
    static SimpleAudio* getInstance();
    // Closes the device; the next call opens it again.
    static void end();

    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);

    // Returns an effect id, 0 when nothing plays.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    // Reads the file now and decodes it on another thread; a damaged file shows once the
    // preloads are finished (below, or at the next use of an effect).
    void preloadEffect(const std::string& file);
    // Waits for the preloaded effects to decode; only as many stay decoded as played ones would.
    void finishPreloading();
    void unloadEffect(const std::string& file);
    bool isEffectLoaded(const std::string& file) const;
    float getEffectsVolume() const;
    void setEffectsVolume(float volume);

    // True when a device (real or dummy) is open.
    bool hasDevice() const;

    ~SimpleAudio();

private:
    SimpleAudio();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
