/*
 * Runs the board scene: it lays out the panels, passes touches on to them as events, and plays out
 * what follows a merge. The rules and the board itself live in DataManager and the turn functions;
 * the nodes here mirror them, each panel being found by a tag made from its cell number. After a
 * merge, fillInGrid and slideGrid call each other until the gap can be filled, then spawnGrid and
 * spawnCard add a new panel and endTurn refreshes the counters. checkMove closes the loop, with
 * either a delayed hint or the continue offer.
 */
#include "puzzle/Game.h"

#include "platform/BridgeEvents.h"
#include "shared/AudioManager.h"
#include "shared/Events.h"
#include "shared/MusicFade.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "platform/Nuvmanager.h"
#include "puzzle/Card.h"
#include "puzzle/ContinueOffer.h"
#include "puzzle/MissionDisplay.h"
#include "puzzle/ResultWindow.h"
#include "puzzle/Skill.h"
#include "rules/Turn.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"
#include "text/Utils.h"
#include "ui/FitText.h"
#include "ui/Header.h"
#include "ui/Information.h"
#include "ui/Lock.h"
#include "ui/Modal.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
const engine::Color3B kTextColor(255, 251, 205);
constexpr const char* kMusic = "bgm/main.mp3";
constexpr int kColumnGap = 14;
constexpr int kRowGap = 4;
constexpr int kUsableWidth = 562;
constexpr float kBoardOffsetY = 100.0f;

// Scheduler key of one slide, so slides between different cells do not share a key: 3 to 8 gives
// "fill_3_8". Two ints of up to 11 characters need 29 bytes with the terminator, so 32 is enough.
std::string fillKey(int from, int to) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "fill_%d_%d", from, to);
    return buffer;
}
} // namespace

// A scene that fails to initialise is deleted here and null returned. A good one is autoreleased,
// so the caller must run or retain it.
Game* Game::scene() {
    auto* game = new Game();
    if (!game->init()) {
        delete game;
        return nullptr;
    }
    game->autorelease();
    return game;
}

Game::~Game() {
    // Only our own: a scene replacing this one may already be listening.
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // These listeners sit on the director's dispatcher and their callbacks capture this, so they
    // must not outlive the scene.
    for (auto*& listener : bridgeListeners) {
        if (listener != nullptr) {
            dispatcher->removeEventListener(listener);
            listener = nullptr;
        }
    }
}

bool Game::init() {
    if (!engine::Scene::init()) {
        return false;
    }
    auto* director = engine::Director::getInstance();
    const auto visibleSize = director->getVisibleSize();
    const auto origin = director->getVisibleOrigin();
    setName("GameScene");

    auto* audio = AudioManager::getInstance();
    // When this track is already playing, it runs on without a break; otherwise the old music
    // fades out, the track changes and the new one fades in.
    if (audio->getCurrentPlayFileName() != kMusic) {
        runAction(engine::Sequence::create(MusicFade::create(1.0f, 0.0f, false), engine::CallFunc::create([] {
                                               AudioManager::getInstance()->playBGM(kMusic, true);
                                           }),
                                           MusicFade::create(1.0f, 1.0f, false)));
    }

    // Set before anything is placed: panel positions, the counters and the continue offer are all
    // computed from this centre.
    centerX = origin.x + visibleSize.width * 0.5f;
    centerY = origin.y + visibleSize.height * 0.5f;

    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    // Nothing to do on release: drags are decided on the move events, and the next touch start
    // resets the drag state.
    touch->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    auto* keyboard = engine::EventListenerKeyboard::create();
    keyboard->onKeyReleased = [this](engine::KeyCode code, engine::Event*) {
        if (code == engine::KeyCode::Back) {
            onBackKey();
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, this);

    initBoard();
    showScore();
    showMoves();
    addHeader();
    showSkillProgress();

    if (auto* information = Information::create()) {
        addChild(information, TAG_INFORMATION, TAG_INFORMATION);
    }
    auto* background = engine::Sprite::create("images/main_bg.png");
    background->setPosition(engine::Vec2(centerX, centerY));
    addChild(background, TAG_BACKGROUND, TAG_BACKGROUND);

    // Needs the board loaded by initBoard. It also comes after addHeader, because a board without
    // a move opens the continue offer right here, and that looks for the header.
    checkMove();
    showMissionProgress();

    auto* dispatcher = director->getEventDispatcher();
    bridgeListeners[0] =
        engine::listenToEvent(dispatcher, bridge_events::kSkillPointVideo, [this] { NuvADOK(nullptr); });
    bridgeListeners[1] =
        engine::listenToEvent(dispatcher, bridge_events::kContinueVideo, [this] { NuvADOK2(nullptr); });
    return true;
}

void Game::showContents() {}

void Game::initBoard() {
    DataManager::getInstance()->initBoard();
    deployBoard();
}

engine::Size Game::getCardSize() {
    return engine::Size(140, 173);
}

// Scale that fits n columns and their gaps into the usable width. With n = 5: 562 - 70 = 492, and
// 492 / 5 is cut to 98 whole units, so the scale is 98 / 140 = 0.7. The 140 is the width in
// getCardSize and must change with it.
float Game::getCardScale() const {
    const int n = DataManager::getInstance()->getGrid();
    return static_cast<float>((kUsableWidth - kColumnGap * n) / n) / 140.0f;
}

// Centre of a cell, counted row by row from the top left. With n = 5 a panel is 98 wide, so x0 is
// centerX - 28 - 196 and column 2 falls exactly on centerX.
engine::Vec2 Game::getCardPosition(int grid) const {
    const int n = DataManager::getInstance()->getGrid();
    const float scale = getCardScale();
    const float w = getCardSize().width * scale;
    const float h = getCardSize().height * scale;
    const int half = n / 2;
    float x0 = centerX - kColumnGap * half - w * half;
    // An even board has no middle column, so it shifts right by half a panel and half a gap. With
    // n = 4 and panels 126 wide, the columns land at -210, -70, 70 and 210 from the centre.
    if (n % 2 == 0) {
        x0 += w * 0.5f + kColumnGap / 2;
    }
    const float y0 = kRowGap * half + centerY + h * half + kBoardOffsetY;
    const int column = grid % n;
    const int row = grid / n;
    float x = x0 + column * w + kColumnGap * column;
    float y = y0 - h * row - kRowGap * row;
    // Odd columns hang half a row lower: the honeycomb.
    if (column % 2 == 1) {
        y -= h * 0.5f + kRowGap / 2;
    }
    return engine::Vec2(x, y);
}

// Creates the node for a cell and lets it grow to board scale in 0.1 s. Returns null when the
// panel cannot be created; the state keeps its cell even so.
Card* Game::addCard(const CardStruct& cell) {
    const float scale = getCardScale();
    auto* card = Card::create(cell.type, cell.gridNo, getCardSize(), scale);
    if (card == nullptr) {
        return nullptr;
    }
    card->setScale(0.1f);
    card->runAction(engine::ScaleTo::create(0.1f, scale));
    card->setPosition(getCardPosition(cell.gridNo));
    // The tag is how slideGrid and removeBoard find the panel again, so it must follow the panel's
    // cell.
    addChild(card, cell.gridNo + Card::TAG_OFFSET, cell.gridNo + Card::TAG_OFFSET);
    card->showLabel();
    return card;
}

void Game::deployBoard() {
    auto* dm = DataManager::getInstance();
    // A shared copy, because the deal runs as an action after this method has returned; sorting
    // makes it go from cell 0 upwards.
    auto cells = std::make_shared<std::vector<CardStruct>>(dm->getBoard());
    std::sort(cells->begin(), cells->end(),
              [](const CardStruct& a, const CardStruct& b) { return a.gridNo < b.gridNo; });
    const bool fresh = dm->getMoveNum() == 0;
    const int n = dm->getGrid();
    dealIndex = 0;

    if (auto* lock = Lock::create()) {
        addChild(lock, TAG_LOCK, TAG_LOCK);
    }
    std::vector<engine::FiniteTimeAction*> steps;
    steps.reserve(static_cast<std::size_t>(n * n * 2 + 1));
    for (int i = 0; i < n * n; ++i) {
        // Only a board with no move made yet is dealt with a visible delay; a resumed one appears
        // without it.
        steps.push_back(engine::DelayTime::create(fresh ? DEAL_DELAY : 0.0f));
        steps.push_back(engine::CallFunc::create([this, cells] {
            // A damaged save may hold fewer records than cells.
            if (dealIndex < static_cast<int>(cells->size())) {
                addCard((*cells)[static_cast<std::size_t>(dealIndex)]);
            }
            // Counted up even when no record was left, so the sequence still runs through to its
            // last step, which removes the lock.
            ++dealIndex;
        }));
    }
    steps.push_back(engine::CallFunc::create([this] { removeChildByTag(TAG_LOCK, true); }));
    runAction(engine::Sequence::create(steps));
}

void Game::removeBoard() {
    const int n = DataManager::getInstance()->getGrid();
    for (int grid = 0; grid < n * n; ++grid) {
        removeChildByTag(grid + Card::TAG_OFFSET, true);
    }
}

void Game::fillInGrid(int from, int to) {
    scheduleOnce([this, from, to](float) { slideGrid(from, to); }, SLIDE_DELAY, fillKey(from, to));
}

// Moves one panel into the gap, in the state and on screen, then follows the step that turn::slide
// returns: another slide, or a spawn. Without a panel node the state still advances, so the chain
// reaches endTurn all the same.
void Game::slideGrid(int from, int to) {
    auto* card = dynamic_cast<Card*>(getChildByTag(from + Card::TAG_OFFSET));
    const turn::Step next = turn::slide(*DataManager::getInstance(), turn::Step{false, from, to});
    if (card != nullptr) {
        // Retagged before the movement starts, so a lookup by cell already finds the panel in its
        // new place.
        card->setTag(to + Card::TAG_OFFSET);
        card->setLocalZOrder(to + Card::TAG_OFFSET);
        card->setGridNo(to);
        card->showLabel();
        card->runAction(engine::Sequence::create(
            engine::CallFunc::create([card] { card->setLocalZOrder(Card::Z_MOVING); }),
            engine::MoveTo::create(SLIDE_DELAY, getCardPosition(to)), engine::CallFunc::create([card] {
                card->setLocalZOrder(card->getGridNo() + Card::TAG_OFFSET);
            })));
    }
    if (next.spawn) {
        spawnGrid(next.to);
    } else {
        fillInGrid(next.from, next.to);
    }
}

// Waits as long as a slide takes, so the new panel appears once the last one has landed.
void Game::spawnGrid(int grid) {
    scheduleOnce([this, grid](float) { spawnCard(grid); }, SLIDE_DELAY, "spawnGrid");
}

void Game::spawnCard(int grid) {
    const CardStruct cell = turn::spawn(*DataManager::getInstance(), grid);
    addCard(cell);
    endTurn();
}

// turn::end comes first because the checks and counters below read the state it leaves. The lock
// goes last, when all of them are up to date.
void Game::endTurn() {
    const turn::End end = turn::end(*DataManager::getInstance());
    checkMove();
    showScore();
    showSkillProgress();
    showMoves();
    showMissionProgress();
    if (end.missionWaiting) {
        showMissionWindow();
    }
    removeChildByTag(TAG_LOCK, true);
}

// Ends the old hint, then looks for possible merges. With none, the offer opens at once; otherwise
// the hint is scheduled.
void Game::checkMove() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    engine::dispatchEvent(dispatcher, events::kCardUnBlink);
    if (DataManager::getInstance()->getBlinkCardGrids().empty()) {
        showContinue();
        return;
    }
    scheduleOnce(
        [this](float) {
            // Asked again after the delay, since the board may have changed since the hint was
            // scheduled.
            std::vector<int> grids = DataManager::getInstance()->getBlinkCardGrids();
            if (grids.empty()) {
                showContinue();
                return;
            }
            engine::dispatchEvent(engine::Director::getInstance()->getEventDispatcher(), events::kCardBlink, grids);
        },
        HINT_DELAY, "checkMove");
}

bool Game::onTouchBegan(engine::Touch* touch, engine::Event*) {
    auto* dm = DataManager::getInstance();
    // Cleared before the event goes out: the panels use these values to decide whether a drag
    // starts on them, and leftovers from the last touch would mislead them.
    dm->setBeganGrid(-1);
    dm->setMoveGrid(-1);
    dm->setLockGrid(false);
    engine::Vec2 location = touch->getLocation();
    engine::dispatchEvent(getEventDispatcher(), events::kTouchBegan, location);

    auto* tap = engine::Sprite::createWithSpriteFrameName("main_ef_tap_0.png");
    tap->setPosition(location);
    tap->setScale(0.3f);
    addChild(tap, TAG_TAP_EFFECT, TAG_TAP_EFFECT);
    tap->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.3f, 1.0f), engine::FadeOut::create(0.3f)),
        engine::RemoveSelf::create()));
    // Claims the touch; without this the listener would get no move events for it.
    return true;
}

void Game::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::Vec2 location = touch->getLocation();
    engine::dispatchEvent(getEventDispatcher(), events::kTouchMove, location);
}

void Game::onBackKey() {
    if (!DataManager::getInstance()->getTutorialEndFlg()) {
        return;
    }
    if (auto* window = getChildByTag(TAG_WINDOW)) {
        // A window still popping in stays open, and so do the continue offer and
        // the result: closed, they would leave a board with no move and no way on.
        // A finished mission's window may go; the next turn's end opens it again.
        auto* modal = dynamic_cast<Modal*>(window);
        const bool endOfGame =
            window->getName() == ContinueOffer::WINDOW_NAME || window->getName() == ResultWindow::WINDOW_NAME;
        if (modal != nullptr && !modal->isAnimating() && !endOfGame) {
            modal->close(true);
        }
        // Returns whether or not the window was closed, so Back does not quit the game from behind
        // a window.
        return;
    }
    auto* bridge = Nuvmanager::getInstance();
    if (bridge->getNativeQuitFlg()) {
        engine::Director::getInstance()->end();
    } else {
        bridge->NuvManagerCallJni("quit");
    }
}

namespace {

// One counter at the top of the board: the value and its caption, made once, then refreshed.
struct Counter {
    // Both tag and z-order; showCounter finds the existing label by it.
    int valueTag;
    float valueX;
    float valueRoom; // how wide the value may grow before it shrinks to fit
    int captionTag;
    const char* captionKey;
    // Says which point of the caption captionX places: 0 is its left edge, 0.5 its middle.
    float captionAnchorX;
    float captionX;
};

void showCounter(engine::Node& scene, float centerX, const Counter& c, const std::string& text) {
    if (auto* label = dynamic_cast<engine::Label*>(scene.getChildByTag(c.valueTag))) {
        label->setString(text);
        // Fitted on every refresh, as a longer number may no longer fit the room.
        fitToWidth(label, c.valueRoom);
        return;
    }
    const float top = engine::Director::getInstance()->getVisibleSize().height;
    auto* translate = TranslateManager::getInstance();
    auto* value = translate->getLabel(text, 34, kTextColor);
    value->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    value->setPosition(engine::Vec2(centerX + c.valueX, top));
    fitToWidth(value, c.valueRoom);
    scene.addChild(value, c.valueTag, c.valueTag);
    auto* caption = translate->getTLabel(c.captionKey, 18, kTextColor);
    caption->setAnchorPoint(engine::Vec2(c.captionAnchorX, 1.0f));
    caption->setPosition(engine::Vec2(centerX + c.captionX, top - 8));
    scene.addChild(caption, c.captionTag, c.captionTag);
}

} // namespace

void Game::showScore() {
    // The score ends clear of the moves caption centred 10 left of the centre.
    static const Counter kScore{TAG_SCORE, -200, 145, TAG_SCORE_CAPTION, "score", 0.0f, -280};
    showCounter(*this, centerX, kScore, Utils::formatNumber(DataManager::getInstance()->getScore()));
}

void Game::showMoves() {
    // The move count ends before the header's plate, 130 right of the centre.
    static const Counter kMoves{TAG_MOVES, 35, 90, TAG_MOVES_CAPTION, "moves", 0.5f, -10};
    showCounter(*this, centerX, kMoves, std::to_string(DataManager::getInstance()->getMoveNum()));
}

void Game::addHeader() {
    Header* header = Header::create();
    header->show();
    header->showMenu();
    addChild(header, TAG_HEADER, TAG_HEADER);
}

void Game::showSkillProgress() {
    Skill::showSkillProgress(this);
}

void Game::showBlinkSkillStar() {
    Skill::showBlinkSkillStar(this);
}

// Reached from both the immediate and the delayed check in checkMove; ContinueOffer itself refuses
// to open a second window.
void Game::showContinue() {
    ContinueOffer::show(this);
}

void Game::showMissionProgress() {
    MissionDisplay::showProgress(this);
}

void Game::showMissionWindow() {
    MissionDisplay::showWindow(this);
}

void Game::NuvADOK(engine::EventCustom*) {
    // The skill-point video paid out: the gauge and the skill buttons follow.
    Skill::showSkillProgress(this);
}

// The event argument is not read, and the listener in init passes null. Whether the video still
// counts is decided by ContinueOffer, from the window that is open.
void Game::NuvADOK2(engine::EventCustom*) {
    ContinueOffer::onVideoWatched(this);
}
