#pragma once

#include <memory>
#include <string>

namespace engine {
class UserDefault;
}

// The one way the game plays music and effects. Applies the player's two
// switches, "key_sound" (music) and "key_se" (effects and voices), read anew on
// every call with the default 1; only 1 means on.
class AudioManager {
public:
    // What the manager drives: the engine's simple audio, or a recorder in tests.
    // The base plays nothing, for benchmarks and silent runs.
    class Player {
    public:
        virtual ~Player() = default;
        virtual void playMusic(const std::string& file, bool loop) {}
        virtual void stopMusic() {}
        virtual void pauseMusic() {}
        virtual void resumeMusic() {}
        virtual float getMusicVolume() const { return 1.0f; }
        virtual void setMusicVolume(float volume) {}
        virtual void playEffect(const std::string& file, float pitch, float pan, float gain) {}
        virtual void preloadEffect(const std::string& file) {}
        virtual void finishPreloading() {}
        virtual void unloadEffect(const std::string& file) {}
        virtual void pauseAllEffects() {}
        virtual void resumeAllEffects() {}
        virtual void setEffectsVolume(float volume) {}
    };

    static constexpr float EFFECTS_VOLUME = 0.7f;

    // The engine's simple audio player, which a fresh manager uses.
    static std::unique_ptr<Player> createEnginePlayer();

    // Created on first use with the effects volume at 0.7 and no current music.
    static AudioManager* getInstance();

    // Does nothing when file is already the current music, even if it is not
    // heard; otherwise remembers it and starts it when music is on.
    void playBGM(const std::string& file, bool loop);
    // Starts the current music again, looping, when music is on.
    void restartBGM();
    void stopBGM();
    void stopBackgroundMusic();
    const std::string& getCurrentPlayFileName() const;

    void playSE(const std::string& file);
    void playVOICE(const std::string& file);
    // Only while effects are on; effects switched on later load when first played.
    void preloadEffect(const char* file);
    // The effects preloaded so far are ready to play (they may decode elsewhere meanwhile).
    void finishPreloading();
    void unloadEffect(const char* file);

    // Music and all effects; the argument is unused.
    void pause(bool);
    void resume();

    // The music stream's volume and pause, for fades.
    float getBGMVolume() const;
    void setBGMVolume(float volume);
    void pauseBGM();

    bool isMusicOn() const;
    bool isEffectOn() const;

    // Replaces the player. The new one has nothing playing, so the current
    // music is forgotten; it gets the effects volume of a fresh manager.
    void setPlayer(std::unique_ptr<Player> player);

    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

private:
    AudioManager();

    engine::UserDefault& settings;
    std::unique_ptr<Player> player_;
    std::string currentMusic;
};
