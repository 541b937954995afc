#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "state/GameTypes.h"
#include "shared/Tags.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class EventCustom;
class EventListenerCustom;
class Touch;
class Event;
enum class KeyCode;
} // namespace engine
class Card;

// The puzzle scene: the board of panels, the counters, and the turn cycle
// from a touch to the spawn that ends it.
class Game : public engine::Scene {
public:
    static constexpr int TAG_BACKGROUND = 0;
    static constexpr int TAG_SCORE_CAPTION = 208;
    static constexpr int TAG_SCORE = 209;
    static constexpr int TAG_MOVES_CAPTION = 214;
    static constexpr int TAG_MOVES = 215;
    static constexpr int TAG_HEADER = tags::kHeader;
    static constexpr int TAG_TAP_EFFECT = 394;
    static constexpr int TAG_LOCK = tags::kLock;
    static constexpr int TAG_INFORMATION = tags::kInformation;
    static constexpr int TAG_WINDOW = tags::kWindow;
    static constexpr float SLIDE_DELAY = 0.1f;
    static constexpr float HINT_DELAY = 3.0f;
    static constexpr float DEAL_DELAY = 0.05f;

    // Null when set-up fails.
    static Game* scene();
    ~Game() override;

    bool init() override;

    // Hook for the tutorial's steps; nothing here.
    virtual void showContents();
    // Schedules a new panel for an empty cell 0.1 s later.
    virtual void spawnGrid(int grid);

    void initBoard();
    void deployBoard();
    void removeBoard();
    static engine::Size getCardSize();
    float getCardScale() const;
    engine::Vec2 getCardPosition(int grid) const;
    // Schedules the slide of the panel in `from` into the empty cell `to` 0.1 s later.
    void fillInGrid(int from, int to);
    void checkMove();
    void showScore();
    void showMoves();

    // Skills, result and continue, and the mission display.
    void showSkillProgress();
    void showBlinkSkillStar();
    void showContinue();
    void showMissionProgress();
    void showMissionWindow();
    void NuvADOK(engine::EventCustom* event);
    void NuvADOK2(engine::EventCustom* event);

    float getCenterX() const { return centerX; }
    float getCenterY() const { return centerY; }

protected:
    Game() = default;

    // Puts a panel for the state object's record of the cell on screen with its pop-in.
    Card* addCard(const CardStruct& cell);
    // What follows a spawn: counters, hint or continue, and the lock removed.
    void endTurn();
    void onBackKey();

    float centerX = 0.0f;
    float centerY = 0.0f;
    int dealIndex = 0;

private:
    void slideGrid(int from, int to);
    void spawnCard(int grid);
    void addHeader();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);

    std::array<engine::EventListenerCustom*, 2> bridgeListeners{};
};
