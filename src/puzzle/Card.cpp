/*
 * Draws one panel of the puzzle board and turns a drag between panels into a merge or a refusal.
 * Each card hears the touch events and tests its own box: the card under the first touch stores
 * its cell in DataManager, and the card the finger reaches next decides, in onTouchMoveEvent(),
 * between move() and doNotMove(). Values shown come from the cell record for gridNo, not from the
 * card. In a merge the rules change the record first, then the dragged panel takes over the
 * target's tag and cell while the target panel fades from play.
 */
#include "puzzle/Card.h"

#include "shared/AudioManager.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/Animation.h"
#include "engine/media/Label.h"
#include "engine/media/SpriteFrameCache.h"
#include "puzzle/Game.h"
#include "rules/Turn.h"
#include "rules/TutorialScript.h"
#include "shared/Events.h"
#include "state/DataManager.h"
#include "ui/Lock.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace {

// One colour per level, repeating after 20 levels; the length must match the modulus in
// labelColorIndex().
const engine::Color3B kLabelColors[20] = {
    {155, 157, 224}, {184, 205, 233}, {184, 226, 233}, {183, 236, 232}, {163, 231, 222},
    {187, 238, 208}, {177, 235, 172}, {201, 239, 179}, {217, 238, 172}, {232, 236, 168},
    {231, 231, 147}, {237, 220, 169}, {237, 203, 169}, {237, 191, 169}, {230, 157, 135},
    {237, 184, 195}, {237, 184, 232}, {230, 155, 224}, {217, 184, 233}, {186, 184, 233},
};

engine::Color3B hexagonTint(CardType type) {
    switch (type) {
    case CardType::WEAPON:
        return {231, 96, 78};
    case CardType::SKILL:
        return {77, 152, 154};
    case CardType::ENEMY:
        break;
    }
    return {255, 206, 98};
}

const char* iconName(CardType type) {
    switch (type) {
    case CardType::WEAPON:
        return "panel_weapon_atk.png";
    case CardType::SKILL:
        return "panel_skill_sp.png";
    case CardType::ENEMY:
        break;
    }
    return "panel_enemy_hp.png";
}

// The sound and picture series of one kind of merge. duration is the time of the whole series, not
// of one frame.
struct MergeEffect {
    const char* sound;
    const char* name;
    int frames;
    float duration;
};

// The number has two digits: "panel_effect_a" with index 3 gives "panel_effect_a_03.png".
std::string frameName(const char* name, int index) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s_%02d.png", name, index);
    return buffer;
}

} // namespace

Card* Card::create(CardType type, int gridNo, engine::Size cardSize, float scale) {
    auto* card = new Card();
    if (!card->initCard(type, gridNo, cardSize, scale)) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

// The listeners are added in initCard(), not on entering the scene, so a card that was never shown
// still has to drop them here. Their callbacks hold a raw this.
Card::~Card() {
    removeTouchEvents();
}

bool Card::initCard(CardType cardType, int grid, engine::Size cardSize, float scale) {
    if (!engine::Sprite::init()) {
        return false;
    }
    // Gives the otherwise empty sprite its size, which the touch test and the placing of all
    // children rely on.
    setTextureRect(engine::Rect(0, 0, cardSize.width, cardSize.height));

    auto* hexagon = engine::Sprite::createWithSpriteFrameName("hexagon.png");
    hexagon->setPosition(engine::Vec2(cardSize.width / 2, cardSize.height / 2));
    hexagon->setColor(hexagonTint(cardType));
    addChild(hexagon, HEXAGON, HEXAGON);

    setScale(scale);
    baseScale = scale;
    // Cell and type must be set before showLabel() below, which looks up the record by gridNo and
    // picks the icon by type.
    gridNo = grid;
    type = cardType;
    // Only the children show.
    setOpacity(0);

    addTouchEvents();
    showLabel();

    auto* shadow = engine::Sprite::createWithSpriteFrameName("panel_shadow.png");
    shadow->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    shadow->setPosition(engine::Vec2(cardSize.width / 2, 0));
    addChild(shadow, SHADOW, SHADOW);
    auto* shadowTop = engine::Sprite::createWithSpriteFrameName("panel_shadow_1.png");
    shadowTop->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    shadowTop->setPosition(engine::Vec2(cardSize.width / 2, 0));
    shadowTop->setColor(engine::Color3B(26, 26, 26));
    addChild(shadowTop, SHADOW_TOP, SHADOW_TOP);
    return true;
}

int Card::getGridNo() const {
    return gridNo;
}
void Card::setGridNo(int grid) {
    gridNo = grid;
}

// Level 1 gives 0, level 20 gives 19 and level 21 starts again at 0. The unsigned step keeps the
// index in range for levels below 1 as well: level 0 gives 15, where a signed remainder would be
// -1.
int Card::labelColorIndex(int lv) {
    return static_cast<int>(static_cast<unsigned>(lv - 1) % 20u);
}

engine::Color3B Card::labelColor(int lv) {
    return kLabelColors[labelColorIndex(lv)];
}

// File numbers start at 0, so level 1 shows picture 00. Levels past the last picture keep that
// one: a weapon of level 18 and one of level 25 both show 17.
std::string Card::pictureName(CardType cardType, int lv) {
    const char* family = "panel_enemy_%02d.png";
    int last = 28;
    if (cardType == CardType::WEAPON) {
        family = "panel_weapon_%02d.png";
        last = 17;
    } else if (cardType == CardType::SKILL) {
        family = "panel_skill_%02d.png";
        last = 5;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, family, std::clamp(lv - 1, 0, last));
    return buffer;
}

// Writes the card's number, colour and picture from the cell record. Safe to repeat: the first
// call creates the label and icon, later ones only update the label, so any change to the record
// shows after a kShowLabel event.
void Card::showLabel() {
    auto* dm = DataManager::getInstance();
    const CardStruct cell = dm->getCardStruct(gridNo);
    if (cell.gridNo < 0) {
        return; // no record in this cell: nothing to show
    }
    const int lv = cell.lv;
    int value = 0;
    switch (cell.type) {
    case CardType::ENEMY:
        value = dm->getHp(lv);
        break;
    case CardType::WEAPON:
        value = dm->getAttack(lv);
        break;
    case CardType::SKILL:
        value = dm->getSp(lv);
        break;
    }

    const auto size = getContentSize();
    auto* label = static_cast<engine::Label*>(getChildByTag(NUMBER));
    if (label != nullptr) {
        label->setString(std::to_string(value));
        // Undoes the enlargement of an earlier boost; without it the number would stay large after
        // the boost is spent.
        label->setScale(1.0f);
    } else {
        label = engine::Label::createWithBMFont("fonts/corporate-logo3.fnt", std::to_string(value),
                                                engine::TextHAlignment::LEFT);
        // Anchored at its top right corner, so a longer number grows to the left and keeps its
        // right edge.
        label->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
        label->setPosition(engine::Vec2(size.width / 2 + 45, size.height / 2 + 85));
        label->setAdditionalKerning(-6);
        addChild(label, NUMBER, NUMBER);

        auto* icon = engine::Sprite::createWithSpriteFrameName(iconName(type));
        icon->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        icon->setPosition(engine::Vec2(size.width / 2, 0));
        addChild(icon, ICON, ICON);
    }
    label->setColor(labelColor(lv));

    if (dm->getSkill5Num() > 0 && cell.type == CardType::WEAPON) {
        // The division comes first and drops the units: an attack of 57 shows 5 * 13 = 65, not 74.
        // Reordering the terms would change the number.
        label->setString(std::to_string((dm->getAttack(lv) / 10) * 13));
        label->setScale(1.5f);
    }
    if (dm->getSkill6Num() > 0 && cell.type == CardType::ENEMY) {
        // Enemies show about two thirds of their hit points, again dividing first: 100 gives 33 *
        // 2 = 66.
        label->setString(std::to_string((dm->getHp(lv) / 3) * 2));
        label->setScale(1.5f);
    }
    showCharactor();
}

void Card::showCharactor() {
    const CardStruct cell = DataManager::getInstance()->getCardStruct(gridNo);
    // Without a record in the cell the card falls back to its own type at level 1.
    const std::string name = pictureName(cell.gridNo < 0 ? type : cell.type, cell.gridNo < 0 ? 1 : cell.lv);
    if (auto* picture = static_cast<engine::Sprite*>(getChildByTag(PICTURE))) {
        picture->setSpriteFrame(name);
        return;
    }
    auto* picture = engine::Sprite::createWithSpriteFrameName(name);
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    picture->setPosition(engine::Vec2(getContentSize().width / 2, 0));
    addChild(picture, PICTURE, PICTURE);
}

// Every card hears every touch and must filter by its own box. The number of listeners has to fit
// the listeners array, which removeTouchEvents() walks to detach them.
void Card::addTouchEvents() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    listeners[0] = engine::listenToEvent(dispatcher, events::kTouchBegan,
                                         [this](const engine::Vec2& location) { onTouchBeganEvent(location); });
    listeners[1] = engine::listenToEvent(dispatcher, events::kTouchMove,
                                         [this](const engine::Vec2& location) { onTouchMoveEvent(location); });
    listeners[2] = engine::listenToEvent(dispatcher, events::kCardBlink,
                                         [this](const std::vector<int>& grids) { onBlink(grids); });
    listeners[3] = engine::listenToEvent(dispatcher, events::kCardUnBlink, [this] { onUnBlink(); });
    listeners[4] = engine::listenToEvent(dispatcher, events::kShowLabel, [this] { showLabel(); });
}

// Can be called repeatedly, as it is when a merged card first gives up its touches, then exits and
// is destroyed. Each pointer is cleared after removal, so no listener is removed twice.
void Card::removeTouchEvents() {
    if (std::all_of(listeners.begin(), listeners.end(), [](auto* l) { return l == nullptr; })) {
        return; // already gone with onExit; the director may be too
    }
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (auto*& listener : listeners) {
        if (listener != nullptr) {
            dispatcher->removeEventListener(listener);
            listener = nullptr;
        }
    }
}

void Card::onExit() {
    removeTouchEvents();
    engine::Sprite::onExit();
}

// Null while the card has no parent or its parent is not a Game; move() and doNotMove() then do
// nothing.
Game* Card::getGame() const {
    return dynamic_cast<Game*>(getParent());
}

// Remembers this cell as the start of a drag. Enemies cannot be dragged, only be targets, and
// during the tutorial the script decides which cell may start.
void Card::onTouchBeganEvent(const engine::Vec2& location) {
    if (!getBoundingBox().containsPoint(location)) {
        return;
    }
    if (type == CardType::ENEMY) {
        return;
    }
    auto* dm = DataManager::getInstance();
    if (!dm->getTutorialEndFlg() && !tutorial_script::allowsBegin(dm->getTutorialState(), gridNo)) {
        return;
    }
    dm->setBeganGrid(gridNo);
}

// Runs in the card under the finger, which is the target; the dragged card is known only by its
// cell number, with -1 for none. Leaving early does not use up the touch, so the finger may slide
// on to another cell.
void Card::onTouchMoveEvent(const engine::Vec2& location) {
    if (!getBoundingBox().containsPoint(location)) {
        return;
    }
    auto* dm = DataManager::getInstance();
    const int began = dm->getBeganGrid();
    if (dm->getLockGrid() || began == -1 || began == gridNo || dm->getMoveGrid() == gridNo ||
        dm->inValidGrid(began, gridNo)) {
        return;
    }
    const bool tutorial = !dm->getTutorialEndFlg();
    const int tutorialState = dm->getTutorialState();
    // Comes before the grid is locked, so touching a cell the tutorial does not allow leaves the
    // drag open for the right one.
    if (tutorial && !tutorial_script::allowsTarget(tutorialState, gridNo)) {
        return;
    }
    // From here on this touch can do nothing more.
    dm->setLockGrid(true);
    dm->setMoveGrid(gridNo);
    // Both outcomes come after the lock: a legal pair merges, a refused one bounces back, and
    // either way the player must start a new touch.
    if (dm->isMovingGrid(began, gridNo)) {
        move(began);
        return;
    }
    if (tutorial && tutorial_script::refusalMovesOn(tutorialState, gridNo)) {
        dm->setTutorialState(tutorialState + 1);
        if (auto* game = getGame()) {
            game->showContents();
        }
    }
    doNotMove(began);
}

// Called on the target card. The order matters: turn::begin() gives both records for choosing the
// effect, turn::merge() changes the board, the source panel then takes over this cell, and only
// after that does Game fill or spawn.
void Card::move(int sourceGrid) {
    Game* game = getGame();
    auto* source =
        game != nullptr ? dynamic_cast<Card*>(game->getChildByTag(sourceGrid + TAG_OFFSET)) : nullptr;
    if (source == nullptr) {
        return;
    }
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto* dm = DataManager::getInstance();

    // Sent before getScale() is read below, because it sets a blinking panel back to baseScale;
    // otherwise a scale caught in mid-blink would become the merged panel's size.
    engine::dispatchEvent(dispatcher, events::kCardUnBlink);
    game->unschedule("checkMove");

    if (auto* lock = Lock::create()) {
        game->addChild(lock, Lock::TAG, Lock::TAG);
    }
    const int targetGrid = gridNo;
    const turn::Begun begun = turn::begin(*dm, sourceGrid, targetGrid);
    const CardStruct& src = begun.source;
    const CardStruct& dst = begun.target;

    // Read before this card is raised for the merge, because the source panel takes over this
    // order when it lands.
    const int targetZ = getLocalZOrder();
    setLocalZOrder(Z_MERGE_TARGET);
    const engine::Vec2 targetPosition = getPosition();
    const float targetScale = getScale();
    // The panel travels for 0.2 seconds while it shrinks to half size and grows back. Its number
    // is refreshed again on landing.
    source->runAction(engine::Sequence::create(
        engine::CallFunc::create([source] { source->setLocalZOrder(Z_MOVING); }),
        engine::Spawn::create(engine::MoveTo::create(0.2f, targetPosition),
                              engine::Sequence::create(engine::ScaleTo::create(0.1f, targetScale * 0.5f),
                                                       engine::ScaleTo::create(0.1f, targetScale))),
        engine::CallFunc::create([source, targetZ] {
            source->setLocalZOrder(targetZ);
            source->showLabel();
        })));

    // Every number shows the boosts left on the board before the merge: one refresh a
    // charge spent, as before the charges were counted in the rules (the last refresh
    // wins within this call, and a refresh writes nothing a boost changes).
    for (int i = 0; i < begun.chargesSpent; ++i) {
        engine::dispatchEvent(dispatcher, events::kShowLabel);
    }

    const turn::Step next = turn::merge(*dm, sourceGrid, targetGrid);

    // The source panel now stands for the merged cell. This one only plays
    // its exit: it gives up its tag and stops listening, so that a touch
    // before it is gone cannot reach it or find it in place of the source.
    source->setTag(getTag());
    // From here the source reads the merged record, so the showLabel() below already writes the
    // new value while the panel is still moving.
    source->setGridNo(targetGrid);
    setTag(-1);
    removeTouchEvents();
    source->showLabel();

    // Comes after the change of tags, so Game finds the source panel under the target's tag when
    // it adds a panel or closes the gap.
    if (next.spawn) {
        game->spawnGrid(next.to);
    } else {
        game->fillInGrid(next.from, next.to);
    }

    // The damage effect is the default and stays for an enemy target. A weapon target or two
    // skills show the upgrade, and a weapon dropped on a skill shows the skill effect.
    MergeEffect effect{"se/panel_dmg.mp3", "panel_effect_a", 8, 0.2f};
    if (dst.type == CardType::WEAPON) {
        effect = {"se/panel_up.mp3", "panel_effect_u", 10, 0.5f};
    } else if (dst.type == CardType::SKILL && src.type == CardType::SKILL) {
        // A target skill of level 5 or more plays the maximum sound; level 4 still plays the
        // normal one.
        effect = {dst.lv > 4 ? "se/panel_skill_max.mp3" : "se/panel_up.mp3", "panel_effect_u", 10, 0.5f};
    } else if (dst.type == CardType::SKILL && src.type == CardType::WEAPON) {
        effect = {"se/panel_skill.mp3", "panel_effect_s", 9, 0.5f};
        game->showBlinkSkillStar();
    }
    AudioManager::getInstance()->playSE(effect.sound);

    auto* animation = engine::Animation::create();
    for (int i = 0; i < effect.frames; ++i) {
        animation->addSpriteFrameWithName(frameName(effect.name, i));
    }
    // The total time is spread over the frames: 0.2 seconds over 8 frames is 0.025 each, 0.5 over
    // 10 is 0.05.
    animation->setDelayPerUnit(effect.duration / static_cast<float>(effect.frames));
    auto* sparkle = engine::Sprite::createWithSpriteFrameName("panel_effect_a_00.png");
    sparkle->setPosition(targetPosition);
    sparkle->setScale(targetScale);
    game->addChild(sparkle, Z_EFFECT, Z_EFFECT);
    // The delay keeps the effect's time even when frames are missing from the cache.
    sparkle->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::Animate::create(animation), engine::DelayTime::create(effect.duration)),
        engine::DelayTime::create(0.01f), engine::RemoveSelf::create()));

    // This panel shrinks during the second half of the source's 0.2 second trip and removes itself
    // at 0.21, just after the source has arrived to cover it.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::ScaleTo::create(0.1f, 0.1f),
                                       engine::DelayTime::create(0.01f), engine::RemoveSelf::create()));
}

// Called on the target that refuses. The source panel runs up to it and back in 0.2 seconds, then
// plays the sound; no cell record is changed.
void Card::doNotMove(int sourceGrid) {
    Game* game = getGame();
    auto* source =
        game != nullptr ? dynamic_cast<Card*>(game->getChildByTag(sourceGrid + TAG_OFFSET)) : nullptr;
    if (source == nullptr) {
        return;
    }
    stopActionByTag(ACTION_BOUNCE);
    // Taken from the grid, not from the panel's present position, so a panel that is refused while
    // still moving comes to rest in its own cell.
    const engine::Vec2 home = game->getCardPosition(sourceGrid);
    auto* bounce =
        engine::Sequence::create(engine::CallFunc::create([source] { source->setLocalZOrder(Z_MOVING); }),
                                 engine::MoveTo::create(0.1f, getPosition()),
                                 engine::MoveTo::create(0.1f, home), engine::CallFunc::create([source] {
                                     AudioManager::getInstance()->playSE("se/panel_no.mp3");
                                     // Takes back the drawing order of its cell, which the bounce
                                     // raised to keep the panel above the others.
                                     source->setLocalZOrder(source->getGridNo() + TAG_OFFSET);
                                     source->showLabel();
                                 }));
    bounce->setTag(ACTION_BOUNCE);
    source->runAction(bounce);
}

// Cards not in the list ignore the event; they do not stop a blink already running, which takes
// kCardUnBlink.
void Card::onBlink(const std::vector<int>& grids) {
    if (std::find(grids.begin(), grids.end(), gridNo) == grids.end()) {
        return;
    }
    // A second blink event restarts the blink, so two of them never run on one card at once.
    stopActionByTag(ACTION_BLINK);
    // One round takes 1.4 seconds: a pause of 1 second, then two swells of 0.2 to 105 percent,
    // each snapping back. A baseScale of 0.8 swells to 0.84.
    auto* blink = engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(1.0f), engine::ScaleTo::create(0.2f, baseScale * 1.05f),
        engine::CallFunc::create([this] { setScale(baseScale); }),
        engine::ScaleTo::create(0.2f, baseScale * 1.05f),
        engine::CallFunc::create([this] { setScale(baseScale); })));
    blink->setTag(ACTION_BLINK);
    runAction(blink);
}

void Card::onUnBlink() {
    stopActionByTag(ACTION_BLINK);
    // The blink may have been stopped in mid-swell, so the size is put back by hand.
    setScale(baseScale);
}
