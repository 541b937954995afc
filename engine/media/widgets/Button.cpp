/*
 * Keeps three sprites in step with the widget's state and shows one at a time. Loading a texture
 * replaces the sprite in its slot, then updateContentSize() resizes the button and recentres the
 * looks. It ends in onPressStateChanged(), which the setters for the zoom call too and which picks
 * the look and applies the zoom. init() must run first, because the loaders rely on filled slots.
 */
#include "engine/media/widgets/Button.h"

namespace engine {

Button* Button::create() {
    auto* b = new Button();
    b->init();
    b->autorelease();
    return b;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    auto* b = new Button();
    b->init();
    b->loadTextures(normal, pressed, disabled, type);
    b->autorelease();
    return b;
}

bool Button::init() {
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    // Captions added by callers sit above the looks.
    for (RefPtr<Sprite>* slot : {&normal_, &pressed_, &disabled_}) {
        *slot = Sprite::create();
        Node::addChild(slot->get(), -1);
        (*slot)->setVisible(false);
    }
    normal_->setVisible(true);
    return true;
}

Sprite* Button::loadLook(RefPtr<Sprite>& slot, const std::string& name, TextureResType type) {
    Sprite* look =
        type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    // The new sprite takes over the visibility of the one it replaces.
    const bool visible = slot && slot->isVisible();
    if (slot)
        Node::removeChild(slot.get());
    slot = look;
    Node::addChild(look, -1);
    look->setVisible(visible);
    return look;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    if (name.empty())
        return;
    loadLook(normal_, name, type);
    updateContentSize();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    if (name.empty())
        return;
    loadLook(pressed_, name, type);
    pressedLoaded_ = true;
    updateContentSize();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    if (name.empty())
        return;
    loadLook(disabled_, name, type);
    disabledLoaded_ = true;
    updateContentSize();
}

void Button::updateContentSize() {
    // The normal look alone sets the size; the others are centred on it whatever their own size.
    setContentSize(normal_->getContentSize());
    for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()})
        place(s);
    onPressStateChanged();
}

void Button::place(Sprite* look) {
    const Size s = getContentSize();
    look->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    look->setPosition(s.width / 2, s.height / 2);
}

void Button::setPressedActionEnabled(bool enabled) {
    zoomOnPress_ = enabled;
    onPressStateChanged();
}

void Button::setZoomScale(float scale) {
    zoomScale_ = scale;
    onPressStateChanged();
}

void Button::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
}

void Button::showLook(Look look) {
    Sprite* shown = normal_.get();
    if (look == Look::Pressed && pressedLoaded_)
        shown = pressed_.get();
    if (look == Look::Disabled && disabledLoaded_)
        shown = disabled_.get();
    for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()})
        s->setVisible(s == shown);
}

void Button::onPressStateChanged() {
    // Guards against a call that comes before init() has filled the slots.
    if (!normal_)
        return;
    // Undo an earlier zoom before deciding anew, so callers' own scales survive.
    if (zoomed_) {
        normal_->setScale(normalScale_);
        pressed_->setScale(pressedScale_);
        zoomed_ = false;
    }
    if (!isEnabled()) {
        showLook(Look::Disabled);
        return;
    }
    if (!isHighlighted()) {
        showLook(Look::Normal);
        return;
    }
    showLook(Look::Pressed);
    // Read after the undo above, so the stored scales never include a zoom. Otherwise repeated
    // calls during one press would climb from 1.1 to 1.2 and on.
    normalScale_ = normal_->getScale();
    pressedScale_ = pressed_->getScale();
    if (zoomOnPress_) {
        Sprite* shown = pressedLoaded_ ? pressed_.get() : normal_.get();
        // The zoom is added, not multiplied: a look at scale 2 with a zoom of 0.1 is shown at 2.1.
        shown->setScale((pressedLoaded_ ? pressedScale_ : normalScale_) + zoomScale_);
        zoomed_ = true;
    }
}

} // namespace engine
