#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/AudioManager.h"
#include "shared/MusicFade.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "support/TestFolders.h"

namespace {

// Only the music stream matters to a fade.
class MusicStream : public AudioManager::Player {
public:
    struct State {
        float volume = 1.0f;
        int pauses = 0;
        std::vector<std::string> started;
    };
    explicit MusicStream(std::shared_ptr<State> state) : state_(std::move(state)) {}

    void playMusic(const std::string& file, bool) override { state_->started.push_back(file); }
    void stopMusic() override {}
    void pauseMusic() override { ++state_->pauses; }
    void resumeMusic() override {}
    float getMusicVolume() const override { return state_->volume; }
    void setMusicVolume(float volume) override { state_->volume = volume; }
    void playEffect(const std::string&, float, float, float) override {}
    void preloadEffect(const std::string&) override {}
    void unloadEffect(const std::string&) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float) override {}

private:
    std::shared_ptr<State> state_;
};

class MusicFadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioManager::getInstance()->setPlayer(std::make_unique<MusicStream>(music));
        engine::Director::resetInstance();
        director = engine::Director::getInstance();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->step(0.0f);
    }

    void TearDown() override {
        engine::Director::resetInstance();
        AudioManager::getInstance()->setPlayer(AudioManager::createEnginePlayer());
    }

    // What a scene runs when it changes the music: out in 1 s, the track, in in 1 s.
    void changeTrack(const std::string& track) {
        scene->runAction(engine::Sequence::create(
            MusicFade::create(1.0f, 0.0f, false),
            engine::CallFunc::create([track] { AudioManager::getInstance()->playBGM(track, true); }),
            MusicFade::create(1.0f, 1.0f, false)));
    }

    // Starting a track reads the music switch from the stored settings.
    testsupport::WritableFolder data{"fade"};
    std::shared_ptr<MusicStream::State> music = std::make_shared<MusicStream::State>();
    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
};

TEST_F(MusicFadeTest, VolumeMovesLinearlyFromWhereItStarted) {
    scene->runAction(MusicFade::create(1.0f, 0.0f, false));
    director->step(0.5f);
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    director->step(0.5f);
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
    EXPECT_EQ(music->pauses, 0);

    // The start volume is read when the fade starts, not when it is made.
    music->volume = 0.4f;
    scene->runAction(MusicFade::create(2.0f, 1.0f, false));
    director->step(1.0f);
    EXPECT_FLOAT_EQ(music->volume, 0.7f);
}

TEST_F(MusicFadeTest, TrackChangeFadesOutStartsTheTrackAndFadesIn) {
    changeTrack("bgm/main.mp3");
    director->step(0.9f);
    EXPECT_TRUE(music->started.empty());
    director->step(0.2f); // crosses the seam: 0.1 s of fade-in already done
    EXPECT_EQ(music->started, std::vector<std::string>{"bgm/main.mp3"});
    EXPECT_NEAR(music->volume, 0.1f, 1e-5);
    director->step(0.9f);
    EXPECT_FLOAT_EQ(music->volume, 1.0f);
}

TEST_F(MusicFadeTest, PauseAtEndPausesOnceWhetherFinishedOrRemoved) {
    // Finished: paused where the fade ended.
    scene->runAction(MusicFade::create(1.0f, 0.0f, true));
    director->step(0.5f);
    EXPECT_EQ(music->pauses, 0);
    director->step(0.6f);
    director->step(0.1f);
    EXPECT_EQ(music->pauses, 1);
    EXPECT_FLOAT_EQ(music->volume, 0.0f);

    // Removed early: paused, and heard at full volume once resumed.
    auto* removed = MusicFade::create(1.0f, 0.0f, true);
    music->volume = 0.8f;
    scene->runAction(removed);
    director->step(0.3f);
    scene->stopAction(removed);
    EXPECT_EQ(music->pauses, 2);
    EXPECT_FLOAT_EQ(music->volume, 1.0f);
    director->step(1.0f);
    EXPECT_EQ(music->pauses, 2);

    // A fade that never started changes nothing when dropped.
    music->volume = 0.6f;
    auto* unused = MusicFade::create(1.0f, 0.0f, true);
    unused->retain();
    unused->stop();
    unused->release();
    EXPECT_FLOAT_EQ(music->volume, 0.6f);
    EXPECT_EQ(music->pauses, 2);
}

// A scene replaced during its track change, at `cutAt` seconds: the next scene
// may share the track and not fade it again, so the music must be left at full
// volume whether the fade-out or the fade-in was cut.
struct CutCase {
    const char* name;
    float cutAt;
    bool trackStarted;
};

class MusicFadeCutTest : public MusicFadeTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(MusicFadeCutTest, FadeCutShortBySceneChangeLeavesFullVolume) {
    changeTrack("bgm/unit.mp3");
    director->step(GetParam().cutAt);
    ASSERT_GT(music->volume, 0.05f);
    ASSERT_LT(music->volume, 0.95f) << "cut in the middle of a fade";
    director->replaceScene(engine::Scene::create());
    director->step(0.1f);
    EXPECT_FLOAT_EQ(music->volume, 1.0f);
    EXPECT_EQ(music->pauses, 0);
    EXPECT_EQ(music->started.size(), GetParam().trackStarted ? 1u : 0u);
    director->step(2.0f);
    EXPECT_FLOAT_EQ(music->volume, 1.0f) << "nothing of the old scene's fade runs on";
}

INSTANTIATE_TEST_SUITE_P(Cuts, MusicFadeCutTest,
                         ::testing::Values(CutCase{"DuringTheFadeOut", 0.4f, false},
                                           CutCase{"DuringTheFadeIn", 1.3f, true}),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

TEST_F(MusicFadeTest, CloneKeepsEverythingAndReverseNeverPauses) {
    auto* fade = MusicFade::create(1.5f, 0.25f, true);
    auto* copy = fade->clone();
    auto* back = fade->reverse();
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.5f);
    EXPECT_FLOAT_EQ(copy->getTargetVolume(), 0.25f);
    EXPECT_TRUE(copy->getPauseAtEnd());
    EXPECT_FLOAT_EQ(back->getDuration(), 1.5f);
    EXPECT_FLOAT_EQ(back->getTargetVolume(), 0.25f);
    EXPECT_FALSE(back->getPauseAtEnd());
}

} // namespace
