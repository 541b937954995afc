/*
 * Plays short generated sounds through the audio singleton and checks its reported state, not what
 * is heard: whether music plays, whether an effect is loaded, and which id a play call returns. An
 * id of 0 means that nothing was started. Each test ends the singleton afterwards, so the next
 * getInstance opens the device afresh with default state.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/media/SimpleAudio.h"
#include "engine/media/support/MediaFixtures.h"

using engine::SimpleAudio;

namespace {

class SimpleAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = media_test::tempDir("audio");
        wav_ = dir_ + "/beep.wav";
        // Half a second long: enough to still be playing when the state is asked for right after
        // the start.
        media_test::writeWav(wav_, 0.5);
    }
    void TearDown() override { SimpleAudio::end(); }
    std::string dir_, wav_;
};

TEST_F(SimpleAudioTest, MusicPlaysPausesResumesAndStops) {
    auto* a = SimpleAudio::getInstance();
    ASSERT_TRUE(a->hasDevice());
    a->playBackgroundMusic(wav_, true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->pauseBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->resumeBackgroundMusic();
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->stopBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    // A resume after a stop must not bring the music back.
    a->resumeBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());

    // Volumes above the range are clamped to 1, those within it are kept as given.
    a->setBackgroundMusicVolume(1.7f);
    EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), 1.0f);
    a->setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), 0.25f);
}

TEST_F(SimpleAudioTest, EffectsPreloadPlayWithPitchAndUnloadWhilePlaying) {
    auto* a = SimpleAudio::getInstance();
    a->preloadEffect(wav_);
    EXPECT_TRUE(a->isEffectLoaded(wav_));
    const unsigned plain = a->playEffect(wav_);
    // The same file may sound twice at once, and each playing has an id of its own.
    const unsigned pitched = a->playEffect(wav_, true, 1.5f, -0.5f, 0.5f);
    EXPECT_NE(plain, 0u);
    EXPECT_NE(pitched, 0u);
    EXPECT_NE(plain, pitched);
    a->setEffectsVolume(0.7f);
    EXPECT_FLOAT_EQ(a->getEffectsVolume(), 0.7f);
    a->pauseAllEffects();
    a->resumeAllEffects();
    // Unloading halts the channels still using the sound before freeing it.
    a->unloadEffect(wav_);
    EXPECT_FALSE(a->isEffectLoaded(wav_));
    // Unloading is not a ban on the file: it is read from disk again, so it must still exist.
    EXPECT_NE(a->playEffect(wav_), 0u); // loads again on demand
}

TEST_F(SimpleAudioTest, ManyEffectsStayLoadedAndPlayWhileOnlySomeStayDecoded) {
    auto* a = SimpleAudio::getInstance();
    // Twelve seconds of effects, decoded for the mixer, are more than it keeps decoded.
    std::vector<std::string> effects;
    for (int i = 0; i < 12; ++i) {
        effects.push_back(dir_ + "/effect" + std::to_string(i) + ".wav");
        media_test::writeWav(effects.back(), 1.0);
    }
    // The second argument keeps this effect looping, so it is still in use while the others are
    // loaded and compete for the room.
    const unsigned held = a->playEffect(effects[0], true); // a playing effect is never freed
    ASSERT_NE(held, 0u);
    for (const auto& e : effects)
        a->preloadEffect(e);
    // Loaded means known and playable, even where the decoded data has been dropped to make room.
    for (const auto& e : effects)
        EXPECT_TRUE(a->isEffectLoaded(e)) << e;
    // Effect 0 is already playing. Each of the others is stopped at once, so they do not pile up
    // and run out of channels.
    for (size_t i = 1; i < effects.size(); ++i) {
        const unsigned id = a->playEffect(effects[i]);
        EXPECT_NE(id, 0u) << effects[i];
        a->stopEffect(id);
    }
    a->stopEffect(held);
    a->unloadEffect(effects[3]);
    // An explicit unload, unlike dropped decoded data, does change the answer.
    EXPECT_FALSE(a->isEffectLoaded(effects[3]));
    EXPECT_NE(a->playEffect(effects[3]), 0u);
}

TEST_F(SimpleAudioTest, MissingOrDamagedSoundsPlayNothing) {
    auto* a = SimpleAudio::getInstance();
    const std::string damaged = dir_ + "/damaged.mp3";
    // The first bytes look like an MP3 tag, so the name and the start of the file promise a sound
    // that the rest does not hold.
    media_test::writeFile(damaged, "ID3 not really a sound");
    EXPECT_EQ(a->playEffect(dir_ + "/missing.wav"), 0u);
    EXPECT_EQ(a->playEffect(damaged), 0u);
    EXPECT_FALSE(a->isEffectLoaded(damaged));
    // Preloaded, they decode elsewhere; all the same neither counts as loaded or plays.
    const std::string alsoDamaged = dir_ + "/damaged.wav";
    media_test::writeFile(alsoDamaged, "RIFF not really a sound");
    a->preloadEffect(alsoDamaged);
    a->preloadEffect(dir_ + "/missing.wav");
    // A good file in the same batch shows that the bad ones do not spoil its loading.
    a->preloadEffect(wav_);
    // Settles all pending preloads, so the answers below do not depend on timing.
    a->finishPreloading();
    EXPECT_FALSE(a->isEffectLoaded(alsoDamaged));
    EXPECT_FALSE(a->isEffectLoaded(dir_ + "/missing.wav"));
    EXPECT_TRUE(a->isEffectLoaded(wav_));
    EXPECT_EQ(a->playEffect(alsoDamaged), 0u);
    EXPECT_NE(a->playEffect(wav_), 0u);
    a->playBackgroundMusic(damaged, true);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
}

TEST_F(SimpleAudioTest, WithoutADeviceEveryCallIsSilent) {
    // The driver variable matters when the device is opened, so the singleton must be ended before
    // it is changed.
    SimpleAudio::end();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied, because changing the environment may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto* a = SimpleAudio::getInstance();
    EXPECT_FALSE(a->hasDevice());
    EXPECT_EQ(a->playEffect(wav_), 0u);
    a->playBackgroundMusic(wav_, true);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->setBackgroundMusicVolume(0.5f);
    // The volume is remembered even with nothing to apply it to.
    EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), 0.5f);
    a->pauseAllEffects();
    a->unloadEffect(wav_);
    // Drops the instance without a device; the fixture ends it once more, so ending twice must be
    // harmless.
    SimpleAudio::end();
    // A variable that was not set is removed again, since an empty value is not the same as none.
    if (old)
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
}

} // namespace
