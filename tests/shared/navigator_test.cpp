/*
 * Drives Navigator against a real Director. A test hands in a route function that builds scenes,
 * asks for a destination with goTo, steps the director one frame and then compares the running
 * scene. Navigator and Director are both shared objects, so the fixture puts them back between
 * tests.
 */
#include "shared/Navigator.h"

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::resetInstance();
        first_ = engine::Scene::create();
        director()->runWithScene(first_);
    }
    void TearDown() override {
        // The route lambda holds references to locals of the test body, which are gone by now, so
        // it must not stay installed.
        Navigator::getInstance()->setRoutes(nullptr, nullptr);
        engine::Director::resetInstance();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }

    engine::Scene* first_ = nullptr;
};

TEST_F(NavigatorTest, ASwitchReplacesTheSceneAtTheNextFrameAndAFailedOneKeepsIt) {
    std::vector<Destination> asked;
    engine::Scene* made = nullptr;
    Navigator::getInstance()->setRoutes(
        [&](Destination d) -> engine::Scene* {
            asked.push_back(d);
            // Setting gets no scene and Units gets one, so a single route covers refusal and
            // success.
            made = d == Destination::Units ? engine::Scene::create() : nullptr;
            return made;
        },
        nullptr);

    EXPECT_FALSE(Navigator::getInstance()->goTo(Destination::Setting)) << "the scene cannot be set up";
    // A frame has to pass before the check, or a switch left pending by the refused call would go
    // unnoticed.
    director()->step(1.0f / 30.0f);
    EXPECT_EQ(director()->getRunningScene(), first_);

    EXPECT_TRUE(Navigator::getInstance()->goTo(Destination::Units));
    director()->step(1.0f / 30.0f);
    EXPECT_EQ(director()->getRunningScene(), made);
    EXPECT_EQ(asked, (std::vector<Destination>{Destination::Setting, Destination::Units}));
}

TEST_F(NavigatorTest, WithoutRoutesNothingSwitchesAndNoShopOpens) {
    Navigator::getInstance()->setRoutes(nullptr, nullptr);
    EXPECT_FALSE(Navigator::getInstance()->goTo(Destination::Puzzle));
    auto* layer = engine::Layer::create();
    Navigator::getInstance()->openShop(layer);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    director()->step(1.0f / 30.0f);
    EXPECT_EQ(director()->getRunningScene(), first_);
}

} // namespace
