#include "app/Loading.h"
#include "app/Splash.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "puzzle/Game.h"
#include "state/DataManager.h"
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
    int stateAfter;
};

class AppHandOverTest : public AppSceneFlowTest, public ::testing::WithParamInterface<HandOverCase> {};

// Until the tutorial exists, a first start marks it finished and goes to the board as well.
TEST_P(AppHandOverTest, EnteringLoadingGoesToThePuzzle) {
    dm->setTutorialState(GetParam().tutorialState);
    runScene(Loading::scene());
    director()->step(kFrame);
    EXPECT_NE(dynamic_cast<Game*>(director()->getRunningScene()), nullptr);
    EXPECT_EQ(dm->getTutorialState(), GetParam().stateAfter);
    EXPECT_TRUE(dm->getTutorialEndFlg());
}

INSTANTIATE_TEST_SUITE_P(TutorialStates, AppHandOverTest,
                         ::testing::Values(HandOverCase{0, DataManager::TUTORIAL_LAST_STATE + 1},
                                           HandOverCase{DataManager::TUTORIAL_LAST_STATE,
                                                        DataManager::TUTORIAL_LAST_STATE + 1},
                                           HandOverCase{DataManager::TUTORIAL_LAST_STATE + 1,
                                                        DataManager::TUTORIAL_LAST_STATE + 1}));

} // namespace
