#pragma once

#include "engine/core/Types.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Layer;
class MenuItemSprite;
class Node;
} // namespace engine

// The wide window button of the continue and result windows: one sprite for both
// looks, the caption centred on it, in a one-item menu at the layer's origin.
class ResultButton {
public:
    static constexpr engine::Color3B GIVE_UP_TINT{255, 126, 150};

    static engine::MenuItemSprite* add(engine::Layer* layer, const std::string& name, engine::Label* caption,
                                       engine::Vec2 position, std::function<void()> action);
    // A small picture inside the button at (x, half its height).
    static void addIcon(engine::MenuItemSprite* button, const std::string& frame, float x);
    static void tint(engine::MenuItemSprite* button, engine::Color3B color);
    // The menu item of that name among the layer's menus, or null.
    static engine::MenuItemSprite* find(engine::Node* layer, const std::string& name);
};
