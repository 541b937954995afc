#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "app/Loading.h"
#include "app/Splash.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "menus/Setting.h"
#include "puzzle/Game.h"
#include "state/DataManager.h"
#include "tutorial/Tutorial.h"
#include "units/Unit.h"
#include "ui/support/SceneTest.h"

#include <gtest/gtest.h>

namespace {

template <typename Layer> bool showsLayer(engine::Scene* scene) {
    return scene != nullptr && scene->getChildrenCount() == 1 &&
           dynamic_cast<Layer*>(scene->getChildren().front()) != nullptr;
}

class AppSceneFlowTest : public scenetest::SceneTest {};

TEST_F(AppSceneFlowTest, SplashLastsOneAndAHalfSecondsThenLoadingHandsOverToThePuzzle) {
    runScene(Splash::scene());
    for (int frame = 1; frame < 45; ++frame) {
        director()->step(kFrame);
        ASSERT_TRUE(showsLayer<Splash>(director()->getRunningScene())) << "frame " << frame;
    }
    director()->step(kFrame); // 1.5 s: the loading scene replaces the splash at this frame's safe point
    EXPECT_TRUE(showsLayer<Loading>(director()->getRunningScene()));
    director()->step(kFrame); // entered at once, it asks for the puzzle
    EXPECT_NE(dynamic_cast<Game*>(director()->getRunningScene()), nullptr);
}

struct HandOverCase {
    int tutorialState;
    bool toTutorial;
};

class AppHandOverTest : public AppSceneFlowTest, public ::testing::WithParamInterface<HandOverCase> {};

// Until the tutorial is finished, loading hands over to it; the state is left as it was.
TEST_P(AppHandOverTest, EnteringLoadingGoesToTheTutorialOrThePuzzle) {
    dm->setTutorialState(GetParam().tutorialState);
    runScene(Loading::scene());
    director()->step(kFrame);
    auto* running = director()->getRunningScene();
    EXPECT_NE(dynamic_cast<Game*>(running), nullptr);
    EXPECT_EQ(dynamic_cast<Tutorial*>(running) != nullptr, GetParam().toTutorial);
    EXPECT_EQ(dm->getTutorialState(), GetParam().tutorialState);
}

INSTANTIATE_TEST_SUITE_P(TutorialStates, AppHandOverTest,
                         ::testing::Values(HandOverCase{0, true}, HandOverCase{DataManager::TUTORIAL_LAST_STATE, true},
                                           HandOverCase{DataManager::TUTORIAL_LAST_STATE + 1, false}));

// A scene left while its track change runs: whichever fade was cut, the puzzle
// scene that then finds its own track current does not fade, so it must be heard.
struct CutMusicCase {
    const char* name;
    const char* trackBefore;
    float inPuzzle; // seconds in the first puzzle scene
    bool viaUnit;   // then the unit scene, which changes the track; else the setting scene, which does not
    float inVia;
};

class AppCutMusicTest : public AppSceneFlowTest, public ::testing::WithParamInterface<CutMusicCase> {};

TEST_P(AppCutMusicTest, ThePuzzleIsHeardAfterATrackChangeCutShort) {
    const CutMusicCase& c = GetParam();
    auto* audio = AudioManager::getInstance();
    audio->playBGM(c.trackBefore, true);
    runScene(Game::scene());
    advance(c.inPuzzle);
    ASSERT_EQ(audio->getCurrentPlayFileName(), assets::music::kMain);
    director()->replaceScene(c.viaUnit ? static_cast<engine::Scene*>(Unit::scene()) : Setting::scene());
    advance(c.inVia);
    director()->replaceScene(Game::scene());
    advance(2.5f);
    EXPECT_EQ(audio->getCurrentPlayFileName(), assets::music::kMain);
    EXPECT_FLOAT_EQ(audio->getBGMVolume(), 1.0f);
    EXPECT_EQ(countSound("music:bgm/unit.mp3"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, AppCutMusicTest,
    ::testing::Values(
        // The unit scene closed before its own track starts.
        CutMusicCase{"UnitSceneClosedDuringItsFadeOut", assets::music::kMain, 0.5f, true, 0.5f},
        // The puzzle's fade-in after the tutorial's track, cut by the setting scene.
        CutMusicCase{"PuzzleLeftDuringItsFadeIn", assets::music::kOpening, 1.5f, false, 0.5f}),
    [](const ::testing::TestParamInfo<CutMusicCase>& info) { return info.param.name; });

} // namespace
