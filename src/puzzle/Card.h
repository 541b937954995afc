#pragma once

#include "engine/core/Types.h"
#include "engine/media/Sprite.h"
#include "state/GameTypes.h"
#include "shared/Tags.h"

#include <array>
#include <vector>

namespace engine {
class EventListenerCustom;
}
class Game;

// The on-screen node of one board cell. Panels hear every touch event the
// scene dispatches and decide for themselves whether a drag starts on them or
// reaches them; the state object's drag bookkeeping makes one touch decide once.
//
// Events heard (shared/Events.h): the touch's begin and move (scene coordinates),
// the hint's blink (cells) and its end, and the call to show the numbers again.
class Card : public engine::Sprite {
public:
    static constexpr int TAG_OFFSET = tags::kPanelBase; // a panel's tag and z-order: grid + 5
    static constexpr int Z_MOVING = 4;   // below every panel
    static constexpr int Z_MERGE_TARGET = 206;
    static constexpr int Z_EFFECT = 207;
    static constexpr int ACTION_BOUNCE = 1;
    static constexpr int ACTION_BLINK = 2;
    enum ChildTag { HEXAGON = 1, SHADOW = 3, PICTURE = 4, SHADOW_TOP = 5, ICON = 6, NUMBER = 9 };

    // Null when the sprite cannot be initialised; not added to any parent.
    static Card* create(CardType type, int gridNo, engine::Size cardSize, float scale);
    ~Card() override;

    virtual int getGridNo() const;
    virtual void setGridNo(int gridNo);

    CardType getType() const { return type; }
    float getBaseScale() const { return baseScale; }

    // Number, its colour and the picture, from the state object.
    void showLabel();
    void showCharactor();
    void addTouchEvents();

    // On the target panel: merges the panel of the source cell into this one.
    void move(int sourceGrid);
    // On the target panel when the merge is refused: bounces the source panel.
    void doNotMove(int sourceGrid);

    void onExit() override;

    // Colour index of the number for a level.
    static int labelColorIndex(int lv);
    static engine::Color3B labelColor(int lv);
    // The picture's sprite-frame name for a kind and level.
    static std::string pictureName(CardType type, int lv);

protected:
    Card() = default;
    bool initCard(CardType type, int gridNo, engine::Size cardSize, float scale);

private:
    void onTouchBeganEvent(const engine::Vec2& location);
    void onTouchMoveEvent(const engine::Vec2& location);
    void onBlink(const std::vector<int>& grids);
    void onUnBlink();
    void removeTouchEvents();
    Game* getGame() const;

    CardType type = CardType::WEAPON;
    int gridNo = -1;
    float baseScale = 1.0f;
    std::array<engine::EventListenerCustom*, 5> listeners{};
};
