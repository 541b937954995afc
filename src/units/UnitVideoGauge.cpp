/*
 * Runs the gauge that unlocks a unit by watching videos. showGauge() hangs its nodes in the roster
 * and starts videoTimer_ from the bridge's value; showGaugeState() then shows either the lock
 * button or the countdown. Pressing the lock asks the bridge for a video and restarts the wait.
 * NuvADOK() moves the bar, and when the count is complete it swaps the gauge for a notice whose GO
 * button leads to ShowADRewardGach(). The gauge_ pointers may be null, as the gauge is built only
 * while videos are still needed.
 */
#include "units/Unit.h"

// The video-unlock gauge of unit 1: its count, its cool-down and the unlock it ends in.

#include "units/UnitParts.h"

#include "engine/io/UserDefault.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/nodes/ProgressTimer.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/ScrollView.h"
#include "platform/Nuvmanager.h"
#include "shared/AssetNames.h"
#include "ui/Modal.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using namespace unit_parts;

void Unit::showGauge() {
    auto picture = [this](const char* file, Vec2 at, float scale) {
        auto* sprite = engine::Sprite::create(file);
        sprite->setPosition(at);
        sprite->setScale(scale);
        roster_->addChild(sprite, Z_GAUGE);
        return sprite;
    };
    gauge_.point1 = picture(assets::file::kPoint1, Vec2(325, 300), 1.0f);
    gauge_.point2 = picture(assets::file::kPoint2, Vec2(335, 270), 1.0f);
    gauge_.title = picture(assets::file::kSpTitle, Vec2(315, 500), 0.6f);
    gauge_.background = picture(assets::file::kGaugeBg, Vec2(315, 480), 0.5f);

    gauge_.bar = engine::ProgressTimer::create(engine::Sprite::create(assets::file::kGaugeBar));
    gauge_.bar->setType(engine::ProgressTimer::Type::BAR);
    // Midpoint x 0 with a change rate along x only makes the bar fill from its left edge to the
    // right at full height.
    gauge_.bar->setMidpoint(Vec2(0.0f, 0.5f));
    gauge_.bar->setBarChangeRate(Vec2(1.0f, 0.0f));
    gauge_.bar->setPosition(gauge_.background->getPosition());
    gauge_.bar->setScale(0.5f);
    roster_->addChild(gauge_.bar, Z_GAUGE);

    gauge_.countdown = text()->getLabel("", 38);
    gauge_.countdown->setPosition(Vec2(315, 80));
    roster_->addChild(gauge_.countdown, Z_GAUGE);

    gauge_.lock = engine::Button::create(assets::file::kLock);
    gauge_.lock->setPosition(Vec2(315, 350));
    gauge_.lock->setScale(0.6f);
    onTouchEnded(gauge_.lock, [this] { requestUnlockVideo(); });
    roster_->addChild(gauge_.lock, Z_GAUGE);

    auto* bridge = Nuvmanager::getInstance();
    // Each video is worth 20 percent: 3 videos show 60, and 5 fill the bar.
    gauge_.bar->setPercentage(bridge->getVideoCount() * 20.0f);
    // The timer must be set before showGaugeState(), which picks the lock or the countdown by it.
    videoTimer_ = static_cast<float>(bridge->getcd());
    showGaugeState();
}

void Unit::showGaugeState() {
    if (Nuvmanager::getInstance()->getVideoCount() >= UNLOCK_VIDEOS || gauge_.lock == nullptr ||
        gauge_.countdown == nullptr || gauge_.point1 == nullptr || gauge_.point2 == nullptr) {
        return;
    }
    // videoTimer_ counts up from the last request. At VIDEO_COOLDOWN the lock can be pressed
    // again; below it the lock is hidden.
    if (videoTimer_ >= VIDEO_COOLDOWN) {
        gauge_.lock->setVisible(true);
        gauge_.countdown->setVisible(false);
        // One second on, one second off.
        const bool on = static_cast<long>(videoTimer_) % 2 == 0;
        gauge_.point1->setVisible(on);
        gauge_.point2->setVisible(on);
        return;
    }
    // Shows the time left, not the time passed, cut to whole seconds: 9.8 left is given as 9.
    gauge_.countdown->setString(Nuvmanager::formatTime(static_cast<int>(VIDEO_COOLDOWN - videoTimer_)));
    gauge_.lock->setVisible(false);
    gauge_.countdown->setVisible(true);
    gauge_.point1->setVisible(false);
    gauge_.point2->setVisible(false);
}

void Unit::requestUnlockVideo() {
    auto* bridge = Nuvmanager::getInstance();
    bridge->NuvManagerCallJni("jindu");
    auto& settings = engine::UserDefault::getInstance();
    // The time of the request is stored and flushed at once, so it is on record even if the game
    // ends during the video.
    settings.setIntegerForKey("CD", static_cast<int>(bridge->getNowTime()));
    (void)settings.flush();
    videoTimer_ = 0.0f;
    // With the timer back at 0 the lock gives way to the countdown at once, without waiting for
    // the next update.
    showGaugeState();
}

void Unit::NuvADOK(engine::EventCustom*) {
    const int count = Nuvmanager::getInstance()->getVideoCount();
    // The answer can come when no gauge was built, so the bar is checked first.
    if (gauge_.bar != nullptr) {
        gauge_.bar->setPercentage(count * 20.0f);
    }
    // Only the answer that completes the count unlocks; a stray later one changes nothing.
    if (count < UNLOCK_VIDEOS || data()->getUnitLv(kVideoUnit) >= 1) {
        return;
    }
    data()->baigeigetUnitGacha();
    for (engine::Node* node :
         {static_cast<engine::Node*>(gauge_.countdown), static_cast<engine::Node*>(gauge_.lock),
          static_cast<engine::Node*>(gauge_.point1), static_cast<engine::Node*>(gauge_.point2),
          static_cast<engine::Node*>(gauge_.title), static_cast<engine::Node*>(gauge_.bar),
          static_cast<engine::Node*>(gauge_.background)}) {
        if (node != nullptr) {
            // The nodes are hidden but stay in the roster, so the gauge_ pointers remain valid and
            // showAllChara() does not build the gauge again.
            node->setVisible(false);
        }
    }

    auto* notice = engine::Sprite::create(assets::file::kWindowBg);
    notice->setPosition(Vec2(cx_, cy_));
    notice->setScale(1.5f, 1.0f);
    addChild(notice, TAG_WINDOW, TAG_WINDOW);
    auto* message = text()->getTLabel("unit_unlocked_notice", 26);
    message->setPosition(Vec2(cx_, cy_ + 50));
    addChild(message, TAG_NOTICE_LABEL, TAG_NOTICE_LABEL);
    auto* go = frameButton(assets::frame::kWindowButton);
    go->setPosition(Vec2(cx_, cy_ - 40));
    addChild(go, TAG_NOTICE_LABEL, TAG_NOTICE_LABEL);
    auto* goLabel = text()->getLabel("GO!!!", 26);
    goLabel->setPosition(Vec2(cx_, cy_ - 40));
    addChild(goLabel, TAG_NOTICE_GO, TAG_NOTICE_GO);

    // The four nodes are hidden rather than removed, so the button stays alive while its own
    // listener is running.
    onTouchEnded(go, [this, notice, message, go, goLabel] {
        for (engine::Node* node : {static_cast<engine::Node*>(notice), static_cast<engine::Node*>(message),
                                   static_cast<engine::Node*>(go), static_cast<engine::Node*>(goLabel)}) {
            node->setVisible(false);
        }
        ShowADRewardGach();
    });
}

void Unit::ShowADRewardGach() {
    audio()->playSE(assets::sound::kGacha);
    const int a = data()->baigeigetUnitGacha();
    auto* modal = Modal::create();
    addChild(modal, TAG_WINDOW, TAG_WINDOW);
    modal->createWindow(kWindowSize, true);
    modal->setTitle(text()->getString("unit_unlocked"));
    showResult(modal->getChildLayer(), a, "");
    // The row is refreshed first, so that the badge is placed on an up-to-date picture.
    showAllChara();
    markNew(a);
}
