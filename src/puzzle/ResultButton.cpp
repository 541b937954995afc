/*
 * Builds the wide window button and finds it again by name. Each button is a menu item inside a
 * menu of its own, so the layer holds the menu and the name sits one level deeper; find follows
 * that same nesting.
 */
#include "puzzle/ResultButton.h"

#include "shared/AssetNames.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/widgets/Menu.h"

engine::MenuItemSprite* ResultButton::add(engine::Layer* layer, const std::string& name,
                                          engine::Label* caption, engine::Vec2 position,
                                          std::function<void()> action) {
    auto* look = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowButtonL);
    auto* item = engine::MenuItemSprite::create(look, look, [action = std::move(action)](engine::Ref*) {
        // Calling an empty std::function would throw, so a button without an action just does
        // nothing.
        if (action) {
            action();
        }
    });
    item->setName(name);
    item->setPosition(position);
    const auto size = item->getContentSize();
    // Caption and icons are children of the item, placed from its lower left corner, so they move
    // with it.
    caption->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    item->addChild(caption, 1);
    auto* menu = engine::Menu::create(item);
    menu->setPosition(engine::Vec2::ZERO);
    layer->addChild(menu);
    return item;
}

void ResultButton::addIcon(engine::MenuItemSprite* button, const std::string& frame, float x) {
    auto* icon = engine::Sprite::createWithSpriteFrameName(frame);
    icon->setPosition(engine::Vec2(x, button->getContentSize().height / 2));
    button->addChild(icon, 1);
}

void ResultButton::tint(engine::MenuItemSprite* button, engine::Color3B color) {
    // Colours the background sprite that add also uses as the pressed look.
    if (auto* look = button->getNormalImage()) {
        look->setColor(color);
    }
}

engine::MenuItemSprite* ResultButton::find(engine::Node* layer, const std::string& name) {
    if (layer == nullptr) {
        return nullptr;
    }
    for (auto* child : layer->getChildren()) {
        // Children that are not menus are passed over; the first match wins.
        if (dynamic_cast<engine::Menu*>(child) == nullptr) {
            continue;
        }
        if (auto* item = dynamic_cast<engine::MenuItemSprite*>(child->getChildByName(name))) {
            return item;
        }
    }
    return nullptr;
}
