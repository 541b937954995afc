/*
 * Pays diamonds from a modal window, either as the daily login bonus or as the free bonus for a
 * watched video. createLayer() picks the offer: while the login bonus can still be received, it
 * locks the parent and waits for DeviceTimeChecker, whose answer goes to ShowaAndroidLoginBonus();
 * otherwise showAndroidFreeBonus() builds its offer at once. A video button only sends a command
 * through Nuvmanager, and payment follows when the matching bridge event arrives between onEnter()
 * and onExit(). Both kinds of bonus are paid through payDiamonds(), and the window then closes.
 */
#include "menus/Shop.h"

#include "platform/BridgeEvents.h"
#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/widgets/Button.h"
#include "platform/Nuvmanager.h"
#include "shared/Events.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"
#include "text/Utils.h"
#include "ui/Information.h"
#include "ui/Lock.h"

#include <string>

namespace {

constexpr const char* kCountdownKey = "countdown";

TranslateManager* text() {
    return TranslateManager::getInstance();
}

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

// Sets the normal picture only. The free-bonus button is created on its own, because its waiting
// state also colours the renderer of the disabled picture.
engine::Button* frameButton(const char* normal) {
    return engine::Button::create(normal, "", "", engine::Widget::TextureResType::PLIST);
}

engine::Sprite* frameSprite(const std::string& name, engine::Vec2 at) {
    auto* sprite = engine::Sprite::createWithSpriteFrameName(name);
    sprite->setPosition(at);
    return sprite;
}

// Hands back the label it was given, so that a caption can be created, placed and added to its
// parent in one expression.
engine::Label* centred(engine::Label* label, engine::Vec2 at) {
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setPosition(at);
    return label;
}

} // namespace

Shop* Shop::create() {
    auto* shop = new Shop();
    if (!shop->init()) {
        delete shop;
        return nullptr;
    }
    shop->autorelease();
    return shop;
}

// The time-check callback holds only a weak pointer to this flag, so after the window is gone it
// finds an expired pointer or false and leaves the window alone.
Shop::~Shop() {
    *alive_ = false;
}

// The listeners live from here to onExit(), so a video answer is paid only while the window is on
// stage. They pass nullptr as the event, which means NuvADOK() and NuvADOK2() must not read their
// argument.
void Shop::onEnter() {
    Modal::onEnter();
    AudioManager::getInstance()->playSE(assets::sound::kClick);
    engine::dispatchEvent(dispatcher(), events::kShowDiamond);
    freeListener_ =
        engine::listenToEvent(dispatcher(), bridge_events::kFreeBonusVideo, [this] { NuvADOK(nullptr); });
    dailyListener_ =
        engine::listenToEvent(dispatcher(), bridge_events::kLoginBonusVideo, [this] { NuvADOK2(nullptr); });
}

void Shop::onExit() {
    engine::dispatchEvent(dispatcher(), events::kHideDiamond);
    // Only our own: other windows may listen to the same answers.
    for (auto** listener : {&freeListener_, &dailyListener_}) {
        if (*listener != nullptr) {
            dispatcher()->removeEventListener(*listener);
            *listener = nullptr;
        }
    }
    // A window taken away mid-check must not leave the scene locked.
    removeLock();
    Modal::onExit();
}

// Does nothing when no lock is held, so both the answer and onExit() may call it in either order.
// Clearing lock_ also turns isChecking() false.
void Shop::removeLock() {
    if (lock_.get() != nullptr) {
        lock_->removeFromParent();
        lock_ = nullptr;
    }
}

// Call it after the window has been added to its parent: the lock is put on the parent, and
// without one the time check runs with nothing locked.
void Shop::createLayer() {
    auto* director = engine::Director::getInstance();
    const auto origin = director->getVisibleOrigin();
    const auto visible = director->getVisibleSize();
    windowCenterX_ = origin.x + visible.width / 2;
    // The content is laid out from a point 110 below the visible middle. With a visible height of
    // 1000 and origin 0 it is 390, and the window itself, placed 150 higher, is centred on 540.
    windowCenterY_ = origin.y + visible.height / 2 - 110;
    const float wx = windowCenterX_;
    const float wy = windowCenterY_;

    createWindow(engine::Size(768, 400), engine::Vec2(wx, wy + 150), true);
    setTitle(TranslateManager::getInstance()->getString("shop_title"));
    auto* layer = getChildLayer();
    layer->addChild(frameSprite(assets::frame::kWindowItem, engine::Vec2(wx, wy + 300)));

    auto* dm = DataManager::getInstance();
    // With the login bonus already taken no clock check is needed, so the free bonus is shown
    // without a lock or a request.
    if (!dm->canReceiveLoginBonus()) {
        showAndroidFreeBonus();
        return;
    }

    auto* caption = text()->getTLabel("daily_bonus", 26);
    caption->setPosition(engine::Vec2(wx, wy + 300));
    layer->addChild(caption);
    layer->addChild(frameSprite(assets::frame::kWindowPresentDaily, engine::Vec2(wx - 70, wy + 200)));
    layer->addChild(frameSprite(assets::frame::kWindowDiamond, engine::Vec2(wx, wy + 200)));
    auto* amount = text()->getLabel("x " + std::to_string(LOGIN_BONUS), 26);
    amount->setPosition(engine::Vec2(wx + 60, wy + 200));
    layer->addChild(amount);

    auto* spinner = frameSprite(assets::frame::kLoading, engine::Vec2(wx, wy + 235));
    spinner->setScale(0.5f);
    // ShowaAndroidLoginBonus() finds the spinner by this name to take it away once the answer is
    // in.
    spinner->setName(LOADING_NAME);
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360.0f)));
    layer->addChild(spinner);

    // Nothing may be touched, the window's close button included, until the check answers.
    if (auto* parent = getParent()) {
        // The lock is a child of the parent, not of this window, so removing the window would not
        // take it along; lock_ keeps it in reach for removeLock().
        auto* lock = Lock::create();
        parent->addChild(lock, Lock::TAG, Lock::TAG);
        lock_ = lock;
    }

    // A weak pointer, so that the checker, which keeps its callback after answering, does not keep
    // the flag alive. The raw this is used only after the flag has been read as true.
    std::weak_ptr<bool> alive = alive_;
    DeviceTimeChecker::getInstance()->check([this, alive](DeviceTimeCheckerResult result) {
        const auto flag = alive.lock();
        if (flag && *flag) {
            ShowaAndroidLoginBonus(result);
        }
    });
}

// Ends the wait on every result: the lock and the spinner go first, then either the two receive
// buttons or an error plate appear. An error pays nothing and leaves the login bonus unclaimed.
void Shop::ShowaAndroidLoginBonus(DeviceTimeCheckerResult result) {
    removeLock();
    auto* layer = getChildLayer();
    layer->removeChildByName(LOADING_NAME);
    const float wx = windowCenterX_;
    const float wy = windowCenterY_;

    if (result == DeviceTimeCheckerResult::OK) {
        auto* twice = frameButton(assets::frame::kWindowButtonS);
        twice->setName(DOUBLE_BUTTON_NAME);
        twice->setPosition(engine::Vec2(wx + 138, wy + 55));
        const auto size = twice->getContentSize();
        twice->addChild(frameSprite(assets::frame::kWindowAdVideoS, engine::Vec2(130, 70)));
        twice->addChild(
            centred(text()->getTLabel("receive2x", 24), engine::Vec2(size.width / 2, size.height / 2)));
        // The button is disabled before the command goes out, so a quick second tap cannot ask for
        // another video. The 20 diamonds come later, through NuvADOK2().
        twice->addClickEventListener([twice](engine::Ref*) {
            twice->setEnabled(false);
            // Paid when the activity reports the video as watched.
            Nuvmanager::getInstance()->NuvManagerCallJni("dailymovie");
        });
        layer->addChild(twice);

        auto* once = frameButton(assets::frame::kWindowButtonS);
        once->setName(SINGLE_BUTTON_NAME);
        once->setPosition(engine::Vec2(wx - 130, wy + 55));
        once->addChild(
            centred(text()->getTLabel("receive", 24), engine::Vec2(size.width / 2, size.height / 2)));
        // Needs no video, so it pays the 10 diamonds on the spot and closes. Disabling the button
        // first keeps a second tap during the closing from paying again.
        once->addClickEventListener([this, once](engine::Ref*) {
            once->setEnabled(false);
            receveLoginBonus(false);
            close(true);
        });
        layer->addChild(once);
        return;
    }

    auto* plate = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowButton);
    plate->setName(ERROR_PLATE_NAME);
    plate->setColor(engine::Color3B::BLACK);
    // 5 lower than the bonus offer's own place for it: there "ERROR" ends within a few units
    // of the caption above it, leaving no room between the two plates that carry them.
    plate->setPosition(engine::Vec2(wx + 122, wy + 250));
    const auto size = plate->getContentSize();
    auto* error = text()->getLabel("ERROR", 16);
    error->setPosition(engine::Vec2(45, 60));
    plate->addChild(error);
    // Only a clock difference blames the device time; the one other result that gets here,
    // NETWORK_ERROR, shows the network warning.
    const char* key =
        result == DeviceTimeCheckerResult::TIME_MISMATCH ? "device_time_warning" : "network_warning";
    // 14 rather than 12: at 12 the warning is about 10 pixels high on a phone; two lines of
    // 14 still end below "ERROR".
    plate->addChild(centred(text()->getTLabel(key, 14), engine::Vec2(size.width / 2, size.height / 2)));
    layer->addChild(plate);
}

void Shop::showAndroidFreeBonus() {
    auto* layer = getChildLayer();
    const float wx = windowCenterX_;
    const float wy = windowCenterY_;
    auto* caption = text()->getTLabel("free_bonus", 26);
    caption->setPosition(engine::Vec2(wx, wy + 300));
    layer->addChild(caption);
    layer->addChild(frameSprite(assets::frame::kWindowPresentFree, engine::Vec2(wx - 190, wy + 200)));
    layer->addChild(frameSprite(assets::frame::kWindowDiamond, engine::Vec2(wx - 120, wy + 200)));
    auto* amount = text()->getLabel("x " + std::to_string(FREE_BONUS), 26);
    amount->setPosition(engine::Vec2(wx - 60, wy + 200));
    layer->addChild(amount);
    showAndroidFreeBonusBtn();
}

// Builds the button in the state that fits the remaining wait: ready to tap, or dark with a
// countdown. It may be called again at any time after createLayer(), since it first removes the
// button of the earlier call by name.
void Shop::showAndroidFreeBonusBtn() {
    auto* layer = getChildLayer();
    layer->removeChildByName(FREE_BUTTON_NAME);

    // The picture is given for the disabled state too, so that there is a renderer to blacken
    // while the wait runs.
    auto* button =
        engine::Button::create(assets::frame::kWindowButton, assets::frame::kWindowButton,
                               assets::frame::kWindowButton, engine::Widget::TextureResType::PLIST);
    button->setName(FREE_BUTTON_NAME);
    button->setPosition(engine::Vec2(windowCenterX_ + 122, windowCenterY_ + 200));
    button->addClickEventListener([button](engine::Ref*) {
        button->setEnabled(false);
        // Paid when the activity reports the video as watched.
        Nuvmanager::getInstance()->NuvManagerCallJni("freemovie");
    });
    layer->addChild(button);

    const auto size = button->getContentSize();
    auto* video = frameSprite(assets::frame::kWindowAdVideo, engine::Vec2(30, size.height / 2));
    button->addChild(video);
    const engine::Vec2 captionAt(size.width / 2 + 10, size.height / 2);

    // Below 1 here and above 0 in the countdown are the same limit for whole seconds, so the
    // rebuild at 0 lands in this branch and does not start another countdown.
    if (DataManager::getInstance()->getMovieDiamondWaitTime() < 1) {
        button->addChild(centred(text()->getTLabel("free_diamond", 24), captionAt));
        return;
    }

    video->setColor(engine::Color3B::GRAY);
    if (auto* disabled = button->getRendererDisabled()) {
        disabled->setColor(engine::Color3B::BLACK);
    }
    button->setEnabled(false);
    auto* countdown = centred(text()->getLabel("", 24), captionAt);
    button->addChild(countdown);
    // An interval of 0 runs this each frame, reading the stored wait afresh instead of counting
    // down by itself. The rebuild at the end of the wait removes the label that owns this
    // callback, so nothing may use countdown after that call.
    countdown->schedule(
        [this, countdown](float) {
            const int left = DataManager::getInstance()->getMovieDiamondWaitTime();
            if (left > 0) {
                countdown->setString(Utils::intToHMS2(left));
            } else {
                // Replaces the waiting button, this label with it.
                showAndroidFreeBonusBtn();
            }
        },
        0.0f, kCountdownKey);
}

// Stores the new balance before any event is sent, so a listener that reads it sees the sum with
// the bonus: 100 diamonds and a bonus of 20 are already 120 when kShowDiamond goes out.
void Shop::payDiamonds(int amount) {
    auto* dm = DataManager::getInstance();
    AudioManager::getInstance()->playSE(assets::sound::kDiamond);
    dm->setDiamond(dm->getDiamond() + amount);
    dm->receiveLoginBonus();
    engine::dispatchEvent(dispatcher(), events::kVideoMark);
    std::string notice = text()->getString("get_diamond");
    // The translated sentence carries "%s" where the amount belongs.
    Utils::strReplace(notice, "%s", std::to_string(amount));
    InfoEntry entry{Information::TYPE_DIAMOND, notice, 2.0f};
    engine::dispatchEvent(dispatcher(), events::kAddInfo, entry);
    engine::dispatchEvent(dispatcher(), events::kShowDiamond);
}

void Shop::receveLoginBonus(bool withVideo) {
    payDiamonds(withVideo ? LOGIN_BONUS_VIDEO : LOGIN_BONUS);
}

void Shop::receveFreeBonus() {
    // The wait starts before the payment, so whatever reacts to the payment's events already finds
    // it running.
    DataManager::getInstance()->startMovieDiamondWaitTime();
    payDiamonds(FREE_BONUS);
}

// The answer to "freemovie". The check comes before the payment and close() after it, so a
// repeated answer finds the window closing and pays nothing.
void Shop::NuvADOK(engine::EventCustom*) {
    if (!canPay()) {
        return;
    }
    receveFreeBonus();
    close(true);
}

void Shop::NuvADOK2(engine::EventCustom*) {
    if (!canPay()) {
        return;
    }
    receveLoginBonus(true);
    close(true);
}
