/*
 * Checks which player calls AudioManager makes, by giving it a player that writes them down as
 * text. Actions run inside during, and the returned list is compared whole, so an extra or missing
 * call fails as well as a wrong one. The manager is shared between tests, so SetUp installs a new
 * recorder, which also clears the remembered track, and TearDown puts the engine's player back.
 * The switches key_sound and key_se are changed through store, in a settings file of the test's
 * own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "shared/AudioManager.h"
#include "engine/io/UserDefault.h"
#include "support/TestFolders.h"

namespace {

// Writes every call the manager makes into a shared list.
class RecordingPlayer : public AudioManager::Player {
public:
    // The manager takes ownership of the player, so the list is shared to let the test read it
    // afterwards.
    explicit RecordingPlayer(std::shared_ptr<std::vector<std::string>> calls) : calls_(std::move(calls)) {}

    void playMusic(const std::string& file, bool loop) override {
        add("music " + file + (loop ? " loop" : " once"));
    }
    void stopMusic() override { add("stop music"); }
    void pauseMusic() override { add("pause music"); }
    void resumeMusic() override { add("resume music"); }
    float getMusicVolume() const override { return volume_; }
    // Kept without a record, so a change of music volume would not show up in the expected lists.
    void setMusicVolume(float volume) override { volume_ = volume; }
    void playEffect(const std::string& file, float pitch, float pan, float gain) override {
        char args[64];
        // Fixed decimals keep the text predictable: 1, 0 and 1 become "1.0 0.0 1.0".
        std::snprintf(args, sizeof args, " %.1f %.1f %.1f", pitch, pan, gain);
        add("effect " + file + args);
    }
    void preloadEffect(const std::string& file) override { add("preload " + file); }
    void unloadEffect(const std::string& file) override { add("unload " + file); }
    void pauseAllEffects() override { add("pause effects"); }
    void resumeAllEffects() override { add("resume effects"); }
    void setEffectsVolume(float volume) override {
        char text[32];
        std::snprintf(text, sizeof text, "effects volume %.2f", volume);
        add(text);
    }

private:
    void add(std::string call) { calls_->push_back(std::move(call)); }

    std::shared_ptr<std::vector<std::string>> calls_;
    float volume_ = 1.0f;
};

using Calls = std::vector<std::string>;

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A settings file of our own, so the player's real switches are untouched
        // and every test starts with no key stored.
        engine::UserDefault::getInstance().setFilePath(folder_.file("settings.txt"));
        audio = AudioManager::getInstance();
        audio->setPlayer(std::make_unique<RecordingPlayer>(calls));
        // setPlayer has already made a call, the effects volume, which must not count in the test.
        calls->clear();
    }

    void TearDown() override {
        audio->setPlayer(AudioManager::createEnginePlayer());
        engine::UserDefault::getInstance().setFilePath("");
    }

    static void store(const char* key, int value) {
        engine::UserDefault::getInstance().setIntegerForKey(key, value);
    }

    // Calls made by f alone.
    template <typename F> Calls during(F f) {
        // Clearing first drops the calls of earlier steps; the result is a copy, so the next use
        // does not change it.
        calls->clear();
        f();
        return *calls;
    }

    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    AudioManager* audio = nullptr;
    testsupport::TempFolder folder_{"audio"};
};

TEST_F(AudioManagerTest, NewPlayerGetsTheEffectsVolumeAndNoCurrentMusic) {
    audio->playBGM("bgm/main.mp3", true);
    auto fresh = std::make_shared<Calls>();
    audio->setPlayer(std::make_unique<RecordingPlayer>(fresh));
    EXPECT_EQ(*fresh, Calls{"effects volume 0.70"});
    // Forgetting the track matters because playBGM skips the current one, and the new player has
    // not started it.
    EXPECT_EQ(audio->getCurrentPlayFileName(), "");
}

TEST_F(AudioManagerTest, CurrentTrackIsNotRestartedEvenWhenStoppedOrSwitchedOff) {
    EXPECT_EQ(during([&] { audio->playBGM("bgm/main.mp3", true); }), Calls{"music bgm/main.mp3 loop"});
    EXPECT_EQ(audio->getCurrentPlayFileName(), "bgm/main.mp3");

    // Stopping keeps the remembered track, so the second playBGM takes it as already current and
    // only the stop is recorded.
    EXPECT_EQ(during([&] {
                  audio->stopBackgroundMusic();
                  audio->playBGM("bgm/main.mp3", true);
              }),
              Calls{"stop music"});

    store("key_sound", 0);
    EXPECT_EQ(during([&] { audio->restartBGM(); }), Calls{});
    store("key_sound", 1);
    // Of these two calls only restartBGM starts music; playBGM still sees its track as current.
    EXPECT_EQ(during([&] {
                  audio->playBGM("bgm/main.mp3", true);
                  audio->restartBGM();
              }),
              Calls{"music bgm/main.mp3 loop"});

    // Another track does start, looping or not as asked.
    EXPECT_EQ(during([&] { audio->playBGM("bgm/unit.mp3", false); }), Calls{"music bgm/unit.mp3 once"});
}

TEST_F(AudioManagerTest, MusicSwitchedOffRemembersTheTrackForWhenItIsSwitchedOn) {
    store("key_sound", 0);
    EXPECT_EQ(during([&] { audio->playBGM("bgm/op.mp3", false); }), Calls{});
    EXPECT_EQ(audio->getCurrentPlayFileName(), "bgm/op.mp3");

    store("key_sound", 1);
    // restartBGM loops although the track was asked for once: the loop choice is not carried over.
    EXPECT_EQ(during([&] { audio->restartBGM(); }), Calls{"music bgm/op.mp3 loop"});
}

TEST_F(AudioManagerTest, RestartWithNothingStartedPlaysNothing) {
    EXPECT_EQ(during([&] { audio->restartBGM(); }), Calls{});
}

TEST_F(AudioManagerTest, EffectsAndVoicesFollowTheEffectsSwitch) {
    struct Case {
        const char* name;
        int stored; // -1: no value stored
        bool heard;
    };
    // The absent case must come first, since a stored key is not removed between cases. Value 2 is
    // silent, so a stored value other than 0 is not enough to turn effects on.
    for (const Case& c : {Case{"absent", -1, true}, Case{"on", 1, true}, Case{"off", 0, false},
                          Case{"other value", 2, false}}) {
        SCOPED_TRACE(c.name);
        if (c.stored >= 0)
            store("key_se", c.stored);
        Calls expected;
        if (c.heard)
            expected = {"effect se/click.mp3 1.0 0.0 1.0", "effect voice/3.mp3 1.0 0.0 1.0"};
        EXPECT_EQ(during([&] {
                      audio->playSE("se/click.mp3");
                      audio->playVOICE("voice/3.mp3");
                  }),
                  expected);
    }
}

TEST_F(AudioManagerTest, PreloadingWithEffectsOffLoadsNothing) {
    const std::vector<const char*> files{"voice/0.mp3", "se/click.mp3", "se/error.mp3"};
    store("key_se", 0);
    // unloadEffect reaches the player no more than the preloads do while the switch is off.
    EXPECT_EQ(during([&] {
                  for (const char* file : files)
                      audio->preloadEffect(file);
                  audio->unloadEffect("se/click.mp3");
              }),
              Calls{});

    store("key_se", 1);
    EXPECT_EQ(during([&] {
                  for (const char* file : files)
                      audio->preloadEffect(file);
                  audio->unloadEffect("se/click.mp3");
              }),
              (Calls{"preload voice/0.mp3", "preload se/click.mp3", "preload se/error.mp3",
                     "unload se/click.mp3"}));
}

TEST_F(AudioManagerTest, PauseAndResumeCoverMusicAndEffects) {
    // The lists are compared in order: music first, then effects.
    EXPECT_EQ(during([&] { audio->pause(false); }), (Calls{"pause music", "pause effects"}));
    EXPECT_EQ(during([&] { audio->resume(); }), (Calls{"resume music", "resume effects"}));
}

} // namespace
