/*
 * Keeps a list of timed notices and draws them as a column of sprites. A notice arrives through
 * the event listener, which lives from onEnter to onExit, or by a direct add() call. Either way
 * entries_ changes first and show() then rebuilds the child sprites from it, so the list is what
 * counts and the sprites can be thrown away. update() runs the clocks down and redraws after each
 * removal.
 */
#include "ui/Information.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "shared/Events.h"
#include "text/TranslateManager.h"

Information* Information::create() {
    auto* layer = new Information();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Information::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    scheduleUpdate();
    return true;
}

void Information::onEnter() {
    engine::Layer::onEnter();
    addListener_ =
        engine::listenToEvent(getEventDispatcher(), events::kAddInfo,
                              [this](const InfoEntry& entry) { add(entry.type, entry.text, entry.seconds); });
}

void Information::onExit() {
    // Only our own listener: the next scene's layer may already be listening.
    if (addListener_ != nullptr) {
        getEventDispatcher()->removeEventListener(addListener_);
        addListener_ = nullptr;
    }
    engine::Layer::onExit();
}

void Information::add(int type, std::string text, float seconds) {
    bool merged = false;
    for (auto& entry : entries_) {
        if (entry.type == type) {
            // Only the time is taken over, even when it is shorter than what is left; the text
            // passed in is dropped.
            entry.seconds = seconds;
            merged = true;
            break;
        }
    }
    if (!merged) {
        entries_.push_back(InfoEntry{type, std::move(text), seconds});
    }
    show();
}

void Information::show() {
    removeAllChildrenWithCleanup(true);
    auto* director = engine::Director::getInstance();
    const auto origin = director->getVisibleOrigin();
    const auto size = director->getVisibleSize();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // A copy: a listener of the events below may queue another notice.
        const InfoEntry entry = entries_[i];
        auto* bg = engine::Sprite::createWithSpriteFrameName("window_txt_bg.png");
        // The first entry sits 250 below the centre, the second 180 below, the third 110 below.
        bg->setPosition(engine::Vec2(origin.x + size.width / 2,
                                     origin.y + size.height / 2 - 250 + 70 * static_cast<float>(i)));
        addChild(bg);
        auto* label =
            TranslateManager::getInstance()->getLabel(entry.text, 20, engine::Color3B(255, 251, 205));
        const auto bgSize = bg->getContentSize();
        label->setPosition(engine::Vec2(bgSize.width / 2, bgSize.height / 2));
        bg->addChild(label);
        if (entry.type == TYPE_DIAMOND) {
            engine::dispatchEvent(getEventDispatcher(), events::kShowDiamond);
            engine::dispatchEvent(getEventDispatcher(), events::kHideDiamond);
        }
    }
}

void Information::update(float dt) {
    // Every entry counts down once a frame; several may expire together.
    for (std::size_t i = 0; i < entries_.size();) {
        entries_[i].seconds -= dt;
        // Exactly 0 still shows; the entry goes on the first frame that takes it below.
        if (entries_[i].seconds < 0.0f) {
            // The next entry moves into slot i, so i stays put; stepping on would skip its
            // countdown this frame.
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            show();
        } else {
            ++i;
        }
    }
}
