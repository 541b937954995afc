/*
 * Builds the scene and holds helpers that the draw code uses. init() starts the music change, lays
 * out the background, strips, header and sections, then registers the video listener and pays an
 * unlock that is still due. After that update() advances the video timer and refreshes the gauge
 * each frame. The header and the open modal are found again by tag: addExp() and refreshDiamond()
 * go through the one, getWindow() returns the other.
 */
#include "units/Unit.h"

#include "units/UnitParts.h"

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "platform/BridgeEvents.h"
#include "platform/Nuvmanager.h"
#include "shared/AssetNames.h"
#include "shared/MusicFade.h"
#include "state/BigInt.h"
#include "ui/Header.h"
#include "ui/Information.h"
#include "ui/Modal.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using namespace unit_parts;

Unit* Unit::scene() {
    auto* unit = new Unit();
    if (!unit->init()) {
        delete unit;
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

Unit::~Unit() {
    // Only our own listener: the next scene may already listen to the same name.
    if (edokListener_ != nullptr) {
        if (auto* director = engine::Director::peekInstance()) {
            director->getEventDispatcher()->removeEventListener(edokListener_);
        }
    }
}

bool Unit::init() {
    if (!engine::Scene::init()) {
        return false;
    }
    auto* director = engine::Director::getInstance();

    // A sequence, so the track changes only when the first fade has ended, and the second fade
    // then acts on the new track.
    runAction(engine::Sequence::create(MusicFade::create(1.0f, 0.0f, false), engine::CallFunc::create([] {
                                           audio()->playBGM(assets::music::kUnit, true);
                                       }),
                                       MusicFade::create(1.0f, 1.0f, false)));

    origin_ = director->getVisibleOrigin();
    visible_ = director->getVisibleSize();
    cx_ = origin_.x + visible_.width / 2;
    cy_ = origin_.y + visible_.height / 2;
    scheduleUpdate();

    auto* bg = engine::Sprite::create(assets::file::kCustomizeBg);
    bg->setPosition(Vec2(cx_, cy_));
    addChild(bg, TAG_BG, TAG_BG);

    auto addStrip = [this](float y, Color3B tint, const char* caption) {
        auto* strip = engine::Sprite::createWithSpriteFrameName(assets::frame::kCustomizeHeader);
        strip->setAnchorPoint(Vec2(0.0f, 0.5f));
        strip->setPosition(Vec2(origin_.x, y));
        strip->setColor(tint);
        auto* label = text()->getLabel(caption, 26);
        const Size size = strip->getContentSize();
        label->setPosition(Vec2(size.width / 2, size.height / 2));
        strip->addChild(label);
        addChild(strip, TAG_STRIP, TAG_STRIP);
    };
    addStrip(cy_ + 336, Color3B{114, 165, 180}, "Unit List");
    addStrip(cy_ - 260, kDark, "Skill Member");

    showScrollView();

    auto* header = Header::create();
    header->show();
    header->showClose();
    addChild(header, TAG_HEADER, TAG_HEADER);
    header->showExp();
    header->showDiamond();

    showGachaBtn();
    showSlot();
    showExpMovieBtn();

    auto* title = text()->getTLabel("setting0", 36);
    title->setAnchorPoint(Vec2(0.0f, 0.5f));
    title->setPosition(Vec2(origin_.x + 20, cy_ + 490));
    addChild(title);

    addChild(Information::create(), TAG_INFO, TAG_INFO);

    // The lambda holds a bare this, so the destructor has to remove the listener before the object
    // is gone.
    edokListener_ =
        engine::listenToEvent(director->getEventDispatcher(), bridge_events::kUnitVideo, [this] { NuvADOK(nullptr); });

    // Five videos counted while no unit scene listened: the reward is still owed.
    if (Nuvmanager::getInstance()->getVideoCount() >= UNLOCK_VIDEOS && data()->getUnitLv(kVideoUnit) < 1) {
        // A count of 5 with the unit at level 0 pays here; a count of 4, or a unit already at
        // level 1, does not.
        NuvADOK(nullptr);
    }
    return true;
}

void Unit::update(float dt) {
    videoTimer_ += dt;
    showGaugeState();
}

Modal* Unit::getWindow() const {
    // The unlock notice's picture shares the window tag, so look for a window proper.
    Modal* found = nullptr;
    for (engine::Node* child : getChildren()) {
        if (child->getTag() == TAG_WINDOW) {
            if (auto* modal = dynamic_cast<Modal*>(child)) {
                // No break: the last match wins, which among equal z-orders is the modal added
                // last. A closing modal still counts until it removes itself, 0.3 seconds after
                // close().
                found = modal;
            }
        }
    }
    return found;
}

void Unit::addExp(const cpp_int& amount) {
    // The header stores the new total at once and counts its display toward it.
    if (auto* header = getChildByTag<Header*>(TAG_HEADER)) {
        header->showExp(amount);
        // Going on would add the amount twice: 100 and 20 would end at 140.
        return;
    }
    data()->setExp(data()->getExp() + amount);
}

void Unit::refreshDiamond() {
    if (auto* header = getChildByTag<Header*>(TAG_HEADER)) {
        header->showDiamond();
    }
}

void Unit::flash(engine::Node* label, Color3B back) {
    if (label == nullptr) {
        return;
    }
    // A second call in mid-flash starts over. The stretch changes only the height, so the width
    // scale read below is still the label's own.
    label->stopAllActions();
    label->setColor(kRed);
    const float sx = label->getScaleX();
    auto* stretch = engine::Sequence::create(engine::ScaleTo::create(0.1f, sx, 1.2f),
                                             engine::ScaleTo::create(0.1f, sx, 1.0f));
    // Two stretches take 0.4 seconds, then the colour jumps from red to back, which must therefore
    // be the label's normal colour.
    label->runAction(
        engine::Sequence::create(engine::Repeat::create(stretch, 2), engine::TintTo::create(0.0f, back)));
}

void Unit::wiggle(engine::Node* box) {
    const float sx = box->getScaleX();
    auto step = [sx](float degrees) {
        return engine::Spawn::create(engine::RotateTo::create(0.3f, degrees),
                                     engine::Sequence::create(engine::ScaleTo::create(0.15f, sx, 1.2f),
                                                              engine::ScaleTo::create(0.15f, sx, 1.0f)));
    };
    // One round lasts 3.0 + 3 * 0.3 = 3.9 seconds. The last step turns back to 0, so the next
    // round starts upright.
    box->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(3.0f), step(10.0f), step(-10.0f), step(0.0f))));
}
