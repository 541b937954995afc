/*
 * Draws the skill gauge and the unit portraits on a puzzle scene and carries a skill from the tap
 * to its effect. A portrait's button opens the skill window; the button in that window locks input
 * and starts the cut-in; the end of the cut-in calls execSkill, which applies and pays for the
 * skill, redraws gauge and portraits and takes the lock off. The game state stays in DataManager,
 * and nodes are found again by their tags on the scene, so a tag must stay the same wherever it is
 * added and looked up. Panels are swapped after the rules have changed the board.
 */
#include "puzzle/Skill.h"

#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/Animation.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/nodes/ProgressTimer.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/Menu.h"
#include "platform/Nuvmanager.h"
#include "puzzle/Card.h"
#include "puzzle/Game.h"
#include "rules/Skills.h"
#include "rules/TutorialScript.h"
#include "shared/Events.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"
#include "ui/Lock.h"
#include "ui/Modal.h"

#include <cstdio>
#include <string>

namespace {

// Seconds the flash over a converted cell lasts; the frame delay and the minimum wait in
// replacePanels both follow from it.
constexpr float kConversionEffectTime = 0.5f;

float bottomMargin() {
    return Nuvmanager::getInstance()->bottomMargin;
}

std::string gaugeText(const cpp_int& gauge) {
    return "SP " + gauge.str();
}

float gaugePercent(const cpp_int& gauge) {
    // Cut to a whole percent, so the bar does not look full too early: if 1000 were full, a gauge
    // of 999 would give 99.9 and be drawn as 99.
    const double ratio = gauge.convert_to<double>() / skills::gaugeFull() * 100.0;
    return static_cast<float>(static_cast<int>(ratio));
}

std::string skillKey(int unit) {
    char buffer[16];
    // Unit 3 gives "skill_3". The prefix takes six of the 16 bytes and the terminator one, so
    // numbers of up to nine digits fit; snprintf cuts a longer one instead of overrunning the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "skill_%d", unit);
    return buffer;
}

// Replaces the panels of converted cells with fresh ones of the new kind, without the pop-in.
void replacePanels(Game* game, const std::vector<int>& grids, CardType type) {
    // A skill that converts nothing leaves before the checkMove below; execSkill makes its own
    // call, which covers that case.
    if (grids.empty()) {
        return;
    }
    const float scale = game->getCardScale();
    for (int grid : grids) {
        // The old panel goes first because the new one takes the same tag: with both present, a
        // lookup by tag could return the stale one.
        game->removeChildByTag(grid + Card::TAG_OFFSET, true);
        auto* card = Card::create(type, grid, Game::getCardSize(), scale);
        if (card == nullptr) {
            continue;
        }
        const engine::Vec2 position = game->getCardPosition(grid);
        card->setPosition(position);
        game->addChild(card, grid + Card::TAG_OFFSET, grid + Card::TAG_OFFSET);
        card->showLabel();

        auto* animation = engine::Animation::create();
        for (int i = 0; i < assets::frame::kEffectSkillFrames; ++i) {
            animation->addSpriteFrameWithName(assets::frame::effect(assets::frame::kEffectSkill, i));
        }
        // The frames share the effect's time evenly: ten of them would stay 0.05 s each.
        animation->setDelayPerUnit(kConversionEffectTime / assets::frame::kEffectSkillFrames);
        auto* effect =
            engine::Sprite::createWithSpriteFrameName(assets::frame::effect(assets::frame::kEffectSkill, 0));
        effect->setPosition(position);
        effect->setScale(scale);
        // Effects of one conversion share this tag, so it cannot pick out a single cell's effect;
        // each removes itself when its sequence ends.
        game->addChild(effect, Skill::TAG_EFFECT, Skill::TAG_EFFECT);
        // The delay keeps the effect's time even when frames are missing from the cache.
        effect->runAction(
            engine::Sequence::create(engine::Spawn::create(engine::Animate::create(animation),
                                                           engine::DelayTime::create(kConversionEffectTime)),
                                     engine::DelayTime::create(0.01f), engine::RemoveSelf::create()));
    }
    // Once the whole conversion is on the board: a board half converted may look stuck.
    game->checkMove();
}

void onSkillButton(Game* game, int slot) {
    // showSkillWindow makes the same test, but here it also keeps the sound and the portrait's
    // pulse from playing when no window would open.
    if (game->getChildByTag(Game::TAG_WINDOW) != nullptr) {
        return;
    }
    AudioManager::getInstance()->playSE(assets::sound::kSkillUnit);
    if (auto* portrait = game->getChildByTag(Skill::TAG_PORTRAIT + slot)) {
        portrait->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f),
            engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f)));
    }
    Skill::showSkillWindow(game, slot);
    if (!DataManager::getInstance()->getTutorialEndFlg()) {
        game->removeChildByTag(Skill::TAG_TUTORIAL_POINTER, true);
    }
}

} // namespace

void Skill::showSkillProgress(Game* game) {
    const cpp_int gauge = DataManager::getInstance()->getSkillGauge();
    const std::string text = gaugeText(gauge);
    const float percent = gaugePercent(gauge);

    // The text's tag tells whether the bar has been built. Later calls only update text and fill,
    // since building again would stack a second set of sprites under the same tags.
    if (auto* label = dynamic_cast<engine::Label*>(game->getChildByTag(TAG_BAR_TEXT))) {
        label->setString(text);
        if (auto* fill = dynamic_cast<engine::ProgressTimer*>(game->getChildByTag(TAG_BAR_FILL))) {
            fill->setPercentage(percent);
        }
    } else {
        const float cx = game->getCenterX();
        const float m = bottomMargin();
        auto* caption = TranslateManager::getInstance()->getLabel(text, 20, TranslateManager::TEXT_COLOR);
        caption->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        caption->setPosition(engine::Vec2(cx - 230, m + 34));
        game->addChild(caption, TAG_BAR_TEXT, TAG_BAR_TEXT);

        // The tag doubles as z-order, which makes the order of adding irrelevant: the fill (378)
        // is added last, yet lies above the back (377) and below the text (379) and the frame
        // (382).
        auto addPiece = [game](const char* frame, engine::Vec2 at, int tag) {
            auto* piece = engine::Sprite::createWithSpriteFrameName(frame);
            piece->setPosition(at);
            game->addChild(piece, tag, tag);
        };
        addPiece(assets::frame::kSkillBar0, engine::Vec2(cx, m + 13), TAG_BAR_BACK);
        addPiece(assets::frame::kSkillBarIcon, engine::Vec2(cx - 260, m + 30), TAG_BAR_ICON);
        addPiece(assets::frame::kSkillBar2, engine::Vec2(cx, m + 13), TAG_BAR_FRAME);

        if (auto* fill = engine::ProgressTimer::create(
                engine::Sprite::createWithSpriteFrameName(assets::frame::kSkillBar1))) {
            fill->setType(engine::ProgressTimer::Type::BAR);
            // A midpoint at x 0 with a change rate of 1 across and 0 upward makes the fill grow
            // from the left edge at full height.
            fill->setMidpoint(engine::Vec2(0.0f, 0.0f));
            fill->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
            fill->setPosition(engine::Vec2(cx, m + 13));
            fill->setPercentage(percent);
            game->addChild(fill, TAG_BAR_FILL, TAG_BAR_FILL);
        }
    }
    // Needed on a plain refresh too: a changed gauge can make a skill affordable or not, and the
    // portraits' buttons depend on that.
    showChara(game);
}

void Skill::showChara(Game* game) {
    auto* dm = DataManager::getInstance();
    const int slots = dm->getTutorialEndFlg() ? DataManager::SLOT_COUNT : tutorial_script::SLOTS_SHOWN;
    // Asked once, as the answer depends on the gauge and not on the slot.
    const bool skillReady = skills::affordable(*dm);
    const float cx = game->getCenterX();
    const float m = bottomMargin();

    // Clears the full range and not just the slots about to be drawn, so nothing is left over if
    // the number shown differs from the last call.
    for (int slot = 0; slot < DataManager::SLOT_COUNT; ++slot) {
        game->removeChildByTag(TAG_PORTRAIT + slot, true);
    }
    for (int slot = 0; slot < slots; ++slot) {
        const int unit = dm->getUnitSlot(slot);
        // A negative unit marks an empty slot: it gets the placeholder picture, then neither level
        // nor button.
        auto* portrait = engine::Sprite::createWithSpriteFrameName(
            unit < 0 ? assets::frame::kCharaNo : assets::frame::mainChara(unit, dm->getUnitImageType(unit)));
        // Slots stand 200 apart around the centre: slot 0 at cx - 200, slot 1 at cx, slot 2 at cx
        // + 200.
        portrait->setPosition(engine::Vec2(cx - 200 + 200 * slot, m + 155));
        game->addChild(portrait, TAG_PORTRAIT + slot, TAG_PORTRAIT + slot);
        if (unit < 0) {
            continue;
        }

        // The portrait carries no level plate of its own: it is laid under the level here.
        auto* plate = engine::Sprite::createWithSpriteFrameName(assets::frame::kLvPlate);
        plate->setPosition(engine::Vec2(53, 36));
        portrait->addChild(plate);
        auto* lv = engine::Label::createWithBMFont(assets::font::kLogo2, std::to_string(dm->getUnitLv(unit)));
        lv->setAdditionalKerning(-9);
        // Anchored at the left edge, so a level with more digits grows to the right and its start
        // stays put on the plate.
        lv->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        lv->setPosition(engine::Vec2(41, 36));
        lv->setScale(0.6f);
        lv->setName("lv");
        portrait->addChild(lv);

        // Comes after the level label, so an occupied slot shows its level even when the gauge is
        // too low for a button.
        if (!skillReady) {
            continue;
        }
        // Normal and selected state use the same picture but need a sprite each, because a node
        // can have only one parent.
        auto* item = engine::MenuItemSprite::create(
            engine::Sprite::createWithSpriteFrameName(assets::frame::kCharaSkill),
            engine::Sprite::createWithSpriteFrameName(assets::frame::kCharaSkill),
            [game, slot](engine::Ref*) { onSkillButton(game, slot); });
        item->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        item->setPosition(engine::Vec2(portrait->getContentSize().width / 2, 0));
        auto* menu = engine::Menu::create(item);
        // With the menu at the portrait's origin, the item's position above counts in the
        // portrait's own coordinates.
        menu->setPosition(engine::Vec2(0, 0));
        portrait->addChild(menu, TAG_SKILL_MENU, TAG_SKILL_MENU);
    }
}

void Skill::showSkillWindow(Game* game, int slot) {
    if (game->getChildByTag(Game::TAG_WINDOW) != nullptr) {
        return;
    }
    auto* dm = DataManager::getInstance();
    auto* translate = TranslateManager::getInstance();
    const float cx = game->getCenterX();
    const float cy = game->getCenterY();
    // The slot must be occupied, as the unit number also picks the description and the skill;
    // showChara puts buttons on occupied slots only.
    const int unit = dm->getUnitSlot(slot);

    auto* window = Modal::create();
    if (window == nullptr) {
        return;
    }
    game->addChild(window, Game::TAG_WINDOW, Game::TAG_WINDOW);
    window->createWindow(engine::Size(768, 250), engine::Vec2(cx, cy - 100), true);

    // Lifts the chosen portrait above the window so that it stays visible while the window is
    // open.
    if (auto* portrait = game->getChildByTag(TAG_PORTRAIT + slot)) {
        portrait->setLocalZOrder(Z_PORTRAIT_RAISED + slot);
    }
    // Looked up again at close: the portraits may have been rebuilt meanwhile.
    window->setCloseCallback([game, slot] {
        if (auto* portrait = game->getChildByTag(TAG_PORTRAIT + slot)) {
            // The same z-order showChara gives, so a portrait rebuilt in the meantime is left
            // unchanged by this.
            portrait->setLocalZOrder(TAG_PORTRAIT + slot);
        }
    });
    window->setTitle(translate->getString("skill_data"));

    auto* layer = window->getChildLayer();
    auto* button =
        engine::Button::create(assets::frame::kWindowButtonL, "", "", engine::Widget::TextureResType::PLIST);
    button->setPressedActionEnabled(false);
    button->setPosition(engine::Vec2(cx, cy - 140));
    auto* caption = translate->getTLabel("using", 30, TranslateManager::TEXT_COLOR);
    const auto buttonSize = button->getContentSize();
    caption->setPosition(engine::Vec2(buttonSize.width / 2, buttonSize.height / 2));
    button->addChild(caption);
    button->addTouchEventListener([game, window, unit](engine::Ref*, engine::Widget::TouchEventType type) {
        // Acts when the finger is lifted on the button, and only while the window reports that it
        // may close.
        if (type != engine::Widget::TouchEventType::ENDED || !window->getCloseOkFlg()) {
            return;
        }
        // The lock stays on through the whole cut-in. execSkill removes it on both of its ways
        // out, so a new early return there has to do the same.
        if (auto* lock = Lock::create()) {
            game->addChild(lock, Game::TAG_LOCK, Game::TAG_LOCK);
        }
        showSkillCutIn(game, unit);
        window->close(true);
    });
    layer->addChild(button);

    auto* description = translate->getTLabel(skillKey(unit), 30, TranslateManager::TEXT_COLOR);
    description->setWidth(450);
    description->setPosition(engine::Vec2(cx, cy - 50));
    layer->addChild(description);
}

void Skill::showSkillCutIn(Game* game, int unit) {
    auto* dm = DataManager::getInstance();
    AudioManager::getInstance()->playSE(assets::sound::kUnitCutin);
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    const float cx = game->getCenterX();
    const float y = game->getCenterY() + 300;
    // One full visible width to either side of the centre puts the pictures outside the screen at
    // the start and end of their moves.
    const engine::Vec2 centre(cx, y);
    const engine::Vec2 right(cx + width, y);
    const engine::Vec2 left(cx - width, y);

    auto* chara = engine::Sprite::createWithSpriteFrameName(
        assets::frame::skillCutChara(unit, dm->getUnitImageType(unit)));
    chara->setPosition(right);
    game->addChild(chara, TAG_CUT_IN, TAG_CUT_IN);
    // Takes 0.3 s in, 1 s of rest and 0.3 s out, so the skill runs about 1.6 s after the start.
    // The skill hangs on this sequence: if the sprite is removed or its actions are stopped
    // earlier, execSkill is not called and the input lock is not taken off here.
    chara->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.3f, centre), engine::CallFunc::create([unit] {
            AudioManager::getInstance()->playVOICE(assets::sound::voice(unit));
        }),
        engine::DelayTime::create(1.0f), engine::MoveTo::create(0.3f, right),
        engine::CallFunc::create([game, unit] { execSkill(game, unit); }), engine::RemoveSelf::create()));

    auto* text = engine::Sprite::createWithSpriteFrameName(assets::frame::kSkillCutTxt);
    text->setPosition(left);
    game->addChild(text, TAG_CUT_IN, TAG_CUT_IN);
    // Keeps the same timing as the character, but enters from the left and leaves to the right.
    text->runAction(
        engine::Sequence::create(engine::MoveTo::create(0.3f, centre), engine::DelayTime::create(1.0f),
                                 engine::MoveTo::create(0.3f, right), engine::RemoveSelf::create()));
}

void Skill::execSkill(Game* game, int skill) {
    auto* dm = DataManager::getInstance();
    AudioManager::getInstance()->playSE(assets::sound::kSkillGo);
    // Tested again at the moment of use, since the button only reflects the gauge as it was when
    // the portraits were built.
    if (!skills::affordable(*dm)) {
        // Nothing to pay with: at least give the board back.
        game->removeChildByTag(Game::TAG_LOCK, true);
        return;
    }

    // The state changes first; the returned effect then says which panels to swap and whether the
    // labels need a refresh.
    const skills::Effect effect = skills::apply(*dm, skill);
    replacePanels(game, effect.converted, effect.convertedTo);
    if (effect.boosted) {
        engine::dispatchEvent(engine::Director::getInstance()->getEventDispatcher(), events::kShowLabel);
    }

    skills::pay(*dm);
    // Has to follow the payment, or the bar and the skill buttons would still show the gauge from
    // before it.
    showSkillProgress(game);
    showBlinkSkillStar(game);
    // The check inside replacePanels ran before the payment and is skipped when nothing was
    // converted, so the board is checked once more in its final state.
    game->checkMove();
    game->removeChildByTag(Game::TAG_LOCK, true);

    const skills::Counted counted = skills::count(*dm);
    if (counted.missionMet) {
        game->showMissionWindow();
    }
    // The tutorial's board has no mission display: a skill used there leaves the banner out
    // rather than bring one up over the last steps' messages.
    if (counted.missionWasOpen && dm->getTutorialEndFlg()) {
        game->showMissionProgress();
    }

    // In the tutorial, using a skill moves the script on; the state is stored before showContents
    // is called.
    if (!dm->getTutorialEndFlg()) {
        dm->setTutorialState(tutorial_script::afterSkill(dm->getTutorialState()));
        game->showContents();
    }
}

void Skill::showBlinkSkillStar(Game* game) {
    auto* flash = engine::Sprite::createWithSpriteFrameName(assets::frame::kSkillBarEf);
    // Sits over the gauge icon, at the same offset of 260 left of the centre.
    flash->setPosition(engine::Vec2(game->getCenterX() - 260, 120));
    game->addChild(flash, TAG_BAR_FLASH, TAG_BAR_FLASH);
    flash->runAction(engine::Sequence::create(engine::FadeOut::create(0.2f), engine::RemoveSelf::create()));
}

// Blue stands for WEAPON, red for ENEMY and yellow for SKILL in these three names. Each changes
// the records first and then redraws exactly the cells reported back, so screen and board stay in
// step.
std::vector<int> Skill::changeRedToBlue(Game* game, int count) {
    std::vector<int> grids = DataManager::getInstance()->changeRedToBlue(count);
    replacePanels(game, grids, CardType::WEAPON);
    return grids;
}

std::vector<int> Skill::changeRedToYellow(Game* game, int count) {
    std::vector<int> grids = DataManager::getInstance()->changeRedToYellow(count);
    replacePanels(game, grids, CardType::SKILL);
    return grids;
}

// Limited to the given cells; the result holds just those that had an enemy on them.
std::vector<int> Skill::changeRedToYellow(Game* game, const std::vector<int>& cells) {
    std::vector<int> grids = DataManager::getInstance()->changeRedToYellow(cells);
    replacePanels(game, grids, CardType::SKILL);
    return grids;
}
