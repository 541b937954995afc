/*
 * Builds the bar's picture, hangs the icons, badge and counters on it, and runs the window that
 * offers the video. Children are found again by tag, so show() has to come before showMenu() and
 * showClose(), which do nothing without the background. The diamond counter hangs on the header's
 * parent, the experience counter on the header itself. Custom events are heard only between
 * onEnter() and onExit(). showScene() sets the timer, countdown label and button that
 * refreshVideoWindow() reads; update() advances the timer each frame and drops both pointers once
 * the window has gone.
 */
#include "ui/Header.h"

#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "shared/Events.h"
#include "shared/Navigator.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/io/UserDefault.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/Menu.h"
#include "platform/Nuvmanager.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "ui/FitText.h"
#include "text/TranslateManager.h"
#include "text/Utils.h"
#include "ui/Modal.h"

#include <array>

namespace {

// The video window's "yes" caption, found again to follow its button.
constexpr const char* kVideoYesName = "videoYes";

constexpr engine::Color3B kTextColor = TranslateManager::TEXT_COLOR;
const engine::Color3B kNoButtonTint(255, 126, 150);

// A counter's number runs from 20 inside its right edge to clear of its icon at the left.
constexpr float kCounterRoom = 116.0f;

// Refits from scale 1 on each change, so a number that gets shorter grows back: a text 145 wide is
// drawn at 116 / 145 = 0.8, one 100 wide at 1. A counter without the label is left alone.
void setCounterText(engine::Node* counter, int labelTag, const std::string& text) {
    if (auto* label = dynamic_cast<engine::Label*>(counter->getChildByTag(labelTag))) {
        label->setString(text);
        fitToWidth(label, kCounterRoom);
    }
}

// A counter picture anchored middle-right with its right-anchored label.
engine::Sprite* makeCounter(const char* frame, engine::Vec2 position, int labelTag, const std::string& text) {
    auto* counter = engine::Sprite::createWithSpriteFrameName(frame);
    counter->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    counter->setPosition(position);
    auto* label = TranslateManager::getInstance()->getLabel(text, 30, kTextColor);
    label->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    const auto size = counter->getContentSize();
    // The right edge stays put, so extra digits push the text leftward, toward the icon.
    label->setPosition(engine::Vec2(size.width - 20, size.height * 0.5f));
    fitToWidth(label, kCounterRoom);
    counter->addChild(label, labelTag, labelTag);
    return counter;
}

// With the menu itself at zero, an item's position reads directly in the coordinates of the node
// the menu is added to.
engine::Menu* makeIconMenu(engine::MenuItem* item) {
    auto* menu = engine::Menu::create(item);
    menu->setPosition(engine::Vec2::ZERO);
    return menu;
}

// Both states look alike, but each needs a sprite of its own because a node can have only one
// parent.
engine::MenuItemSprite* makeIcon(const char* frame, engine::MenuItem::Callback callback) {
    return engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(frame),
                                          engine::Sprite::createWithSpriteFrameName(frame),
                                          std::move(callback));
}

float visibleRight() {
    auto* director = engine::Director::getInstance();
    return director->getVisibleOrigin().x + director->getVisibleSize().width;
}

} // namespace

Header::Header() : shownExp_(std::make_unique<cpp_int>(0)) {}

// Defined here because deleting the cpp_int behind the pointer needs its complete type.
Header::~Header() = default;

// The result is autoreleased, so the caller keeps it alive by adding it to a parent. Null when
// init() fails.
Header* Header::create() {
    auto* header = new Header();
    if (!header->init()) {
        delete header;
        return nullptr;
    }
    header->autorelease();
    return header;
}

bool Header::init() {
    // Alpha 0 keeps the red fill invisible.
    if (!engine::LayerColor::initWithColor(engine::Color4B(255, 0, 0, 0))) {
        return false;
    }
    auto* director = engine::Director::getInstance();
    const auto origin = director->getVisibleOrigin();
    const auto size = director->getVisibleSize();
    centerX_ = origin.x + size.width / 2;
    centerY_ = origin.y + size.height / 2;
    // Without this update() would not be called and the video countdown would stand still.
    scheduleUpdate();
    return true;
}

// Registering here pairs with the removal in onExit(), so a header that enters again listens
// again, with one listener per event.
void Header::onEnter() {
    engine::LayerColor::onEnter();
    auto* dispatcher = getEventDispatcher();
    listeners_[0] = engine::listenToEvent(dispatcher, events::kShowDiamond, [this] { showDiamond(); });
    // Delay 0 starts the slide at once, but hideDiamond() still checks hideDiamondFlg_, so the
    // event has no effect while that is false.
    listeners_[1] = engine::listenToEvent(dispatcher, events::kHideDiamond, [this] { hideDiamond(0); });
    listeners_[2] = engine::listenToEvent(dispatcher, events::kVideoMark, [this] { videoMark(); });
}

void Header::onExit() {
    // Only our own: the next scene's header may already be listening.
    for (auto*& listener : listeners_) {
        if (listener != nullptr) {
            getEventDispatcher()->removeEventListener(listener);
            listener = nullptr;
        }
    }
    engine::LayerColor::onExit();
}

engine::Sprite* Header::getBackground() const {
    return dynamic_cast<engine::Sprite*>(getChildByTag(TAG_BACKGROUND));
}

void Header::show() {
    auto* director = engine::Director::getInstance();
    const auto origin = director->getVisibleOrigin();
    const auto size = director->getVisibleSize();
    auto* background = engine::Sprite::createWithSpriteFrameName(assets::frame::kHeaderBg);
    background->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    background->setPosition(engine::Vec2(origin.x + size.width, origin.y + size.height));
    addChild(background, TAG_BACKGROUND, TAG_BACKGROUND);

    auto* button = engine::Button::create(assets::file::kHeaderIcon);
    const auto bgSize = background->getContentSize();
    button->setPosition(engine::Vec2(bgSize.width / 2, bgSize.height / 2));
    button->addClickEventListener([this](engine::Ref*) { showScene(); });
    background->addChild(button, TAG_BUTTON, TAG_BUTTON);

    // Comes last because the badge is hung on the background added above.
    videoMark();
}

void Header::showMenu() {
    auto* background = getBackground();
    if (background == nullptr) {
        return;
    }
    const auto size = background->getContentSize();
    auto* item = makeIcon(assets::frame::kHeaderOther, [](engine::Ref*) {
        Navigator::getInstance()->goTo(Destination::Setting);
    });
    item->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    item->setPosition(engine::Vec2(size.width, size.height));
    background->addChild(makeIconMenu(item), TAG_SWITCH_MENU, TAG_SWITCH_MENU);
    addShopIcon(false);
}

void Header::showClose() {
    auto* background = getBackground();
    if (background == nullptr) {
        return;
    }
    const auto size = background->getContentSize();
    auto* item = makeIcon(assets::frame::kHeaderClose, [](engine::Ref*) {
        AudioManager::getInstance()->playSE(assets::sound::kClick);
        // The data is saved before the scene change is asked for.
        DataManager::getInstance()->save();
        Navigator::getInstance()->goTo(Destination::Puzzle);
    });
    item->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    item->setPosition(engine::Vec2(size.width, size.height));
    background->addChild(makeIconMenu(item), TAG_SWITCH_MENU, TAG_SWITCH_MENU);
    addShopIcon(true);
}

// Uses the background unchecked: both callers have already returned if it is null.
void Header::addShopIcon(bool keepDiamond) {
    auto* background = getBackground();
    const auto size = background->getContentSize();
    auto* item = makeIcon(assets::frame::kHeaderDiamond, [this, keepDiamond](engine::Ref*) {
        // With the flag off, hideDiamond() returns early and the counter stays. Nothing here turns
        // it on again; that takes a call to setHideDiamondFlg(true).
        if (keepDiamond) {
            setHideDiamondFlg(false);
        }
        Navigator::getInstance()->openShop(getParent());
    });
    item->setPosition(engine::Vec2(size.width / 2 - 50, size.height / 2));
    background->addChild(makeIconMenu(item), TAG_DIAMOND_MENU, TAG_DIAMOND_MENU);
}

// A counter already on the parent only gets new text, so repeated calls do not stack a second one.
// Without a parent there is nowhere to put it.
void Header::showDiamond() {
    auto* parent = getParent();
    if (parent == nullptr) {
        return;
    }
    const std::string text = Utils::formatNumber(DataManager::getInstance()->getDiamond());
    if (auto* counter = parent->getChildByTag(TAG_DIAMOND)) {
        setCounterText(counter, TAG_DIAMOND_LABEL, text);
        return;
    }
    // Sits 50 below the experience counter, which is placed at centerY_ + 420.
    auto* counter = makeCounter(assets::frame::kNumberBgDiamond, engine::Vec2(visibleRight(), centerY_ + 370),
                                TAG_DIAMOND_LABEL, text);
    parent->addChild(counter, TAG_DIAMOND, TAG_DIAMOND);
}

void Header::hideDiamond(float delay) {
    if (!hideDiamondFlg_) {
        return;
    }
    auto* parent = getParent();
    auto* counter = parent != nullptr ? parent->getChildByTag(TAG_DIAMOND) : nullptr;
    if (counter == nullptr) {
        return;
    }
    // The counter's right edge lies on the visible edge, so a move by its own width takes it just
    // out of view. Removing it afterwards lets the next showDiamond() build a new one in the
    // starting place.
    counter->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::MoveBy::create(0.5f, engine::Vec2(counter->getContentSize().width, 0)),
        engine::RemoveSelf::create()));
}

// Shows the stored total with no counting; it is also the closing step of a count.
void Header::showExp() {
    setExpText(DataManager::getInstance()->getExp());
}

// Takes the value as a parameter because the number shown during a count differs from the stored
// one. Builds the counter on first use and again after hideExp().
void Header::setExpText(const cpp_int& value) {
    const std::string text = Utils::formatNumber(value);
    if (auto* counter = getChildByTag(TAG_EXP)) {
        setCounterText(counter, TAG_EXP_LABEL, text);
        return;
    }
    auto* counter = makeCounter(assets::frame::kNumberBgExp, engine::Vec2(visibleRight(), centerY_ + 420),
                                TAG_EXP_LABEL, text);
    addChild(counter, TAG_EXP, TAG_EXP);
}

// The stored total is final before the first tick; only the display lags behind. From 1000 with an
// amount of 120 the step is 2, so 49 ticks reach 1098 and the closing showExp() writes 1120. A
// call made during a count starts from the total stored by then, not from the number on screen.
void Header::showExp(cpp_int amount) {
    auto* dm = DataManager::getInstance();
    *shownExp_ = dm->getExp();
    dm->setExp(*shownExp_ + amount);
    // Truncates toward zero: under 50 in size the counter stands still, then jumps.
    const cpp_int step = amount / 50;
    const bool spending = amount < 0;
    // Two counts running together would both add to shownExp_, so the old one has to go first.
    stopActionByTag(ACTION_COUNT_EXP);

    // The step is captured by value because the ticks run after this function has returned.
    auto* tick = engine::CallFunc::create([this, step, spending] {
        *shownExp_ += step;
        // Read afresh at each tick, since the total can change during the count. Spending does not
        // show less than this total, and gaining does not show less than zero.
        const cpp_int stored = DataManager::getInstance()->getExp();
        if (spending) {
            if (*shownExp_ < stored) {
                *shownExp_ = stored;
            }
        } else if (*shownExp_ < 0) {
            *shownExp_ = 0;
        }
        setExpText(*shownExp_);
    });
    // Each tick waits 0.01 s before and after, so 49 of them take 0.98 s. The last fiftieth and
    // whatever the division dropped arrive together in the final showExp().
    auto* count = engine::Sequence::create(
        engine::Repeat::create(engine::Sequence::create(engine::DelayTime::create(0.01f), tick,
                                                        engine::DelayTime::create(0.01f)),
                               49),
        engine::CallFunc::create([this] { showExp(); }));
    count->setTag(ACTION_COUNT_EXP);
    runAction(count);
}

// Only hides the counter: a running count goes on changing its text, and the number is current
// when it is shown again.
void Header::setVisibleExp(bool visible) {
    if (auto* counter = getChildByTag(TAG_EXP)) {
        counter->setVisible(visible);
    }
}

void Header::hideExp() {
    // A count still running would bring the counter back; the total is stored already.
    stopActionByTag(ACTION_COUNT_EXP);
    removeChildByTag(TAG_EXP, true);
}

void Header::videoMark() {
    auto* background = getBackground();
    if (background == nullptr) {
        return;
    }
    // Removing first leaves at most one badge after repeated calls, and none once the bonus can no
    // longer be received.
    background->removeChildByTag(TAG_NEW, true);
    if (DataManager::getInstance()->canReceiveLoginBonus()) {
        auto* badge = engine::Sprite::createWithSpriteFrameName(assets::frame::kIconNew);
        badge->setPosition(engine::Vec2(55, 50));
        background->addChild(badge, TAG_NEW, TAG_NEW);
    }
}

void Header::showScene() {
    auto* window = Modal::create();
    window->createWindow(engine::Size(768, 300), true);
    // The label and button go away with the window, so their pointers must be cleared on closing,
    // before update() uses them again.
    window->setCloseCallback([this] { forgetVideoWindow(); });
    addChild(window, TAG_VIDEO_WINDOW, TAG_VIDEO_WINDOW);

    auto* layer = window->getChildLayer();
    auto* translate = TranslateManager::getInstance();
    const float cx = centerX_;
    const float cy = centerY_;
    auto* question = translate->getTLabel("CD", 26, kTextColor);
    question->setPosition(engine::Vec2(cx, cy + 100));
    layer->addChild(question);
    auto* rule = translate->getTLabel("CD_time", 32, kTextColor);
    rule->setPosition(engine::Vec2(cx, cy + 50));
    layer->addChild(rule);

    // Starts empty; refreshVideoWindow() fills in the remaining time.
    countdownLabel_ = engine::Label::createWithSystemFont("", translate->getFontName(), 38);
    countdownLabel_->setPosition(engine::Vec2(cx, cy));
    layer->addChild(countdownLabel_);

    // Read again at every opening, so a closed window loses no time.
    videoTimer_ = static_cast<float>(Nuvmanager::getInstance()->getcd1());

    videoButton_ =
        engine::Button::create(assets::frame::kWindowButton, "", "", engine::Widget::TextureResType::PLIST);
    videoButton_->setPosition(engine::Vec2(cx + 130, cy - 90));
    videoButton_->addClickEventListener([this](engine::Ref*) {
        auto* bridge = Nuvmanager::getInstance();
        bridge->NuvManagerCallJni("30SP");
        engine::UserDefault::getInstance().setIntegerForKey("CD1", static_cast<int>(bridge->getNowTime()));
        // The window stays open: with the timer back at 0, the button gives way to a countdown
        // from 300.
        videoTimer_ = 0.0f;
        // At once, so a second tap before the next frame cannot ask again.
        refreshVideoWindow();
    });
    layer->addChild(videoButton_);
    refreshVideoWindow();

    auto* noButton =
        engine::Button::create(assets::frame::kWindowButton, "", "", engine::Widget::TextureResType::PLIST);
    noButton->getRendererNormal()->setColor(kNoButtonTint);
    noButton->setPosition(engine::Vec2(cx - 130, cy - 90));
    noButton->addClickEventListener([this, window](engine::Ref*) {
        window->close(true);
        // Cleared here as well, so nothing depends on when the window runs its close callback;
        // clearing twice changes nothing.
        forgetVideoWindow();
    });
    layer->addChild(noButton);

    auto* yes = translate->getTLabel("yes", 30, kTextColor);
    yes->setPosition(engine::Vec2(cx + 130, cy - 90));
    yes->setName(kVideoYesName);
    layer->addChild(yes);
    // Repeated now that the caption exists: the earlier call could not find it by name, and it
    // would show during the cool-down until the next frame.
    refreshVideoWindow();
    auto* no = translate->getTLabel("no", 30, kTextColor);
    no->setPosition(engine::Vec2(cx - 130, cy - 90));
    layer->addChild(no);
}

// Shows either the button or the countdown, not both. With no window open it returns at once,
// which lets update() call it every frame.
void Header::refreshVideoWindow() {
    if (countdownLabel_ == nullptr || videoButton_ == nullptr) {
        return;
    }
    const bool ready = videoTimer_ >= VIDEO_COOLDOWN;
    if (ready) {
        videoButton_->setVisible(true);
        countdownLabel_->setVisible(false);
    } else {
        // The cast drops the fraction: at 120.4 the remainder 179.6 is shown as 179, and during
        // the last second the display stands at zero.
        countdownLabel_->setString(Nuvmanager::formatTime(static_cast<int>(VIDEO_COOLDOWN - videoTimer_)));
        videoButton_->setVisible(false);
        countdownLabel_->setVisible(true);
    }
    // The caption goes with its button: a bare "Yes" during the cool-down offers what
    // cannot be taken.
    if (auto* layer = videoButton_->getParent()) {
        if (auto* yes = layer->getChildByName(kVideoYesName)) {
            yes->setVisible(ready);
        }
    }
}

void Header::forgetVideoWindow() {
    countdownLabel_ = nullptr;
    videoButton_ = nullptr;
}

// The timer advances with or without a window. The check for a missing window must come before the
// refresh, which would otherwise use pointers to nodes that went with it.
void Header::update(float dt) {
    videoTimer_ += dt;
    // A window taken away without closing leaves nothing to point at.
    if (countdownLabel_ != nullptr && getChildByTag(TAG_VIDEO_WINDOW) == nullptr) {
        forgetVideoWindow();
    }
    refreshVideoWindow();
}
