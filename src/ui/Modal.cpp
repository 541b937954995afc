/*
 * Builds a pop-up layer that blocks touches to what lies below, draws a window in a child layer
 * and animates both opening and closing. init() sets up the touch listener, backdrop and child
 * layer; createWindow() then adds the window sprite under a fixed name, and setTitle() and
 * onTapEnded() look it up by that name and do nothing without it. The close button and outside
 * taps both lead to close(), which runs once, guarded by closeOk_, and removes the layer after a
 * delay.
 */
#include "ui/Modal.h"

#include "shared/AudioManager.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "engine/media/widgets/Menu.h"
#include "text/TranslateManager.h"

namespace {
constexpr const char* kWindowName = "win";
}

Modal* Modal::create() {
    auto* modal = new Modal();
    if (!modal->init()) {
        delete modal;
        return nullptr;
    }
    modal->autorelease();
    return modal;
}

bool Modal::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(70, 70, 70, 200))) {
        return false;
    }
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch: swallowing then keeps it from nodes below, and onTouchEnded
    // is sent for it.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        onTapEnded(touch->getLocation());
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    auto* director = engine::Director::getInstance();
    const auto origin = director->getVisibleOrigin();
    const auto size = director->getVisibleSize();

    // Tiled over the whole frame, letterbox included.
    auto* texture = engine::TextureCache::getInstance()->addImage("images/window_bg2.png");
    if (texture != nullptr) {
        texture->setLinearFilter(true);
        texture->setRepeat(true);
    }
    // With repeat on, a rectangle larger than the image tiles it. With an origin of 40 and a
    // visible width of 560 it is 640 wide.
    auto* background =
        texture != nullptr
            ? engine::Sprite::createWithTexture(
                  texture, engine::Rect(0, 0, 2 * origin.x + size.width, 2 * origin.y + size.height))
            : engine::Sprite::create("images/window_bg2.png");
    background->setPosition(engine::Vec2(origin.x + size.width / 2, origin.y + size.height / 2));
    addChild(background);

    childLayer_ = engine::Layer::create();
    addChild(childLayer_.get());
    childLayer_->setScale(0.5f);
    childLayer_->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.05f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f)));
    return true;
}

void Modal::createWindow(engine::Size size, bool closeButton) {
    auto* director = engine::Director::getInstance();
    const auto origin = director->getVisibleOrigin();
    const auto visible = director->getVisibleSize();
    createWindow(size, engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2),
                 closeButton);
}

void Modal::createWindow(engine::Size size, engine::Vec2 center, bool closeButton) {
    auto* window = engine::Sprite::create();
    window->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    window->setColor(windowColor_);
    window->setOpacity(static_cast<std::uint8_t>(windowOpacity_));
    window->setName(kWindowName);
    window->setPosition(center);
    childLayer_->addChild(window);

    auto* top = engine::Sprite::createWithSpriteFrameName("window_waku.png");
    top->setPosition(engine::Vec2(center.x, center.y + size.height / 2 - 10));
    childLayer_->addChild(top);
    auto* bottom = engine::Sprite::createWithSpriteFrameName("window_waku.png");
    bottom->setPosition(engine::Vec2(center.x, center.y - size.height / 2 + 10));
    childLayer_->addChild(bottom);

    if (!closeButton) {
        // Without a button an outside tap does not close either, so only a call to close() does.
        // This overrides an earlier setTapClose(true).
        setTapClose(false);
        return;
    }
    const float visibleWidth = engine::Director::getInstance()->getVisibleSize().width;
    // For a centred window on a 640 wide view with origin 0 this gives 320 + 320 - 70 = 570, that
    // is 70 in from the right edge.
    auto* menu =
        createCloseButton(engine::Vec2(center.x + visibleWidth / 2 - 70, center.y + size.height / 2));
    childLayer_->addChild(menu, CLOSE_BUTTON_TAG, CLOSE_BUTTON_TAG);
}

engine::Node* Modal::createCloseButton(engine::Vec2 edge) {
    auto* item = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("window_x.png"),
                                                engine::Sprite::createWithSpriteFrameName("window_x.png"),
                                                [this](engine::Ref*) { close(true); });
    // Placed from the screen width, not the window's, astride the window's top edge.
    item->setPosition(engine::Vec2(edge.x, edge.y + item->getContentSize().height / 2));
    // Stays tiny for 0.2 seconds, so on a window built right after create() it pops out once the
    // layer's own 0.15 second pop-in is over.
    item->setScale(0.1f);
    item->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                             engine::ScaleTo::create(0.1f, 1.1f),
                                             engine::ScaleTo::create(0.1f, 1.0f)));
    auto* menu = engine::Menu::create(item);
    menu->setPosition(engine::Vec2::ZERO);
    return menu;
}

void Modal::setTitle(std::string text) {
    auto* window = childLayer_->getChildByName(kWindowName);
    if (window == nullptr) {
        return;
    }
    auto* label = TranslateManager::getInstance()->getLabel(text, 40, engine::Color3B(255, 251, 205));
    // The title sits above the frame: a 600 high window centred at y 480 puts it at 480 + 300 + 30
    // = 810.
    label->setPosition(engine::Vec2(window->getPositionX(),
                                    window->getPositionY() + window->getContentSize().height / 2 + 30));
    childLayer_->addChild(label);
}

void Modal::setVisibleCloseBtn(bool visible) {
    if (auto* menu = childLayer_->getChildByTag(CLOSE_BUTTON_TAG)) {
        menu->setVisible(visible);
    }
}

void Modal::initLayer() {
    // Window, title and close button go with the old layer, so createWindow() has to follow. The
    // flags and the callback stay, and pointers from getChildLayer() must be fetched again.
    childLayer_->removeFromParentAndCleanup(true);
    childLayer_ = engine::Layer::create();
    addChild(childLayer_.get());
}

void Modal::onTapEnded(const engine::Vec2& location) {
    if (!closeOk_ || !tapClose_) {
        return;
    }
    auto* window = childLayer_->getChildByName(kWindowName);
    if (window == nullptr) {
        return;
    }
    // The window's box is in the child layer's space, which is scaled while animating.
    if (!window->getBoundingBox().containsPoint(childLayer_->convertToNodeSpace(location))) {
        close(true);
    }
}

void Modal::close(bool callCallback) {
    if (!closeOk_) {
        return;
    }
    if (closeSE_) {
        AudioManager::getInstance()->playSE("se/click.mp3");
    }
    // Cleared before the callback runs, so a close() from inside it returns at the check above.
    closeOk_ = false;
    // The callback may drop the opener's last hold on us, or replace itself.
    retain();
    if (callCallback && closeCallback_) {
        auto callback = closeCallback_;
        callback();
    }
    // Squashes to half height, then to half width, and leaves at 0.1 seconds. The modal itself
    // stays until 0.3 and keeps swallowing touches meanwhile.
    childLayer_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.05f, 1.0f, 0.5f),
                                                    engine::ScaleTo::create(0.05f, 0.5f, 0.5f),
                                                    engine::RemoveSelf::create()));
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::RemoveSelf::create()));
    // Pairs with retain() above, but lets go later, when the pool drains, so the caller can finish
    // with this object.
    autorelease();
}

bool Modal::isAnimating() const {
    // Counts actions on these two nodes alone; the close button's pop does not show here.
    return getNumberOfRunningActions() > 0 || childLayer_->getNumberOfRunningActions() > 0;
}
