/*
 * Runs the scripted first game as a scene driven by one number, the tutorial state held by
 * DataManager. tutorial_script::step() turns that number into what to show, and showContents()
 * puts it on screen. A step ends by raising the number and calling showContents() again, from a
 * tap, a window's button, a spawned card or, for the deal, its last action. Drags are not judged
 * here: touches go out as events. Nodes are found again by their tags, and a Lock child covers the
 * timed pauses.
 */
#include "tutorial/Tutorial.h"

#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "shared/Events.h"
#include "shared/Navigator.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/media/nodes/ClippingNode.h"
#include "engine/media/nodes/DrawNode.h"
#include "engine/media/nodes/ParticleSystem.h"
#include "engine/media/widgets/Menu.h"
#include "puzzle/Card.h"
#include "puzzle/Skill.h"
#include "rules/Skills.h"
#include "rules/TutorialScript.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"
#include "ui/Lock.h"
#include "ui/Modal.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using engine::Vec2;

constexpr const char* kTapText = "TAP!!";
// Both the seconds between colour changes and the phase added each time, so the phase grows by one
// radian a second and the colours repeat after about 6.3 seconds.
constexpr float kRainbowStep = 0.05f;
constexpr float kSkillBarDelay = 2.0f;
// The unit every player owns from the start: the one the staged draw presents.
constexpr int kFirstUnit = 0;

TranslateManager* text() {
    return TranslateManager::getInstance();
}

DataManager* state() {
    return DataManager::getInstance();
}

// A one-item menu at the origin, so the item's position is a screen position.
engine::Menu* buttonMenu(const std::string& label, int size, Vec2 at, engine::MenuItem::Callback callback) {
    auto* picture = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowButton);
    auto* caption = text()->getTLabel(label, size);
    const auto box = picture->getContentSize();
    caption->setPosition(Vec2(box.width / 2, box.height / 2));
    picture->addChild(caption);
    auto* item = engine::MenuItemSprite::create(picture, nullptr, std::move(callback));
    item->setPosition(at);
    auto* menu = engine::Menu::create(item);
    menu->setPosition(Vec2::ZERO);
    return menu;
}

// The sine runs from -1 to 1, so the result runs from 1 to 255 and fits the byte without wrapping.
std::uint8_t rainbow(float phase) {
    return static_cast<std::uint8_t>(std::floor(std::sin(phase) * 127.0f + 128.0f));
}

void loadAtlas(const std::string& base) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    const std::string plist = assets::atlas::plist(base);
    if (!frames->isSpriteFramesWithFileLoaded(plist)) {
        (void)frames->addSpriteFramesWithFile(plist, assets::atlas::texture(base));
    }
}

} // namespace

Tutorial* Tutorial::scene() {
    auto* tutorial = new Tutorial();
    if (!tutorial->init()) {
        // Deleting by hand is right only here, before autorelease() hands the scene over to the
        // engine's reference counting.
        delete tutorial;
        return nullptr;
    }
    tutorial->autorelease();
    return tutorial;
}

bool Tutorial::init() {
    // Not Game::init: no header bar, notices, back key, bridge listeners or mission display.
    if (!engine::Scene::init()) {
        return false;
    }
    setName("TutorialScene");
    AudioManager::getInstance()->playBGM(assets::music::kOpening, true);
    // The atlases must be in before showContents() below, because its sprites are created by frame
    // name.
    for (const char* base : {assets::atlas::kMain0, assets::atlas::kMain1, assets::atlas::kTutorial}) {
        loadAtlas(base);
    }

    auto* director = engine::Director::getInstance();
    const auto visibleSize = director->getVisibleSize();
    const auto origin = director->getVisibleOrigin();
    // The visible area need not start at zero, so its origin is part of the centre. The script's
    // offsets and the positions of windows and markers all count from this point.
    centerX = origin.x + visibleSize.width * 0.5f;
    centerY = origin.y + visibleSize.height * 0.5f;

    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);

    auto* background = engine::Sprite::create(assets::file::kMainBg);
    background->setPosition(Vec2(centerX, centerY));
    addChild(background, TAG_BACKGROUND, TAG_BACKGROUND);

    // Starts at whatever step the state holds, not necessarily the first.
    showContents();
    return true;
}

bool Tutorial::onTouchBegan(engine::Touch* touch, engine::Event*) {
    auto* dm = state();
    if (tutorial_script::step(dm->getTutorialState()).show == tutorial_script::Show::PrizeBox) {
        // Any tap opens the prize; the touch itself goes no further.
        dm->setTutorialState(dm->getTutorialState() + 1);
        showContents();
        return false;
    }
    // Cleared before the event goes out, so that a listener reading these values does not find
    // those of the previous drag.
    dm->setBeganGrid(-1);
    dm->setMoveGrid(-1);
    dm->setLockGrid(false);
    Vec2 location = touch->getLocation();
    engine::dispatchEvent(getEventDispatcher(), events::kTouchBegan, location);
    return true;
}

void Tutorial::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Vec2 location = touch->getLocation();
    engine::dispatchEvent(getEventDispatcher(), events::kTouchMove, location);
}

// Draws the current step and, apart from the deal, leaves the state as it is. Calling it twice for
// one step would add that step's nodes twice, so callers raise the state first.
void Tutorial::showContents() {
    const int now = state()->getTutorialState();
    const tutorial_script::Step& step = tutorial_script::step(now);
    const float cx = centerX;
    const float cy = centerY;
    auto at = [cx, cy](tutorial_script::Offset offset) { return Vec2(cx + offset.x, cy + offset.y); };
    switch (step.show) {
    case tutorial_script::Show::PrizeBox:
        showDraw();
        return;
    case tutorial_script::Show::Prize:
        AudioManager::getInstance()->playSE(assets::sound::kDiamond);
        // Clears what showDraw() put up, by the same tags.
        for (int tag : {TAG_DIM, TAG_PRIZE_LIGHT, TAG_PRIZE_BOX, TAG_TAP_MARKER}) {
            removeChildByTag(tag, true);
        }
        gachaResult();
        return;
    case tutorial_script::Show::Deal:
        // The end of the deal enters the next step.
        state()->setTutorialState(now + 1);
        deployBoard();
        showMoves();
        showScore();
        // Runs under a key of its own, "ts2", to stay apart from the "ts" timers of the guide and
        // message pauses.
        scheduleOnce([this](float) { showSkillProgress(); }, kSkillBarDelay, "ts2");
        return;
    case tutorial_script::Show::Guide: {
        const Vec2 from = at(step.handFrom);
        const Vec2 to = at(step.handTo);
        const Vec2 light = at(step.light);
        // A step that pauses first returns from this branch, so clearsGuideFirst and swipeBubble
        // have no effect on it. The three positions are captured by value, since the timer fires
        // after this call has returned.
        if (step.pausesFirst) {
            addLock();
            scheduleOnce(
                [this, from, to, light](float) {
                    removeChildByTag(Lock::TAG, true);
                    showGuide(from, to, light);
                },
                STEP_DELAY, "ts");
            return;
        }
        if (step.clearsGuideFirst) {
            removeGuide();
        }
        showGuide(from, to, light);
        if (step.swipeBubble) {
            auto* bubble = engine::Sprite::createWithSpriteFrameName(assets::frame::kTutorialBubble);
            bubble->setPosition(Vec2(cx, cy + 220));
            auto* swipe = text()->getTLabel("tutorial_swipe", 30);
            swipe->setPosition(Vec2(bubble->getContentSize().width / 2, 170));
            bubble->addChild(swipe);
            addChild(bubble, TAG_BUBBLE, TAG_BUBBLE);
        }
        return;
    }
    case tutorial_script::Show::Message:
        // removeGuide() leaves the tap marker alone, so a step that follows one with a marker has
        // to ask for its removal.
        if (step.removesTapMarker) {
            removeChildByTag(TAG_TAP_MARKER, true);
        }
        removeGuide();
        showMessage(now, step.message);
        return;
    case tutorial_script::Show::Nothing:
        return; // the skill step waits for the skill; past the last the tutorial is over
    }
}

void Tutorial::showDraw() {
    const Vec2 center(centerX, centerY);
    // Here and in the other scene-level addChild() calls the tag doubles as the draw order, so
    // changing a tag's value also changes what covers what.
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 100)), TAG_DIM, TAG_DIM);

    auto* light = engine::Sprite::createWithSpriteFrameName(assets::frame::kHeroesGetBg);
    light->setPosition(center);
    light->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 60.0f)));
    // Shared, because the callback goes on using the phase long after this function has returned.
    // The callback may hold light as a plain pointer, since the action runs on light itself.
    auto phase = std::make_shared<float>(0.0f);
    light->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(kRainbowStep), engine::CallFunc::create([light, phase] {
            *phase += kRainbowStep;
            const float p = *phase;
            // The channels are a third of a circle apart (2.094 radians), so they peak in turn. At
            // phase 0 red is 128, green 237 and blue 18.
            light->setColor(engine::Color3B(rainbow(p), rainbow(p + 2.0943951648110333f),
                                            rainbow(p + 4.1887903296220665f)));
        }))));
    addChild(light, TAG_PRIZE_LIGHT, TAG_PRIZE_LIGHT);

    auto* box = engine::Sprite::createWithSpriteFrameName(assets::frame::kGachaBox);
    box->setPosition(center);
    addChild(box, TAG_PRIZE_BOX, TAG_PRIZE_BOX);

    addTapMarker(Vec2(centerX, centerY + 150));
}

void Tutorial::gachaResult() {
    AudioManager::getInstance()->playSE(assets::sound::kGacha);
    auto* window = Modal::create();
    if (window == nullptr) {
        return;
    }
    addChild(window, Modal::TAG, Modal::TAG);
    window->createWindow(engine::Size(768, 500), false);
    window->setTitle(text()->getString("unit_unlocked"));
    auto* layer = window->getChildLayer();
    const float cx = centerX;
    const float cy = centerY;

    // The particles are decoration: if they cannot be created, the window is shown without them.
    if (auto* particle = engine::ParticleSystem::create(assets::particle::kGacha)) {
        particle->setPosition(Vec2(cx - 150, cy + 125));
        particle->setScale(0.8f);
        particle->setAutoRemoveOnFinish(true);
        particle->resetSystem();
        layer->addChild(particle, 0, "particle");
    }
    auto* chara = engine::Sprite::createWithSpriteFrameName(assets::frame::gachaChara(kFirstUnit));
    chara->setPosition(Vec2(cx - 150, cy + 100));
    layer->addChild(chara);

    auto* caption = text()->getLabel("Skill", 26);
    // Anchored at the top left, so the text starts at the window's middle and grows to the right
    // and down, as the skill text below the line does.
    caption->setAnchorPoint(Vec2(0.0f, 1.0f));
    caption->setPosition(Vec2(cx, cy + 145));
    layer->addChild(caption);

    auto* line = engine::DrawNode::create();
    line->drawSegment(Vec2(cx, cy + 105), Vec2(cx + 250, cy + 105), 1, engine::Color4F(1, 1, 1, 1));
    layer->addChild(line);

    auto* skill = text()->getTLabel("skill_" + std::to_string(kFirstUnit), 26);
    skill->setAnchorPoint(Vec2(0.0f, 1.0f));
    skill->setPosition(Vec2(cx, cy + 95));
    // The same width as the line above it; longer text wraps instead of running past it.
    skill->setWidth(250);
    layer->addChild(skill);

    layer->addChild(buttonMenu("next", 30, Vec2(cx, cy - 150), [this, window](engine::Ref*) {
        // Only once: a second tap on a closing window must not skip a step.
        const int now = state()->getTutorialState();
        if (tutorial_script::step(now).show != tutorial_script::Show::Prize) {
            return;
        }
        // The state goes up before showContents(), which reads it to choose the next step. It also
        // makes the check above turn away a second tap.
        state()->setTutorialState(now + 1);
        showContents();
        // The button that holds this callback sits inside the window, so closing comes after the
        // other work.
        window->close(true);
    }));
}

// Locks the screen for STEP_DELAY, then opens a window with the text and picture of the given
// index. The step number is fixed at the call, so the button can tell later whether the tutorial
// is still at the step it belongs to.
void Tutorial::showMessage(int step, int index) {
    addLock();
    scheduleOnce(
        [this, step, index](float) {
            removeChildByTag(Lock::TAG, true);
            auto* window = Modal::create();
            if (window == nullptr) {
                return;
            }
            addChild(window, Modal::TAG, Modal::TAG);
            const float cx = centerX;
            const float cy = centerY;
            window->createWindow(engine::Size(768, 300), Vec2(cx, cy - 140), false);
            auto* layer = window->getChildLayer();

            layer->addChild(
                buttonMenu("ok", 23, Vec2(cx - 120, cy - 210), [this, window, step](engine::Ref*) {
                    // A second tap finds the state already raised and does nothing, so no step is
                    // skipped.
                    if (state()->getTutorialState() != step) {
                        return;
                    }
                    // The last message leads out of the scene through finish(), so there is no
                    // next step to show.
                    if (tutorial_script::step(step).last) {
                        finish();
                        return;
                    }
                    state()->setTutorialState(step + 1);
                    showContents();
                    window->close(true);
                }));

            // One index picks both text and picture: 3 reads the key "tutorial_3" and asks
            // tutorialHelp(3) for the frame.
            auto* message = text()->getTLabel("tutorial_" + std::to_string(index), 23);
            message->setWidth(300);
            message->setPosition(Vec2(cx - 120, cy - 80));
            layer->addChild(message);

            auto* picture = engine::Sprite::createWithSpriteFrameName(assets::frame::tutorialHelp(index));
            picture->setPosition(Vec2(cx, cy));
            layer->addChild(picture);

            // Done only once the window is up, so the skill's spotlight and tap marker appear
            // together with the message that goes with them.
            if (tutorial_script::step(step).setsUpSkill) {
                setUpSkill();
            }
        },
        STEP_DELAY, "ts");
}

void Tutorial::showGuide(Vec2 start, Vec2 end, Vec2 light) {
    auto* hand = engine::Sprite::createWithSpriteFrameName(assets::frame::kTutorialHand);
    hand->setPosition(start);
    // The hand glides to the end in one second, and the move of zero seconds puts it back at the
    // start, so the repeat shows one direction only.
    hand->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveTo::create(1.0f, end), engine::MoveTo::create(0.0f, start))));
    addChild(hand, TAG_HAND, TAG_HAND);
    addSpotlight(light);
}

void Tutorial::addSpotlight(Vec2 light) {
    auto* director = engine::Director::getInstance();
    const auto visible = director->getVisibleSize();
    const auto origin = director->getVisibleOrigin();

    auto* stencil = engine::Sprite::createWithSpriteFrameName(assets::frame::kSpotlight);
    stencil->setPosition(light);
    stencil->setScale(0.5f);
    auto* spotlight = engine::ClippingNode::create(stencil);
    // Inverted, the clip draws the shade everywhere except where the stencil picture is, which
    // leaves a hole of light.
    spotlight->setInverted(true);
    // With a threshold of zero the fully transparent parts of the stencil do not count, so the
    // hole takes the shape of the picture and not of its rectangle.
    spotlight->setAlphaThreshold(0.0f);

    auto* shade = engine::Sprite::create();
    // The shade starts at 0,0 and not at the visible origin, so the origin is added to reach the
    // far corner: an origin of 0,40 and a visible area of 640 by 960 need 640 by 1000.
    shade->setTextureRect(engine::Rect(0, 0, visible.width + origin.x, visible.height + origin.y));
    shade->setColor(engine::Color3B(0, 0, 0));
    shade->setOpacity(150);
    shade->setAnchorPoint(Vec2(0.0f, 0.0f));
    spotlight->addChild(shade);
    addChild(spotlight, TAG_SPOTLIGHT, TAG_SPOTLIGHT);
}

void Tutorial::addTapMarker(Vec2 at) {
    auto* marker = engine::Sprite::createWithSpriteFrameName(assets::frame::kTutorialTap);
    marker->setPosition(at);
    auto* tapText = text()->getLabel(kTapText, 30);
    tapText->setPosition(Vec2(marker->getContentSize().width / 2, 70));
    marker->addChild(tapText);
    addChild(marker, TAG_TAP_MARKER, TAG_TAP_MARKER);
}

void Tutorial::removeGuide() {
    for (int tag : {TAG_SPOTLIGHT, TAG_BUBBLE, TAG_HAND}) {
        removeChildByTag(tag, true);
    }
}

// Each caller in this file takes the lock off again by Lock::TAG when its pause or deal ends; a
// new caller has to do the same.
void Tutorial::addLock() {
    if (auto* lock = Lock::create()) {
        addChild(lock, Lock::TAG, Lock::TAG);
    }
}

void Tutorial::deployBoard() {
    auto* dm = state();
    dm->setGrid(GRID);
    dm->initTutorialBoard();
    // One copy of the board shared by all the callbacks. It lives as long as they do, and the deal
    // shows the board as it is now.
    auto cells = std::make_shared<std::vector<CardStruct>>(dm->getBoard());
    const engine::Size cardSize = getCardSize();
    const float scale = getCardScale();
    const int count = GRID * GRID;
    dealIndex = 0;
    addLock();

    std::vector<engine::FiniteTimeAction*> steps;
    // A delay and a callback for each cell plus the closing callback: a side of 3 would make 9
    // cells and 19 actions.
    steps.reserve(static_cast<std::size_t>(count * 2 + 1));
    for (int i = 0; i < count; ++i) {
        steps.push_back(engine::DelayTime::create(TUTORIAL_DEAL_DELAY));
        steps.push_back(engine::CallFunc::create([this, cells, cardSize, scale] {
            // The callbacks are all alike and take their cell from dealIndex, which each one
            // raises. Should the board hold fewer cells than the grid, the remaining turns only
            // pass time.
            if (dealIndex < static_cast<int>(cells->size())) {
                const CardStruct& cell = (*cells)[static_cast<std::size_t>(dealIndex)];
                if (auto* card = Card::create(cell.type, cell.gridNo, cardSize, scale)) {
                    card->setPosition(getCardPosition(cell.gridNo));
                    // The tag is built from the cell number, so a card can be found from its cell;
                    // spawnGrid() uses the same formula.
                    addChild(card, cell.gridNo + Card::TAG_OFFSET, cell.gridNo + Card::TAG_OFFSET);
                    card->showLabel();
                }
            }
            ++dealIndex;
        }));
    }
    // The deal step raised the state before the cards began to fall, so this call shows the step
    // after it.
    steps.push_back(engine::CallFunc::create([this] {
        removeChildByTag(Lock::TAG, true);
        showContents();
    }));
    runAction(engine::Sequence::create(steps));
}

// Waits for SLIDE_DELAY, then puts the step's card on the given cell, in the state as well as on
// screen, and moves the script on.
void Tutorial::spawnGrid(int grid) {
    scheduleOnce(
        [this, grid](float) {
            auto* dm = state();
            // The one weapon the script hands out is the one its next drag needs.
            const CardType type = tutorial_script::step(dm->getTutorialState()).spawn;
            dm->addCardStruct(grid, type, 1);
            if (auto* card = Card::create(type, grid, getCardSize(), getCardScale())) {
                card->setPosition(getCardPosition(grid));
                addChild(card, grid + Card::TAG_OFFSET, grid + Card::TAG_OFFSET);
                card->showLabel();
            }
            showScore();
            showSkillProgress();
            showMoves();
            // Must come after the spawn type is read above, since that belongs to the step being
            // left, and before showContents(), which shows the one being entered.
            dm->setTutorialState(dm->getTutorialState() + 1);
            showContents();
            removeChildByTag(Lock::TAG, true); // the move's lock
        },
        SLIDE_DELAY, "spawnGrid");
}

void Tutorial::setUpSkill() {
    auto* dm = state();
    // Adds the difference, so the gauge ends at exactly the skill's cost: with a cost of 100 and a
    // gauge of 30 it adds 70, and a fuller gauge gets a negative amount.
    dm->addSkillGauge(cpp_int(skills::cost()) - dm->getSkillGauge());
    showSkillProgress();
    showPortraits();
    // This spotlight goes with the next removeGuide(), but the marker stays until a step with
    // removesTapMarker.
    addSpotlight(Vec2(centerX - 200, centerY - 350));
    addTapMarker(Vec2(centerX - 180, centerY - 200));
}

void Tutorial::showPortraits() {
    Skill::showChara(this);
}

void Tutorial::finish() {
    // Nothing after the tutorial shows its pictures: the atlas goes with this scene.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(
        assets::atlas::plist(assets::atlas::kTutorial));
    // Frames and textures sit in separate caches, so dropping the frames alone would leave the
    // picture in the texture cache.
    engine::TextureCache::getInstance()->removeTextureForKey(assets::atlas::texture(assets::atlas::kTutorial));
    auto* dm = state();
    // One past the last step, where showContents() has nothing left to show.
    dm->setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
    dm->setGrid(5);
    // The cards of the tutorial must not be carried into the real game, which starts on a board
    // with a side of 5.
    dm->clearBoard();
    // Comes last, so the puzzle scene is set up from the finished state. If that fails, the state
    // still counts the tutorial as over and only the log tells of it.
    if (!Navigator::getInstance()->goTo(Destination::Puzzle)) {
        engine::writeLog(engine::LogChannel{"Tutorial", "Tutorial: "}, "the puzzle scene could not be set up");
    }
}
