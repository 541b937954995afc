#pragma once

// What the unit scene's files share (src/units/Unit*.cpp): its look, its
// constants and the small builders each part uses.

#include "engine/core/Types.h"
#include "engine/media/Sprite.h"
#include "engine/media/widgets/Menu.h"
#include "engine/media/widgets/Widget.h"
#include "shared/AudioManager.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Label;
class Node;
} // namespace engine

namespace unit_parts {

inline constexpr engine::Color3B kBlack{0, 0, 0};
inline constexpr engine::Color3B kRed{255, 0, 0};
inline constexpr engine::Color3B kWhite{255, 255, 255};
inline constexpr engine::Color3B kDark{26, 26, 26};
inline constexpr engine::Color3B kPressed{50, 50, 50};
inline constexpr float kRosterStep = 190.0f;
inline constexpr int kVideoUnit = 1;
inline const engine::Size kWindowSize{768, 500};

inline const char* const kTitleGift = "Premium Gift";
inline const char* const kTitleExp = "Exp Chance!!";

inline TranslateManager* text() {
    return TranslateManager::getInstance();
}
inline DataManager* data() {
    return DataManager::getInstance();
}
inline AudioManager* audio() {
    return AudioManager::getInstance();
}

std::string format(const char* pattern, int value);

// Runs fn when a touch that began on the widget ends on it.
void onTouchEnded(engine::Widget* widget, std::function<void()> fn);

engine::Button* frameButton(const std::string& frame);

// A level in the roster's bitmap font, anchored middle-left.
engine::Label* levelLabel(int lv);

// A one-item menu at the origin, so the item's position is a screen position.
engine::Menu* menuOf(engine::MenuItem* item);

// A picture with a centred caption, as a menu item.
engine::MenuItemSprite* captionItem(engine::Sprite* picture, engine::Node* caption,
                                    engine::MenuItem::Callback callback);

void addParticle(engine::Node* parent, const char* file, engine::Vec2 at, float scale, const std::string& name);

} // namespace unit_parts
