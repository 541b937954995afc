#pragma once

#include "engine/core/Types.h"
#include "puzzle/Game.h"
#include "shared/Tags.h"

#include <string>

// The scripted first game on a 3 x 3 board. Each step is one value of the
// state object's tutorial state; whoever sees a step done advances the state
// by one and calls showContents() again.
class Tutorial : public Game {
public:
    static constexpr int TAG_DIM = 366;
    static constexpr int TAG_PRIZE_LIGHT = 367;
    static constexpr int TAG_PRIZE_BOX = 368;
    static constexpr int TAG_SPOTLIGHT = 369;
    static constexpr int TAG_TAP_MARKER = tags::kTutorialTapMarker;
    static constexpr int TAG_HAND = 371;
    static constexpr int TAG_BUBBLE = 372;
    static constexpr int GRID = 3;
    static constexpr float STEP_DELAY = 0.5f;
    static constexpr float TUTORIAL_DEAL_DELAY = 0.2f;

    // Null when set-up fails.
    static Tutorial* scene();

    bool init() override;

    void showContents() override;
    void spawnGrid(int grid) override;

    void deployBoard();
    void gachaResult();

protected:
    Tutorial() = default;

private:
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void showDraw();
    void showMessage(int step, int index);
    void showGuide(engine::Vec2 start, engine::Vec2 end, engine::Vec2 light);
    void addSpotlight(engine::Vec2 light);
    void addTapMarker(engine::Vec2 at);
    void removeGuide();
    void addLock();
    void setUpSkill();
    void showPortraits();
    void finish();
};
