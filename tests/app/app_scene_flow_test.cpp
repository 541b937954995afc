#include "app/Loading.h"
#include "app/Splash.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "puzzle/Game.h"
#include "state/DataManager.h"
#include "tutorial/Tutorial.h"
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

} // namespace
