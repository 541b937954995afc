/*
 * Draws the scrolling row of units and the three member slots, and applies what the player does
 * there. showScrollView() builds the row once and then calls showAllChara(), which walks the units
 * and hands each to showChara(), showBtn() and showLv(). Nodes are found again by a tag made of a
 * base plus the unit's index, so a refresh updates them in place instead of adding more. Touch
 * handlers change the state in DataManager first and then call the same show methods, which read
 * it back; roster_ must exist before the per-unit methods run.
 */
#include "units/Unit.h"

// The unit scene's roster (pictures, levels, skill texts, level-ups, member markers)
// and its three member slots.

#include "units/UnitParts.h"

#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/ScrollView.h"
#include "platform/Nuvmanager.h"
#include "shared/AssetNames.h"
#include "state/BigInt.h"
#include "text/Utils.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using namespace unit_parts;

namespace {

std::string dummyName(int i) {
    return format("dummybtn_%d", i);
}

// The skill text starts 130 above the card's foot and must end above the attack bonus
// printed 25 above it: a text that runs longer is set smaller (down to 11) until it fits.
void fitSkillText(engine::Label* skill) {
    // Starting at 130 and using at most 92, the text ends at 38 or higher, clear of the bonus
    // around 25.
    constexpr float kRoom = 92.0f;
    // Tries 16, 15, 14, 13, 12 and 11. Starting at 16 on each call lets a shorter new text grow
    // back; one still too tall at 11 keeps 11.
    for (float size = 16.0f; size >= 11.0f; size -= 1.0f) {
        skill->setSystemFontSize(size);
        if (skill->getContentSize().height <= kRoom) {
            return;
        }
    }
}

} // namespace

// May be called repeatedly: the row and its arrows are made on the first call only, while the
// units are refreshed each time.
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
            // left is captured by value, since the callback runs long after the arrow lambda has
            // returned.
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
        // The arrows are children of the scene and not of the row, so they stay in place while the
        // row scrolls.
        addChild(arrow(true), TAG_LEFT_ARROW, TAG_LEFT_ARROW);
        addChild(arrow(false), TAG_RIGHT_ARROW, TAG_RIGHT_ARROW);
    }
    showAllChara();
}

// Brings the whole row in line with the stored state. The order inside the loop matters: the
// status card takes its position from the picture that showChara() makes, and showLv() puts the
// skill text on that card.
void Unit::showAllChara() {
    if (roster_ == nullptr) {
        return;
    }
    // gauge_.background tells whether the gauge has been built. It stays set when the gauge is
    // hidden, so later refreshes do not build a second one.
    if (Nuvmanager::getInstance()->getVideoCount() < UNLOCK_VIDEOS && gauge_.background == nullptr) {
        showGauge();
    }
    auto* dm = data();
    for (int i = 0; i < DataManager::UNIT_COUNT; ++i) {
        // Cards stand 190 apart: unit 0 starts at 35, unit 2 at 415. Markers sit 95 further, in
        // the middle of that step.
        const float x = 35 + kRosterStep * i;
        const int lv = dm->getUnitLv(i);
        showChara(i);

        // The marker is rebuilt each time, because a unit can change between three states:
        // selected, free to add, or neither, when it is not owned or the slots are full.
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
                // The other units need a refresh too: if this one took the last free slot, their
                // add buttons have to go.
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

        // Level 0 means the unit is not owned yet, so a black plate stands where the level-up
        // button will be.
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

// Shows the silhouette below level 1 and the chosen picture from level 1 on. An existing sprite
// only gets a new frame, so its position and its children, such as the change button, are kept.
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
    // The change button appears from level 50. The name check keeps it single, as this method runs
    // again after each level-up and each change.
    if (lv >= 50 && picture->getChildByName("change") == nullptr) {
        auto* change = frameButton(assets::frame::kChange);
        change->setPosition(Vec2(150, 70));
        onTouchEnded(change, [this, i] {
            audio()->playSE(assets::sound::kUnitChange);
            data()->changeUnitImageType(i);
            showChara(i);
            // The slots show the same picture type, so a unit that is a member must change there
            // as well.
            showSlot();
        });
        picture->addChild(change, 0, "change");
    }
}

// Writes level, attack bonus and skill text. The level label stands for all three: if it exists,
// the texts are replaced and the method returns; otherwise the labels are created.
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
                // The new text may be longer or shorter than the old one, so its size is worked
                // out again.
                fitSkillText(skill);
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
        // The size is fitted only after the width is set, since the width decides how the text
        // wraps and so how tall it is.
        fitSkillText(skill);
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
        // The handler holds only the index; lvUp() reads level and price when the touch comes, so
        // the button need not be rebuilt after a level-up.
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
    // At level 99 a price is still shown; from 100 on the texts switch to MAX and the button no
    // longer takes touches.
    if (lv > 99) {
        cost = "---";
        caption = "MAX";
        bonus.clear();
        button->setEnabled(false);
    }
    // The three labels are made together below, so finding the cost label means that the other two
    // can be used without a check.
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

// Buys one level for unit i. Units that are not owned or already at the top level are left alone,
// whatever state the button is in.
void Unit::lvUp(int i) {
    auto* dm = data();
    const int lv = dm->getUnitLv(i);
    if (lv >= DataManager::UNIT_MAX_LV || lv < 1) {
        return;
    }
    // The price belongs to the present level, so it is read before the level goes up. Experience
    // equal to the price is enough.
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
    // Everything that depends on the level is redrawn: reaching 50 adds the change button,
    // reaching 100 disables the level-up button, and a member's slot prints the level too.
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
    // Going from 49 to 50 or from 99 to 100 plays the evolve sound; other steps play the ordinary
    // one.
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
    // The description never changes, so it needs no tag; the early return above keeps it from
    // being added twice.
    addChild(description);
}

// Rebuilds the slots from scratch. Removing a slot's picture also removes the plate, level and
// minus button, which are its children.
void Unit::showSlot() {
    auto* dm = data();
    for (int k = 0; k < DataManager::SLOT_COUNT; ++k) {
        // A value below 0 marks an empty slot, which gets the blank picture and nothing on it.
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
        auto* plate = engine::Sprite::createWithSpriteFrameName(assets::frame::kLvPlate);
        plate->setPosition(Vec2(53, 36));
        picture->addChild(plate);
        auto* lv = levelLabel(dm->getUnitLv(u));
        lv->setPosition(Vec2(41, 36));
        picture->addChild(lv);
        // With a single member left no minus button is made, so the player cannot empty the team
        // here.
        if (dm->getSelectedUnitNum() > 1) {
            auto* minus = frameButton(assets::frame::kSelectMinus);
            minus->setPosition(Vec2(170, 150));
            onTouchEnded(minus, [this, k] {
                audio()->playSE(assets::sound::kUnitMember);
                // removeUnit() is given the slot number k, while addUnit() in the row is given the
                // unit's index.
                data()->removeUnit(k);
                showAllChara();
                showSlot();
            });
            picture->addChild(minus);
        }
    }
}

// Puts the new badge 50 below the top left corner of a unit's picture. The row must have been
// built; an earlier badge is replaced, not doubled.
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
