/*
 * Runs AudioManager against the engine's own player and asks SimpleAudio what is really loaded or
 * playing. The fixture writes short silent WAV files into a temporary folder, puts that folder on
 * the search paths and points the settings at a file there, so the tests find their sounds by bare
 * name. FileUtils, UserDefault and SimpleAudio are reached as shared instances, so TearDown has to
 * restore the paths and settings and stop the sounds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "shared/AudioManager.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/media/SimpleAudio.h"
#include "support/TestFolders.h"

namespace {

// 0.2 s of silence as 16-bit mono WAV.
void writeSilence(const std::string& path) {
    // 22050 / 5 is 4410 samples, and at two bytes each 8820 bytes.
    const std::uint32_t rate = 22050, samples = rate / 5, bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The size counts what follows it: 4 bytes of WAVE, 24 of format chunk and 8 of data header,
    // then the samples.
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(bytes);
    const std::vector<char> zeros(bytes, 0);
    out.write(zeros.data(), bytes);
}

// The manager over the engine's own player, with sound files of the test's own.
class AudioEnginePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.path();
        writeSilence(dir_ + "/tick.wav");
        writeSilence(dir_ + "/loop.wav");
        auto& files = engine::FileUtils::getInstance();
        // Has to be read before the folder is added, or TearDown would restore a list that still
        // holds it.
        savedPaths_ = files.getSearchPaths();
        files.addSearchPath(dir_ + "/", true);
        engine::UserDefault::getInstance().setFilePath(dir_ + "/settings.txt");

        audio = AudioManager::getInstance();
        audio->setPlayer(AudioManager::createEnginePlayer());
        engine = engine::SimpleAudio::getInstance();
        // TearDown still runs after a skip, so the paths and settings are restored in that case
        // too.
        if (!engine->hasDevice())
            GTEST_SKIP() << "no sound device, not even the dummy one";
    }

    void TearDown() override {
        if (engine != nullptr) {
            engine->stopBackgroundMusic();
            engine->stopAllEffects();
            engine->unloadEffect("tick.wav");
        }
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
        engine::UserDefault::getInstance().setFilePath("");
    }

    static void store(const char* key, int value) {
        engine::UserDefault::getInstance().setIntegerForKey(key, value);
    }

    AudioManager* audio = nullptr;
    engine::SimpleAudio* engine = nullptr;
    testsupport::TempFolder folder_{"audio-engine"};
    std::string dir_;
    std::vector<std::string> savedPaths_;
};

TEST_F(AudioEnginePlayerTest, EffectsOffAtStartLoadsNothingAndOnLoadsForReal) {
    EXPECT_FLOAT_EQ(engine->getEffectsVolume(), AudioManager::EFFECTS_VOLUME);

    store("key_se", 0);
    audio->preloadEffect("tick.wav");
    EXPECT_FALSE(engine->isEffectLoaded("tick.wav"));

    // The switch is read again at the call, so the same preload works now without a new player.
    store("key_se", 1);
    audio->preloadEffect("tick.wav");
    EXPECT_TRUE(engine->isEffectLoaded("tick.wav"));
    audio->unloadEffect("tick.wav");
    EXPECT_FALSE(engine->isEffectLoaded("tick.wav"));
}

TEST_F(AudioEnginePlayerTest, MusicPlaysPausesAndResumes) {
    audio->playBGM("loop.wav", true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    audio->pause(false);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    audio->resume();
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    audio->setBGMVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->getBGMVolume(), 0.5f);
    audio->stopBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    // TearDown does not touch the volume, so the test puts it back to full.
    audio->setBGMVolume(1.0f);
}

} // namespace
