/*
 * Supplies the text, touch, label, menu and particle builders that the unit scene's methods call.
 * Each node builder returns its node without a parent, so the caller places it and adds it; only
 * addParticle attaches what it makes.
 */
#include "units/UnitParts.h"

#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/nodes/ParticleSystem.h"
#include "engine/media/widgets/Button.h"
#include "shared/AssetNames.h"

#include <cstdio>

namespace unit_parts {

using engine::Size;
using engine::Vec2;

// The pattern must hold one int conversion: "dummybtn_%d" with 7 gives dummybtn_7. The result is
// cut at 63 characters, because snprintf keeps the last of the 64 bytes for the terminator.
std::string format(const char* pattern, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

void onTouchEnded(engine::Widget* widget, std::function<void()> fn) {
    widget->addTouchEventListener([fn = std::move(fn)](engine::Ref*, engine::Widget::TouchEventType type) {
        // Began, moved and cancelled touches also arrive here and are dropped.
        if (type == engine::Widget::TouchEventType::ENDED) {
            fn();
        }
    });
}

engine::Button* frameButton(const std::string& frame) {
    return engine::Button::create(frame, "", "", engine::Widget::TextureResType::PLIST);
}

engine::Label* levelLabel(int lv) {
    auto* label = engine::Label::createWithBMFont(assets::font::kLogo2, std::to_string(lv),
                                                  engine::TextHAlignment::LEFT);
    label->setAdditionalKerning(-9);
    label->setScale(0.6f);
    label->setAnchorPoint(Vec2(0.0f, 0.5f));
    return label;
}

engine::Menu* menuOf(engine::MenuItem* item) {
    auto* menu = engine::Menu::create(item);
    menu->setPosition(Vec2::ZERO);
    return menu;
}

engine::MenuItemSprite* captionItem(engine::Sprite* picture, engine::Node* caption,
                                    engine::MenuItem::Callback callback) {
    const Size size = picture->getContentSize();
    // The caption becomes a child of the picture, so half the picture's size is its middle
    // wherever the item is put later.
    caption->setPosition(Vec2(size.width / 2, size.height / 2));
    picture->addChild(caption);
    return engine::MenuItemSprite::create(picture, nullptr, std::move(callback));
}

void addParticle(engine::Node* parent, const char* file, engine::Vec2 at, float scale, const std::string& name) {
    auto* particle = engine::ParticleSystem::create(file);
    if (particle == nullptr) {
        return;
    }
    particle->setPosition(at);
    particle->setScale(scale);
    // The node leaves its parent by itself when the effect ends, so callers keep no pointer to it.
    particle->setAutoRemoveOnFinish(true);
    particle->resetSystem();
    parent->addChild(particle, 0, name);
}

} // namespace unit_parts
