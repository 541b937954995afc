#include "units/Unit.h"

#include "platform/BridgeEvents.h"
#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "shared/MusicFade.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/io/UserDefault.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/nodes/DrawNode.h"
#include "engine/media/nodes/ParticleSystem.h"
#include "engine/media/nodes/ProgressTimer.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/Menu.h"
#include "engine/media/widgets/ScrollView.h"
#include "platform/Nuvmanager.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"
#include "text/Utils.h"
#include "ui/Header.h"
#include "ui/Information.h"
#include "ui/Modal.h"

#include <cstdio>
#include <string>

using engine::Color3B;
using engine::Size;
using engine::Vec2;

namespace {

constexpr Color3B kBlack{0, 0, 0};
constexpr Color3B kRed{255, 0, 0};
constexpr Color3B kWhite{255, 255, 255};
constexpr Color3B kDark{26, 26, 26};
constexpr Color3B kPressed{50, 50, 50};
constexpr float kRosterStep = 190.0f;
constexpr int kVideoUnit = 1;
const Size kWindowSize{768, 500};

const char* const kTitleGift = "Premium Gift";
const char* const kTitleExp = "Exp Chance!!";

TranslateManager* text() {
    return TranslateManager::getInstance();
}
DataManager* data() {
    return DataManager::getInstance();
}
AudioManager* audio() {
    return AudioManager::getInstance();
}

std::string format(const char* pattern, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

std::string dummyName(int i) {
    return format("dummybtn_%d", i);
}

// Runs fn when a touch that began on the widget ends on it.
void onTouchEnded(engine::Widget* widget, std::function<void()> fn) {
    widget->addTouchEventListener([fn = std::move(fn)](engine::Ref*, engine::Widget::TouchEventType type) {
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

// A one-item menu at the origin, so the item's position is a screen position.
engine::Menu* menuOf(engine::MenuItem* item) {
    auto* menu = engine::Menu::create(item);
    menu->setPosition(Vec2::ZERO);
    return menu;
}

// A picture with a centred caption, as a menu item.
engine::MenuItemSprite* captionItem(engine::Sprite* picture, engine::Node* caption,
                                    engine::MenuItem::Callback callback) {
    const Size size = picture->getContentSize();
    caption->setPosition(Vec2(size.width / 2, size.height / 2));
    picture->addChild(caption);
    return engine::MenuItemSprite::create(picture, nullptr, std::move(callback));
}

void addParticle(engine::Node* parent, const char* file, Vec2 at, float scale, const std::string& name) {
    auto* particle = engine::ParticleSystem::create(file);
    if (particle == nullptr) {
        return;
    }
    particle->setPosition(at);
    particle->setScale(scale);
    particle->setAutoRemoveOnFinish(true);
    particle->resetSystem();
    parent->addChild(particle, 0, name);
}

} // namespace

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

    edokListener_ =
        engine::listenToEvent(director->getEventDispatcher(), bridge_events::kUnitVideo, [this] { NuvADOK(nullptr); });

    // Five videos counted while no unit scene listened: the reward is still owed.
    if (Nuvmanager::getInstance()->getVideoCount() >= UNLOCK_VIDEOS && data()->getUnitLv(kVideoUnit) < 1) {
        NuvADOK(nullptr);
    }
    return true;
}

void Unit::showScrollView() {
    if (roster_ == nullptr) {
        roster_ = engine::ScrollView::create();
        roster_->setDirection(engine::ScrollView::Direction::HORIZONTAL);
        roster_->setContentSize(Size(visible_.width, 510));
        roster_->setAnchorPoint(Vec2(0.5f, 0.5f));
        roster_->setPosition(Vec2(cx_, cy_ + 20));
        roster_->setBounceEnabled(true);
        roster_->setScrollBarWidth(5);
        roster_->setScrollBarPositionFromCorner(Vec2(5, 5));
        roster_->setScrollBarColor(kWhite);
        roster_->setScrollBarOpacity(200);
        roster_->setInnerContainerSize(Size(1430, roster_->getContentSize().height));
        addChild(roster_, TAG_ROSTER, TAG_ROSTER);

        auto arrow = [this](bool left) {
            auto* look = engine::Sprite::createWithSpriteFrameName(assets::frame::kArrow);
            look->setFlippedX(left);
            auto* item = engine::MenuItemSprite::create(look, nullptr, [this, left](engine::Ref*) {
                if (left) {
                    roster_->jumpToLeft();
                } else {
                    roster_->jumpToRight();
                }
            });
            item->setPosition(Vec2(left ? origin_.x + 30 : origin_.x + visible_.width - 30, cy_));
            return menuOf(item);
        };
        addChild(arrow(true), TAG_LEFT_ARROW, TAG_LEFT_ARROW);
        addChild(arrow(false), TAG_RIGHT_ARROW, TAG_RIGHT_ARROW);
    }
    showAllChara();
}

void Unit::showAllChara() {
    if (roster_ == nullptr) {
        return;
    }
    if (Nuvmanager::getInstance()->getVideoCount() < UNLOCK_VIDEOS && gauge_.background == nullptr) {
        showGauge();
    }
    auto* dm = data();
    for (int i = 0; i < DataManager::UNIT_COUNT; ++i) {
        const float x = 35 + kRosterStep * i;
        const int lv = dm->getUnitLv(i);
        showChara(i);

        roster_->removeChildByTag(i + TAG_SELECT);
        if (dm->isSelectedUnit(i)) {
            auto* marker = engine::Sprite::createWithSpriteFrameName(assets::frame::kSelect1);
            marker->setPosition(Vec2(x + 95, 480));
            roster_->addChild(marker, i + TAG_SELECT, i + TAG_SELECT);
        } else if (dm->getSelectedUnitNum() < DataManager::SLOT_COUNT && lv > 0) {
            auto* add = frameButton(assets::frame::kSelect0);
            add->setPosition(Vec2(x + 95, 480));
            onTouchEnded(add, [this, i] {
                audio()->playSE(assets::sound::kUnitMember);
                data()->addUnit(i);
                showSlot();
                showAllChara();
            });
            roster_->addChild(add, i + TAG_SELECT, i + TAG_SELECT);
        }

        if (roster_->getChildByTag(i + TAG_STATUS) == nullptr) {
            auto* status = engine::Sprite::createWithSpriteFrameName(assets::frame::kCharaStatus);
            status->setAnchorPoint(Vec2(0.0f, 1.0f));
            status->setPosition(roster_->getChildByTag(i + TAG_PICTURE)->getPosition());
            roster_->addChild(status, i + TAG_STATUS, i + TAG_STATUS);
        }

        if (lv < 1) {
            roster_->removeChildByName(dummyName(i));
            auto* placeholder = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowButtonM);
            placeholder->setAnchorPoint(Vec2(0.0f, 1.0f));
            placeholder->setPosition(Vec2(kRosterStep * i + 45, 110));
            placeholder->setColor(kBlack);
            roster_->addChild(placeholder, 0, dummyName(i));
        } else {
            showBtn(i);
        }
        showLv(i);
    }
    showTotalAtkBonus();
}

void Unit::showChara(int i) {
    auto* dm = data();
    const int lv = dm->getUnitLv(i);
    const std::string name =
        lv < 1 ? assets::frame::mainCharaSilhouette(i) : assets::frame::mainChara(i, dm->getUnitImageType(i));
    auto* picture = roster_->getChildByTag<engine::Sprite*>(i + TAG_PICTURE);
    if (picture != nullptr) {
        picture->setSpriteFrame(name);
    } else {
        picture = engine::Sprite::createWithSpriteFrameName(name);
        picture->setAnchorPoint(Vec2(0.0f, 1.0f));
        picture->setPosition(Vec2(kRosterStep * i + 35, 500));
        roster_->addChild(picture, i + TAG_PICTURE, i + TAG_PICTURE);
    }
    if (lv >= 50 && picture->getChildByName("change") == nullptr) {
        auto* change = frameButton(assets::frame::kChange);
        change->setPosition(Vec2(150, 70));
        onTouchEnded(change, [this, i] {
            audio()->playSE(assets::sound::kUnitChange);
            data()->changeUnitImageType(i);
            showChara(i);
            showSlot();
        });
        picture->addChild(change, 0, "change");
    }
}

void Unit::showLv(int i) {
    auto* dm = data();
    const int lv = dm->getUnitLv(i);
    const std::string lvText = std::to_string(lv);
    const std::string bonusText = format("+%d", dm->getUnitAttackBonus(i));
    const std::string skillText = lv < 1 ? "???????" : text()->getString(format("skill_%d", i));

    auto* status = roster_->getChildByTag(i + TAG_STATUS);
    if (auto* lvLabel = roster_->getChildByTag<engine::Label*>(i + TAG_LV)) {
        lvLabel->setString(lvText);
        if (auto* bonus = roster_->getChildByTag<engine::Label*>(i + TAG_BONUS)) {
            bonus->setString(bonusText);
        }
        if (status != nullptr) {
            if (auto* skill = status->getChildByName<engine::Label*>("skill")) {
                skill->setString(skillText);
            }
        }
        return;
    }

    auto* lvLabel = levelLabel(lv);
    lvLabel->setPosition(Vec2(kRosterStep * i + 75, 286));
    roster_->addChild(lvLabel, i + TAG_LV, i + TAG_LV);

    auto* bonus = text()->getLabel(bonusText, 16, kBlack);
    bonus->setPosition(Vec2(kRosterStep * i + 80, 135));
    roster_->addChild(bonus, i + TAG_BONUS, i + TAG_BONUS);

    if (status != nullptr) {
        auto* skill = text()->getLabel(skillText, 16, kBlack);
        skill->setAnchorPoint(Vec2(0.0f, 1.0f));
        skill->setPosition(Vec2(30, 130));
        skill->setWidth(150);
        status->addChild(skill, 0, "skill");
    }
}

void Unit::showBtn(int i) {
    roster_->removeChildByName(dummyName(i));
    if (roster_->getChildByTag(i + TAG_LVUP_BTN) == nullptr) {
        const char* look = assets::frame::kWindowButtonM2;
        auto* button = engine::Button::create(look, look, look, engine::Widget::TextureResType::PLIST);
        button->setAnchorPoint(Vec2(0.0f, 1.0f));
        button->setPosition(Vec2(kRosterStep * i + 45, 110));
        button->getRendererClicked()->setColor(kPressed);
        button->getRendererClicked()->setScale(1.05f);
        button->getRendererDisabled()->setColor(kPressed);
        auto* caption = text()->getLabel("Exp", 20);
        caption->setPosition(Vec2(40, 90));
        button->addChild(caption);
        onTouchEnded(button, [this, i] { lvUp(i); });
        roster_->addChild(button, i + TAG_LVUP_BTN, i + TAG_LVUP_BTN);
    }
    showCost(i);
}

void Unit::showCost(int i) {
    auto* button = roster_->getChildByTag<engine::Button*>(i + TAG_LVUP_BTN);
    if (button == nullptr) {
        return;
    }
    auto* dm = data();
    const int lv = dm->getUnitLv(i);
    std::string cost = Utils::formatNumberK(dm->getLvUpCost(lv));
    std::string caption = text()->getString("lvup");
    std::string bonus = "+5 ATK BONUS";
    if (lv > 99) {
        cost = "---";
        caption = "MAX";
        bonus.clear();
        button->setEnabled(false);
    }
    if (auto* costLabel = button->getChildByTag<engine::Label*>(TAG_COST)) {
        costLabel->setString(cost);
        button->getChildByName<engine::Label*>("lvup")->setString(caption);
        button->getChildByName<engine::Label*>("atkbonus")->setString(bonus);
        return;
    }
    const float w = button->getContentSize().width;
    auto* costLabel = text()->getLabel(cost, 20);
    costLabel->setAnchorPoint(Vec2(1.0f, 0.5f));
    costLabel->setPosition(Vec2(w / 2 + 75, 90));
    button->addChild(costLabel, TAG_COST, TAG_COST);
    auto* captionLabel = text()->getLabel(caption, 20);
    captionLabel->setPosition(Vec2(w / 2, 55));
    button->addChild(captionLabel, 0, "lvup");
    auto* bonusLabel = text()->getLabel(bonus, 20);
    bonusLabel->setPosition(Vec2(w / 2, 25));
    button->addChild(bonusLabel, 0, "atkbonus");
}

void Unit::lvUp(int i) {
    auto* dm = data();
    const int lv = dm->getUnitLv(i);
    if (lv >= DataManager::UNIT_MAX_LV || lv < 1) {
        return;
    }
    const cpp_int cost = dm->getLvUpCost(lv);
    if (cost > dm->getExp()) {
        audio()->playSE(assets::sound::kError);
        if (auto* button = roster_->getChildByTag(i + TAG_LVUP_BTN)) {
            flash(button->getChildByTag(TAG_COST), TranslateManager::TEXT_COLOR);
        }
        return;
    }
    addExp(-cost);
    dm->setUnitLv(i, lv + 1);
    showChara(i);
    showLv(i);
    showCost(i);
    showTotalAtkBonus();
    showSlot();

    if (auto* picture = roster_->getChildByTag(i + TAG_PICTURE)) {
        const float w = picture->getContentSize().width;
        addParticle(picture, assets::particle::kLevelUp, Vec2(w / 2, w / 2 - 50), 1.0f, "");
    }
    const int now = dm->getUnitLv(i);
    audio()->playSE(now == 50 || now == 100 ? assets::sound::kUnitEvolve : assets::sound::kUnitLevelUp);
}

void Unit::showTotalAtkBonus() {
    const std::string value =
        text()->getString("total_atk_bonus") + format(" : +%d", data()->getAllUnitAttackBonus());
    if (auto* label = getChildByTag<engine::Label*>(TAG_TOTAL_ATK)) {
        label->setString(value);
        return;
    }
    auto* label = text()->getLabel(value, 30, kBlack);
    label->setAnchorPoint(Vec2(0.0f, 0.5f));
    label->setPosition(Vec2(origin_.x + 20, cy_ + 300));
    addChild(label, TAG_TOTAL_ATK, TAG_TOTAL_ATK);
    auto* description = text()->getTLabel("total_atk_bonus_description", 16, kBlack);
    description->setAnchorPoint(Vec2(0.0f, 0.5f));
    description->setPosition(Vec2(origin_.x + 20, cy_ + 275));
    addChild(description);
}

void Unit::showSlot() {
    auto* dm = data();
    for (int k = 0; k < DataManager::SLOT_COUNT; ++k) {
        const int u = dm->getUnitSlot(k);
        removeChildByTag(TAG_SLOT + k);
        auto* picture = engine::Sprite::createWithSpriteFrameName(
            u < 0 ? std::string(assets::frame::kCharaNo)
                  : assets::frame::mainChara(u, dm->getUnitImageType(u)));
        // An absolute height: the slots stay at the bottom whatever the screen's length.
        picture->setPosition(Vec2(cx_ - 190 + 190 * k, 150));
        addChild(picture, TAG_SLOT + k, TAG_SLOT + k);
        if (u < 0) {
            continue;
        }
        auto* lv = levelLabel(dm->getUnitLv(u));
        lv->setPosition(Vec2(41, 36));
        picture->addChild(lv);
        if (dm->getSelectedUnitNum() > 1) {
            auto* minus = frameButton(assets::frame::kSelectMinus);
            minus->setPosition(Vec2(170, 150));
            onTouchEnded(minus, [this, k] {
                audio()->playSE(assets::sound::kUnitMember);
                data()->removeUnit(k);
                showAllChara();
                showSlot();
            });
            picture->addChild(minus);
        }
    }
}

void Unit::showGachaBtn() {
    auto* bg = engine::Sprite::createWithSpriteFrameName(assets::frame::kGachaBg);
    bg->setAnchorPoint(Vec2(0.5f, 0.0f));
    bg->setPosition(Vec2(cx_ - 30, cy_ + 340));
    auto* price = text()->getLabel(std::to_string(GACHA_PRICE), 16);
    price->setPosition(Vec2(140, 98));
    bg->addChild(price);
    addChild(bg);

    auto* box = engine::Sprite::createWithSpriteFrameName(assets::frame::kGachaBoxButton);
    auto* item = engine::MenuItemSprite::create(box, nullptr, [this](engine::Ref*) {
        audio()->playSE(assets::sound::kClick);
        showGachaWindow();
    });
    item->setAnchorPoint(Vec2(0.5f, 0.0f));
    item->setPosition(Vec2(cx_, cy_ + 335));
    wiggle(item);
    addChild(menuOf(item), 0, "gachaBox");
}

void Unit::showGachaWindow() {
    auto* modal = Modal::create();
    addChild(modal, TAG_WINDOW, TAG_WINDOW);
    modal->createWindow(kWindowSize, true);
    modal->setTitle(kTitleGift);
    auto* layer = modal->getChildLayer();

    auto* box = engine::Sprite::createWithSpriteFrameName(assets::frame::kGachaBox);
    box->setAnchorPoint(Vec2(0.5f, 0.0f));
    box->setPosition(Vec2(cx_, cy_ - 85));
    wiggle(box);
    layer->addChild(box);
    auto* description = text()->getTLabel("gacha_description", 26);
    description->setAlignment(engine::TextHAlignment::CENTER);
    description->setPosition(Vec2(cx_, cy_ + 170));
    layer->addChild(description);
    auto* open = text()->getTLabel("open_box", 30);
    open->setPosition(Vec2(cx_, cy_ - 70));
    layer->addChild(open);

    showGachaWindowBtn(layer);
}

void Unit::showGachaWindowBtn(engine::Layer* layer) {
    auto* noItem = captionItem(engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowButton),
                               text()->getTLabel("no", 30), [this](engine::Ref*) {
                                   if (auto* window = getWindow()) {
                                       window->close(true);
                                   }
                               });
    noItem->getNormalImage()->setColor(Color3B{255, 126, 150});
    noItem->setPosition(Vec2(cx_ - 130, cy_ - 180));
    layer->addChild(menuOf(noItem), 0, "noMenu");

    auto* diamond = engine::Sprite::createWithSpriteFrameName(assets::frame::kGachaDiamond);
    diamond->setPosition(Vec2(cx_, cy_ - 120));
    auto* price = text()->getLabel(std::to_string(GACHA_PRICE), 20);
    const Size size = diamond->getContentSize();
    price->setPosition(Vec2(size.width / 2 + 5, size.height / 2));
    diamond->addChild(price, 0, "labelDiamond");
    layer->addChild(diamond, 0, "gachaDiamond");

    auto* yesLook = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowButton);
    if (data()->getGachaRestNum() > 0) {
        auto* yesItem = captionItem(yesLook, text()->getTLabel("yes", 30), [this](engine::Ref*) { gacha(); });
        yesItem->setPosition(Vec2(cx_ + 130, cy_ - 180));
        layer->addChild(menuOf(yesItem), 0, "yesMenu");
        return;
    }
    auto* caption = text()->getTLabel("yes", 30);
    caption->setPosition(Vec2(yesLook->getContentSize().width / 2, yesLook->getContentSize().height / 2));
    yesLook->addChild(caption);
    yesLook->setPosition(Vec2(cx_ + 130, cy_ - 180));
    layer->addChild(yesLook, 0, "yesDone");

    auto* complete = engine::Sprite::createWithSpriteFrameName(assets::frame::kGachaComplete);
    complete->setPosition(Vec2(cx_, cy_ - 205));
    auto* detail = text()->getTLabel("complete_detail", 20, kDark);
    detail->setPosition(Vec2(complete->getContentSize().width / 2, 30));
    complete->addChild(detail);
    layer->addChild(complete, 0, "complete");
}

void Unit::gacha() {
    auto* dm = data();
    if (dm->getDiamond() >= GACHA_PRICE) {
        audio()->playSE(assets::sound::kDiamond);
        dm->setDiamond(dm->getDiamond() - GACHA_PRICE);
        refreshDiamond();
        gachaResult();
        return;
    }
    audio()->playSE(assets::sound::kError);
    auto* window = getWindow();
    if (window == nullptr || window->getChildLayer() == nullptr) {
        return;
    }
    if (auto* diamond = window->getChildLayer()->getChildByName("gachaDiamond")) {
        flash(diamond->getChildByName("labelDiamond"), kWhite);
    }
}

void Unit::gachaResult() {
    audio()->playSE(assets::sound::kGacha);
    auto* dm = data();
    if (dm->getGachaRestNum() == 0) {
        return;
    }
    const int a = dm->getUnitGacha();
    auto* window = getWindow();
    if (window == nullptr) {
        window = Modal::create();
        addChild(window, TAG_WINDOW, TAG_WINDOW);
    } else {
        window->initLayer();
    }
    window->createWindow(kWindowSize, true);
    window->setTitle(text()->getString("unit_unlocked"));
    showGachaWindowBtn(window->getChildLayer());
    showResult(window->getChildLayer(), a, "open_box2");
    showAllChara();
    markNew(a);
}

void Unit::showResult(engine::Layer* layer, int unit, const char* captionKey) {
    const Vec2 at(cx_ - 150, cy_ + 125);
    addParticle(layer, assets::particle::kGacha, at, 0.7f, "particle");
    auto* chara = engine::Sprite::createWithSpriteFrameName(assets::frame::gachaChara(unit));
    chara->setPosition(at);
    layer->addChild(chara);

    auto* caption = text()->getTLabel(captionKey, 26);
    caption->setPosition(Vec2(cx_, cy_ - 70));
    layer->addChild(caption, 0, "caption");

    auto* skill = text()->getLabel("Skill", 26);
    skill->setAnchorPoint(Vec2(0.0f, 1.0f));
    skill->setPosition(Vec2(cx_, cy_ + 170));
    layer->addChild(skill);

    auto* line = engine::DrawNode::create();
    line->drawSegment(Vec2(cx_, cy_ + 130), Vec2(cx_ + 250, cy_ + 130), 1, engine::Color4F(1, 1, 1, 1));
    layer->addChild(line);

    auto* detail = text()->getLabel(text()->getString(format("skill_%d", unit)), 26);
    detail->setAnchorPoint(Vec2(0.0f, 1.0f));
    detail->setPosition(Vec2(cx_, cy_ + 120));
    detail->setWidth(250);
    layer->addChild(detail, 0, "skillText");
}

void Unit::markNew(int unit) {
    auto* picture = roster_->getChildByTag(unit + TAG_PICTURE);
    if (picture == nullptr) {
        return;
    }
    roster_->removeChildByTag(unit + TAG_NEW);
    auto* badge = engine::Sprite::createWithSpriteFrameName(assets::frame::kCharaNew);
    badge->setAnchorPoint(Vec2(0.0f, 1.0f));
    badge->setPosition(picture->getPosition() - Vec2(0, 50));
    roster_->addChild(badge, unit + TAG_NEW, unit + TAG_NEW);
}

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
    gauge_.bar->setPercentage(bridge->getVideoCount() * 20.0f);
    videoTimer_ = static_cast<float>(bridge->getcd());
    showGaugeState();
}

void Unit::showGaugeState() {
    if (Nuvmanager::getInstance()->getVideoCount() >= UNLOCK_VIDEOS || gauge_.lock == nullptr ||
        gauge_.countdown == nullptr || gauge_.point1 == nullptr || gauge_.point2 == nullptr) {
        return;
    }
    if (videoTimer_ >= VIDEO_COOLDOWN) {
        gauge_.lock->setVisible(true);
        gauge_.countdown->setVisible(false);
        // One second on, one second off.
        const bool on = static_cast<long>(videoTimer_) % 2 == 0;
        gauge_.point1->setVisible(on);
        gauge_.point2->setVisible(on);
        return;
    }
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
    settings.setIntegerForKey("CD", static_cast<int>(bridge->getNowTime()));
    (void)settings.flush();
    videoTimer_ = 0.0f;
    showGaugeState();
}

void Unit::update(float dt) {
    videoTimer_ += dt;
    showGaugeState();
}

void Unit::NuvADOK(engine::EventCustom*) {
    const int count = Nuvmanager::getInstance()->getVideoCount();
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
    showAllChara();
    markNew(a);
}

void Unit::showExpMovieBtn() {
    removeChildByTag(TAG_EXP_MOVIE_BTN);
    if (data()->getMoviePlayNum() < 2) {
        return;
    }
    const char* look = assets::frame::kAdBg;
    auto* button = engine::Button::create(look, look, look, engine::Widget::TextureResType::PLIST);
    button->setAnchorPoint(Vec2(0.0f, 0.5f));
    button->setPosition(Vec2(origin_.x, cy_ + 410));
    onTouchEnded(button, [this] {
        audio()->playSE(assets::sound::kClick);
        showExpWindow();
    });
    addChild(button, TAG_EXP_MOVIE_BTN, TAG_EXP_MOVIE_BTN);
}

void Unit::showExpWindow() {
    auto* modal = Modal::create();
    addChild(modal, TAG_WINDOW, TAG_WINDOW);
    modal->createWindow(kWindowSize, true);
    modal->setTitle(kTitleExp);
    auto* layer = modal->getChildLayer();

    auto* box = engine::Sprite::createWithSpriteFrameName(assets::frame::kAdBox);
    box->setAnchorPoint(Vec2(0.5f, 0.0f));
    box->setPosition(Vec2(cx_, cy_ - 85));
    wiggle(box);
    layer->addChild(box);

    auto* line = engine::DrawNode::create();
    line->drawSegment(Vec2(cx_ - 100, cy_ - 120), Vec2(cx_ + 100, cy_ - 120), 1, engine::Color4F(1, 1, 1, 1));
    layer->addChild(line);

    const cpp_int offer = data()->getHighScore() / 2;
    auto* amount = text()->getLabel("+" + Utils::formatNumber(offer), 36);
    amount->setPosition(Vec2(cx_, cy_ - 100));
    layer->addChild(amount, 0, "offer");
    auto* exp = text()->getLabel("Exp", 20);
    exp->setPosition(Vec2(cx_ - 90, cy_ - 70));
    layer->addChild(exp);

    auto* look = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowButton);
    const Size size = look->getContentSize();
    auto* receive = text()->getTLabel("receive", 30);
    receive->setPosition(Vec2(size.width / 2 + 20, size.height / 2));
    look->addChild(receive);
    auto* video = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowAdVideo);
    video->setPosition(Vec2(40, 40));
    look->addChild(video);
    auto* item = engine::MenuItemSprite::create(look, nullptr, [this](engine::Ref*) {
        if (auto* window = getWindow()) {
            window->close(true);
        }
    });
    item->setPosition(Vec2(cx_, cy_ - 180));
    layer->addChild(menuOf(item), 0, "receiveMenu");
}

Modal* Unit::getWindow() const {
    // The unlock notice's picture shares the window tag, so look for a window proper.
    Modal* found = nullptr;
    for (engine::Node* child : getChildren()) {
        if (child->getTag() == TAG_WINDOW) {
            if (auto* modal = dynamic_cast<Modal*>(child)) {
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
    label->stopAllActions();
    label->setColor(kRed);
    const float sx = label->getScaleX();
    auto* stretch = engine::Sequence::create(engine::ScaleTo::create(0.1f, sx, 1.2f),
                                             engine::ScaleTo::create(0.1f, sx, 1.0f));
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
    box->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(3.0f), step(10.0f), step(-10.0f), step(0.0f))));
}
