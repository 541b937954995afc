/*
 * Builds the catalogue of named screens, each paired with a drive that brings a Stage to that
 * picture. A drive usually lays its state in the shared DataManager singleton, runs a scene that
 * starts from it, then steps the stage's time and taps until the wanted view stands. It returns
 * true, or false with the reason in its string argument. Order matters: state a scene takes in
 * while it sets up must be laid before the scene runs, and values changed later need their display
 * refreshed by hand. No drive wipes the saved data as a whole, so anything one leaves behind is
 * there for the next unless the caller clears it.
 */
#include "Screens.h"

#include "Stage.h"
#include "TimeAnswer.h"
#include "BuildConfig.h"
#include "platform/DeviceTimeChecker.h"
#include "state/WallClock.h"
#include "StandInActivity.h"
#include "app/Loading.h"
#include "app/Splash.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/UserDefault.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/Menu.h"
#include "engine/media/widgets/PageView.h"
#include "engine/media/widgets/ScrollView.h"
#include "menus/Help.h"
#include "menus/SelectLanguage.h"
#include "menus/Setting.h"
#include "menus/Shop.h"
#include "platform/Nuvmanager.h"
#include "puzzle/ContinueOffer.h"
#include "puzzle/Game.h"
#include "puzzle/MissionDisplay.h"
#include "puzzle/ResultButton.h"
#include "puzzle/ResultWindow.h"
#include "puzzle/Skill.h"
#include "state/DataManager.h"
#include "tutorial/Tutorial.h"
#include "ui/Header.h"
#include "ui/Information.h"
#include "ui/Modal.h"
#include "rules/Tuning.h"
#include "state/BigInt.h"
#include "ui/Status.h"
#include "units/Unit.h"

#include <algorithm>

#include <chrono>
#include <deque>
#include <thread>
#include <map>

namespace screens {

namespace {

using engine::Vec2;
using Drive = std::function<bool(Stage&, std::string&)>;

DataManager* data() {
    return DataManager::getInstance();
}

// Videos already watched toward unit 1, as the activity's counter holds them.
void setVideoCount(int count) {
    // The key is matched letter for letter, so another spelling here would write a separate entry.
    // The count is stored before initJni() runs, and callers do both before they run the unit
    // scene.
    engine::UserDefault::getInstance().setIntegerForKey("vediocount", count);
    Nuvmanager::getInstance()->initJni();
}

// The stand-in's video would cover the screen asked for; it goes unwatched.
void dropVideoPanel(engine::Node* scene) {
    // Finding no panel is fine and changes nothing, so a drive can call this straight after asking
    // for a video.
    if (auto* panel = scene->getChildByTag(StandInActivity::kPanelTag)) {
        panel->removeFromParent();
    }
}

// Returns false in every case, so a drive can end with `condition || fail(why, "...")`: the text
// is written only when the condition is false, and the whole expression is then the drive's
// result.
bool fail(std::string& why, const std::string& text) {
    why = text;
    return false;
}

// --- the puzzle board -------------------------------------------------------

// A 5 x 5 board of strong enemies with the given cells replaced.
void layBoard(const std::map<int, std::pair<CardType, int>>& cells, int moves) {
    // The old board is cleared first, then each of the 25 cells is filled, so nothing of an
    // earlier board remains. Cells count along the rows: grid 7 is row 1, column 2. With kPlayable
    // it becomes a weapon of 1, while grid 0, which the map does not name, becomes an enemy of 9.
    // Keys outside 0 to 24 are ignored, and an empty map gives enemies everywhere.
    auto* dm = data();
    dm->clearBoard();
    for (int grid = 0; grid < 25; ++grid) {
        auto it = cells.find(grid);
        if (it != cells.end()) {
            dm->addCardStruct(grid, it->second.first, it->second.second);
        } else {
            dm->addCardStruct(grid, CardType::ENEMY, 9);
        }
    }
    dm->setMoveNum(moves);
}

// Weapons down the middle column and two skill panels: moves are left, so no offer covers the board.
const std::map<int, std::pair<CardType, int>> kPlayable = {
    {2, {CardType::WEAPON, 1}},  {7, {CardType::WEAPON, 1}}, {12, {CardType::WEAPON, 1}},
    {17, {CardType::WEAPON, 1}}, {22, {CardType::WEAPON, 1}}, {6, {CardType::SKILL, 2}},
    {8, {CardType::SKILL, 1}},
};

// Null when the running scene is not a Game, since the cast is checked at run time.
Game* game(Stage& stage) {
    return dynamic_cast<Game*>(stage.scene());
}

// A board already in play: the scene deals it at once.
Game* resumeGame(Stage& stage, const std::map<int, std::pair<CardType, int>>& cells, int moves = 12) {
    // Board, moves and score go in before Game::scene() builds the scene, so it comes up with them
    // already in place. The 0.4 s lets it settle before a drive looks for its children.
    layBoard(cells, moves);
    data()->addScore(4830);
    stage.run(Game::scene());
    stage.advance(0.4f);
    return game(stage);
}

// Goes through the direct children and keeps the last one that is both a Modal and carries the
// tag, so a window later in child order wins over an earlier one. A null scene gives null, which
// lets a caller pass on the result of a failed cast.
Modal* newestWindow(engine::Node* scene, int tag = Game::TAG_WINDOW) {
    Modal* last = nullptr;
    if (scene == nullptr) {
        return nullptr;
    }
    for (auto* child : scene->getChildren()) {
        if (auto* modal = dynamic_cast<Modal*>(child); modal != nullptr && child->getTag() == tag) {
            last = modal;
        }
    }
    return last;
}

// Follows portrait, skill menu, first menu item, and gives null as soon as one of them is missing;
// `g` itself must not be null. Slots count from 0 and are added to the portrait tag, so slot 1 is
// looked up as TAG_PORTRAIT + 1. The tutorial uses it too, as a Tutorial is passed here as a Game.
engine::Node* skillButton(Game* g, int slot) {
    auto* portrait = g->getChildByTag(Skill::TAG_PORTRAIT + slot);
    auto* menu = portrait != nullptr ? portrait->getChildByTag(Skill::TAG_SKILL_MENU) : nullptr;
    return menu != nullptr && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr;
}

// A game with three members and the gauge at 300: every portrait offers its skill.
Game* gameWithSkills(Stage& stage) {
    // Units 3 and 5 get a level and join before the scene is built, so their portraits are there
    // from the start beside the member already in slot 0.
    data()->setUnitLv(3, 1);
    data()->setUnitLv(5, 1);
    data()->addUnit(3);
    data()->addUnit(5);
    auto* g = resumeGame(stage, kPlayable);
    // The gauge is filled when the scene is already up, so showSkillProgress() has to be called by
    // hand for the portraits to take in the new value.
    data()->addSkillGauge(300);
    Skill::showSkillProgress(g);
    stage.advance(0.2f);
    return g;
}

// The skill window's one button, "use".
void tapUseButton(Stage& stage, Modal* window) {
    // Taps the first Button among the layer's direct children and returns at once. Going on would
    // be unsafe, because the tap may close the window and change the list being walked. Without a
    // Button nothing is tapped.
    for (auto* child : window->getChildLayer()->getChildren()) {
        if (auto* button = dynamic_cast<engine::Button*>(child)) {
            stage.tapNode(button);
            return;
        }
    }
}

// Leaves the window open and the game as the stage's scene, so the cut-in drive can carry on from
// here by looking the window up again.
bool openSkillWindow(Stage& stage, std::string& why) {
    auto* g = gameWithSkills(stage);
    auto* button = skillButton(g, 0);
    if (button == nullptr) {
        return fail(why, "no skill button on the first portrait");
    }
    stage.tapNode(button);
    stage.advance(0.5f);
    return newestWindow(g) != nullptr || fail(why, "the skill window did not open");
}

// The board just after the skill of `unit` has run: its converted or boosted cells.
bool useSkill(Stage& stage, std::string& why, int unit) {
    // Unit 0 is taken to be in slot 0 already, so it needs no set-up. Any other unit is given
    // level 1 and added, which puts it in the next slot: for unit 4 the button is sought on slot
    // 1.
    int slot = 0;
    if (unit != 0) {
        data()->setUnitLv(unit, 1);
        data()->addUnit(unit);
        slot = 1;
    }
    auto* g = resumeGame(stage, kPlayable);
    data()->addSkillGauge(300);
    Skill::showSkillProgress(g);
    stage.advance(0.2f);
    auto* button = skillButton(g, slot);
    if (button == nullptr) {
        return fail(why, "no skill button for unit " + std::to_string(unit));
    }
    stage.tapNode(button);
    stage.advance(0.5f);
    auto* window = newestWindow(g);
    if (window == nullptr) {
        return fail(why, "no skill window");
    }
    tapUseButton(stage, window);
    // Long enough to run past the cut-in, which the puzzle-skill-cut-in screen catches 0.7 s after
    // the same tap, so that the board is seen again with its changed cells.
    stage.advance(2.2f);
    return true;
}

// A stuck board with `used` continues behind: the scene makes its offer as it sets up.
Game* stuckGame(Stage& stage, int used, int diamonds) {
    // Both values must be set before the game is resumed, because the offer is made during the
    // scene's set-up. The empty map lays 25 enemies and no weapon. With `used` at 0 the offer
    // includes the video; with 1 it is diamonds only.
    data()->setContinueNum(used);
    data()->setDiamond(diamonds);
    return resumeGame(stage, {}, 30);
}

// Reaches the result the way a player does: a stuck board opens the continue offer, and giving up
// there brings the result window.
bool showResult(Stage& stage, std::string& why, int score, int best, int gamesBefore) {
    auto* dm = data();
    // The score to beat is entered as an earlier game, added and then cleared away, before this
    // game's board is laid. With 90000 here, a later 300 is a result below the best. Zero skips
    // the step, for a first game or after veteran(), which has entered a score of its own.
    if (best > 0) {
        dm->addScore(best);
        dm->clearBoard();
    }
    layBoard({}, 30);
    stage.run(Game::scene());
    stage.advance(0.4f);
    auto* g = game(stage);
    dm->addScore(score - 4830 > 0 ? score : score);
    // Set after the scene is up but before the offer is declined, so the result window opens with
    // this count. It replaces what was there before, including the 99999 that veteran() sets.
    dm->setPlayNum(gamesBefore);
    auto* offer = ContinueOffer::getOpenWindow(g);
    if (offer == nullptr) {
        return fail(why, "no continue offer on a stuck board");
    }
    stage.tapNode(ResultButton::find(offer->getChildLayer(), ContinueOffer::GIVE_UP_BUTTON));
    stage.advance(0.6f);
    return newestWindow(g) != nullptr || fail(why, "no result window");
}

// The mission chain with `done` finished and `received` claimed.
bool missionWindow(Stage& stage, std::string& why, int done, int received) {
    // Equal counts mean a mission still under way, as with 2 and 2. One more done than received,
    // as with 3 and 2, leaves a finished mission waiting to be claimed. The counts change after
    // the scene is built, so the banner and the window are both asked for explicitly.
    auto* g = resumeGame(stage, kPlayable);
    data()->setMissionProgress(done);
    data()->setMissionReceived(received);
    MissionDisplay::showProgress(g);
    MissionDisplay::showWindow(g);
    stage.advance(0.5f);
    return newestWindow(g) != nullptr || fail(why, "no mission window");
}

// --- the tutorial -----------------------------------------------------------

// The scripted drags: the state that asks for one, and its cells.
const std::map<int, std::pair<int, int>> kTutorialDrags = {
    {5, {4, 1}}, {7, {1, 0}}, {9, {2, 1}}, {10, {1, 0}}, {13, {0, 1}}, {15, {1, 2}}, {17, {5, 4}}, {18, {1, 4}},
};

// Plays the script as a first-time player does until its state reaches `target`.
bool playTutorialTo(Stage& stage, std::string& why, int target) {
    // Each pass reads the state, makes the one move that state waits for, and checks that the
    // state has changed. The loop stops once the state is at or beyond `target`, so a state that
    // passes by itself does no harm. For target 0 no move is made and only the final wait runs.
    auto* dm = data();
    dm->setTutorialState(0);
    auto* tutorial = Tutorial::scene();
    stage.run(tutorial);
    const Vec2 c = stage.centre();
    // The spot, relative to the screen centre, that the plain message steps are dismissed by.
    // These taps go by position and not by node, so moving that button in the layout means
    // changing this offset.
    const Vec2 ok(c.x - 120, c.y - 210);
    while (dm->getTutorialState() < target) {
        const int state = dm->getTutorialState();
        if (state == 0) {
            stage.advance(0.3f);
            stage.tap(Vec2(c.x - 260, c.y - 470));
            stage.advance(0.3f);
        } else if (state == 1) {
            stage.tap(Vec2(c.x, c.y - 150));
        } else if (auto drag = kTutorialDrags.find(state); drag != kTutorialDrags.end()) {
            // The cards must be at rest before the drag and have time to finish their move after
            // it. In state 5 the finger goes from the position of cell 4 to that of cell 1.
            stage.advance(0.6f);
            stage.drag({tutorial->getCardPosition(drag->second.first),
                        tutorial->getCardPosition(drag->second.second)});
            stage.advance(1.0f);
        } else if (state == 21) {
            // This step takes two taps: the skill button on the first portrait, then, once its
            // window is open, the button inside it, which is hit by position. The 2 s let the
            // skill play out before the state is read again.
            stage.tapNode(skillButton(tutorial, 0));
            stage.advance(0.3f);
            stage.tap(Vec2(c.x, c.y - 140));
            stage.advance(2.0f);
        } else {
            // Message steps. State 4 waits longer because the cards are still being dealt, and a
            // tap before the message is up would leave the state where it was.
            stage.advance(state == 4 ? 2.5f : 0.8f);
            stage.tap(ok);
            stage.advance(0.3f);
        }
        // Without this check a missed tap or drag would repeat the same pass for ever; instead the
        // drive fails and names the state it is stuck in.
        if (dm->getTutorialState() == state) {
            return fail(why, "the tutorial did not leave state " + std::to_string(state));
        }
    }
    // The deal of state 4, then the window's pop-in.
    stage.advance(target == 4 ? 2.5f : 0.8f);
    return true;
}

// --- the unit scene ---------------------------------------------------------

Unit* unitScene(Stage& stage) {
    // The half second lets the scene finish its entrance before a drive taps in it. The result is
    // null if the running scene is not a Unit.
    stage.run(Unit::scene());
    stage.advance(0.5f);
    return dynamic_cast<Unit*>(stage.scene());
}

bool openGacha(Stage& stage, std::string& why, int diamonds, int owned) {
    // Units are marked as owned from number 2 upward: 4 gives units 2 to 5 and leaves one to draw,
    // 5 gives units 2 to 6 and leaves none. Diamonds and units are set before the scene is built,
    // so that the window opens on the right offer.
    data()->setDiamond(diamonds);
    for (int u = 2; u < 2 + owned; ++u) {
        data()->setUnitLv(u, 1);
    }
    auto* unit = unitScene(stage);
    unit->showGachaWindow();
    stage.advance(0.5f);
    return unit->getWindow() != nullptr || fail(why, "no gacha window");
}

// Every unit unlocked (unit 1 by its five videos) and the roster scrolled so card `card`
// stands wholly in view, centred where the list lets it.
bool rosterCard(Stage& stage, std::string& why, int card) {
    setVideoCount(Unit::UNLOCK_VIDEOS);
    for (int u = 0; u < DataManager::UNIT_COUNT; ++u) {
        // Raises a locked unit to level 1 but keeps a higher level it already has.
        data()->setUnitLv(u, std::max(1, data()->getUnitLv(u)));
    }
    auto* unit = unitScene(stage);
    auto* roster = unit->getRoster();
    if (roster == nullptr) {
        return fail(why, "no roster");
    }
    // Card centres lie at 125 + 190 * card, and half the view is taken off to find the scroll
    // offset. With a view of 640 and a list of 1400, card 3 has its centre at 695, an offset of
    // 375 out of 760, so about 49 percent. Card 0 comes out negative and is held at 0. A list no
    // wider than its view has no range to divide by and stays at 0.
    const float view = roster->getContentSize().width;
    const float range = roster->getInnerContainerSize().width - view;
    const float left = 35 + 190 * card + 90 - view / 2;
    roster->jumpToPercentHorizontal(range > 0 ? std::clamp(left / range * 100, 0.0f, 100.0f) : 0.0f);
    stage.advance(0.2f);
    return true;
}

// A player of many months: every unit at 100, every mission claimed, and counters as long
// as they ever get (experience and scores of 20 digits).
void veteran() {
    // Only lays the data and runs no scene, so it must be called before the scene that is to show
    // it.
    auto* dm = data();
    setVideoCount(Unit::UNLOCK_VIDEOS);
    for (int u = 0; u < DataManager::UNIT_COUNT; ++u) {
        dm->setUnitLv(u, DataManager::UNIT_MAX_LV);
    }
    dm->addUnit(3);
    dm->addUnit(5);
    // The count comes from the tuning table, so the whole chain stays claimed when missions are
    // added or removed.
    const int missions = static_cast<int>(rules::tuning().missionTargets.size());
    dm->setMissionProgress(missions);
    dm->setMissionReceived(missions);
    // Given as text because 20 digits do not fit an ordinary integer: this number is above
    // 18446744073709551615, the largest unsigned 64-bit value. Clearing the board afterwards ends
    // that game, as showResult() does for its best score.
    dm->addScore(cpp_int("98765432109876543210"));
    dm->clearBoard();
    dm->setExp(cpp_int("12345678901234567890"));
    dm->setDiamond(99999);
    dm->setPlayNum(99999);
    // The largest value of a signed 32-bit int, and so the longest number these two counters can
    // show, at ten digits.
    dm->setMaxKillHp(2147483647);
    dm->setMaxAtk(2147483647);
    dm->setTotalUseSkillNum(99999999);
}

// Used to get from a menu to its first item. Null goes in and comes out again, so the result of a
// lookup by name or tag can be passed straight in.
engine::Node* firstChild(engine::Node* node) {
    return node != nullptr && !node->getChildren().empty() ? node->getChildren().front() : nullptr;
}

// --- the setting scene ------------------------------------------------------

Setting* settingScene(Stage& stage) {
    stage.run(Setting::scene());
    stage.advance(0.3f);
    return dynamic_cast<Setting*>(stage.scene());
}

// Presses the button through the scene's own handler, by index and not by position: 0 is the unit
// scene's question, 2 the status, 6 the language and 10 the mission list. The wait covers the
// window's opening.
bool settingWindow(Stage& stage, std::string& why, int index) {
    auto* setting = settingScene(stage);
    setting->tapBtn(index);
    stage.advance(0.6f);
    return true;
}

// Null when no help layer was added to the setting scene, which the caller has to test for.
Help* openHelp(Stage& stage) {
    auto* setting = settingScene(stage);
    setting->tapBtn(8);
    stage.advance(0.3f);
    return dynamic_cast<Help*>(setting->getChildByTag(Setting::TAG_HELP));
}

// --- the shop ---------------------------------------------------------------

enum class Bonus { Login, NoNetwork, ClockMismatch, Free, FreeWait };

// The shop over the setting scene, as its button opens it; the login bonus waits
// (in real time, as the game does) for the loopback time service's answer.
bool openShop(Stage& stage, std::string& why, Bonus bonus) {
    // These three cases need today's login bonus still unclaimed. The two free ones mark it as
    // received first, so that the shop moves on to the free bonus.
    const bool login = bonus == Bonus::Login || bonus == Bonus::NoNetwork || bonus == Bonus::ClockMismatch;
    if (!login) {
        data()->receiveLoginBonus();
    }
    if (bonus == Bonus::FreeWait) {
        // Starts the wait and then moves the stage's clock on by 61 s, so the countdown is seen
        // part of the way through and not at its very start.
        data()->startMovieDiamondWaitTime();
        stage.clock().advance(61);
    }
    // Declared outside the branch so that it lives until the function returns. Inside the branch
    // it would be gone before the shop sent its question.
    std::unique_ptr<TimeAnswer> server;
    if (bonus == Bonus::Login || bonus == Bonus::ClockMismatch) {
        const double now = stage.clock().get();
        // The service answers with the stage's own time, or 1000 s later for the mismatch: with
        // the clock at 5000 it says 5000 or 6000.
        server = std::make_unique<TimeAnswer>(bonus == Bonus::Login ? now : now + 1000);
        DeviceTimeChecker::getInstance()->setServiceUrl(server->url());
    } else {
        // The free cases get this address as well as the no-network one, so opening the shop for
        // them does not go to the configured service.
        DeviceTimeChecker::getInstance()->setServiceUrl(TimeAnswer::closedUrl());
    }
    auto* setting = settingScene(stage);
    setting->tapBtn(1);
    auto* shop = dynamic_cast<Shop*>(setting->getChildByTag(Setting::TAG_SHOP));
    if (shop == nullptr) {
        return fail(why, "no shop");
    }
    // Measured on the steady clock, as the answer arrives in real time however far the stage's
    // time is moved. Each turn draws one frame so the shop can take in the answer, then sleeps 2
    // ms to let it arrive. After 10 s the drive gives up instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shop->isChecking() && std::chrono::steady_clock::now() < deadline) {
        stage.advance(Stage::kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Put back before the result is tested, so a check that timed out leaves the configured
    // address in place as well.
    DeviceTimeChecker::getInstance()->setServiceUrl(build_config::kTimeServiceUrl);
    if (shop->isChecking()) {
        return fail(why, "no answer from the time check");
    }
    stage.advance(0.6f);
    return true;
}

// --- the header bar ---------------------------------------------------------

bool headerVideo(Stage& stage, std::string& why, bool coolDown) {
    // Opens the offer with the header's own button, found through the bar's background.
    auto* g = resumeGame(stage, kPlayable);
    auto* header = dynamic_cast<Header*>(g->getChildByTag(Header::TAG));
    if (header == nullptr) {
        return fail(why, "no header");
    }
    stage.tapNode(header->getChildByTag(Header::TAG_BACKGROUND)->getChildByTag(Header::TAG_BUTTON));
    stage.advance(0.4f);
    // For the cool-down the video is asked for and its panel taken away at once; the extra second
    // then shows the wait already running. The window must still be there at the end, in both
    // cases.
    if (coolDown) {
        stage.tapNode(header->getVideoButton());
        dropVideoPanel(g);
        stage.advance(1.0f);
    }
    return header->getChildByTag(Header::TAG_VIDEO_WINDOW) != nullptr || fail(why, "no video window");
}

// --- the list ---------------------------------------------------------------

std::vector<Screen> build() {
    // The order of the add() calls is the order of the catalogue. Drives are only stored here;
    // none of them runs until a caller picks its screen.
    std::vector<Screen> list;
    auto add = [&list](const char* id, const char* group, const char* what, Drive drive) {
        list.push_back(Screen{id, group, what, std::move(drive)});
    };

    // Runs no scene of its own: it only lets time pass, so it relies on the stage standing on the
    // splash to begin with.
    add("splash", "start", "the portrait before loading", [](Stage& stage, std::string&) {
        stage.advance(0.5f);
        return true;
    });
    add("loading", "start", "the loading scene", [](Stage& stage, std::string&) {
        // Entered, the loading scene hands over at once: show it as it is built.
        auto* scene = engine::Scene::create();
        scene->addChild(Loading::create());
        stage.run(scene);
        return true;
    });

    // Indexed by tutorial state, so the entry for state 3 has to stay although that state gets no
    // screen; without it the later ids would each be one state off. The 23 entries cover states 0
    // to 22, and a higher TUTORIAL_LAST_STATE needs more of them.
    static const char* const kTutorialIds[] = {
        "tutorial-00-draw",     "tutorial-01-unit",     "tutorial-02-message",  "tutorial-03-message",
        "tutorial-04-message",  "tutorial-05-drag",     "tutorial-06-message",  "tutorial-07-drag",
        "tutorial-08-message",  "tutorial-09-drag",     "tutorial-10-drag",     "tutorial-11-message",
        "tutorial-12-message",  "tutorial-13-drag",     "tutorial-14-message",  "tutorial-15-drag",
        "tutorial-16-message",  "tutorial-17-drag",     "tutorial-18-drag",     "tutorial-19-message",
        "tutorial-20-gauge",    "tutorial-21-skill",    "tutorial-22-message",
    };
    for (int state = 0; state <= DataManager::TUTORIAL_LAST_STATE; ++state) {
        if (state == 3) {
            continue; // moves on to 4 at once
        }
        // The state is captured by value because the drive runs long after the loop variable is
        // gone.
        add(kTutorialIds[state], "tutorial", "a step of the scripted first game",
            [state](Stage& stage, std::string& why) { return playTutorialTo(stage, why, state); });
    }

    add("puzzle-deal", "puzzle", "a fresh board dealt", [](Stage& stage, std::string&) {
        // No board is laid beforehand, unlike in the other puzzle screens, and the 2 s give the
        // scene time to deal its own.
        stage.run(Game::scene());
        stage.advance(2.0f);
        return true;
    });
    add("puzzle-rest", "puzzle", "the board at rest with a score", [](Stage& stage, std::string&) {
        resumeGame(stage, kPlayable);
        return true;
    });
    add("puzzle-hint", "puzzle", "the hint after three idle seconds", [](Stage& stage, std::string&) {
        resumeGame(stage, kPlayable);
        // Just past the three idle seconds after which the hint appears; a tap in between would
        // count as activity and put it off.
        stage.advance(3.3f);
        return true;
    });
    add("puzzle-skill-bar", "puzzle", "the skill gauge full enough for a skill", [](Stage& stage, std::string&) {
        gameWithSkills(stage);
        return true;
    });
    add("puzzle-skill-window", "puzzle", "the skill window of the first member", openSkillWindow);
    add("puzzle-skill-cut-in", "puzzle", "the cut-in of a skill", [](Stage& stage, std::string& why) {
        if (!openSkillWindow(stage, why)) {
            return false;
        }
        tapUseButton(stage, newestWindow(game(stage)));
        stage.advance(0.7f);
        return true;
    });
    // Indexed by unit number, so its length must match the bound of the loop below.
    static const char* const kSkillIds[] = {"puzzle-skill-0-done", "puzzle-skill-1-done", "puzzle-skill-2-done",
                                            "puzzle-skill-3-done", "puzzle-skill-4-done", "puzzle-skill-5-done",
                                            "puzzle-skill-6-done"};
    for (int unit = 0; unit < 7; ++unit) {
        add(kSkillIds[unit], "puzzle", "the board just after a unit's skill picked its cells",
            [unit](Stage& stage, std::string& why) { return useSkill(stage, why, unit); });
    }
    add("continue-video", "result", "the first continue offer, with the video", [](Stage& stage, std::string& why) {
        auto* g = stuckGame(stage, 0, 100);
        return ContinueOffer::getOpenWindow(g) != nullptr || fail(why, "no offer");
    });
    add("continue-diamonds", "result", "a later continue offer, diamonds only", [](Stage& stage, std::string& why) {
        auto* g = stuckGame(stage, 1, 100);
        return ContinueOffer::getOpenWindow(g) != nullptr || fail(why, "no offer");
    });
    add("result-highscore", "result", "the result of a first game: the high-score stamp",
        [](Stage& stage, std::string& why) { return showResult(stage, why, 12840, 0, 0); });
    add("result-plain", "result", "a result below the best score",
        [](Stage& stage, std::string& why) { return showResult(stage, why, 300, 90000, 0); });
    // Differs from result-plain only in the games played before, 3 instead of 0, which is what
    // brings the review button.
    add("result-review", "result", "the result of a later game, with the review button",
        [](Stage& stage, std::string& why) { return showResult(stage, why, 300, 90000, 3); });
    add("mission-banner", "mission", "the mission banner above the board", [](Stage& stage, std::string&) {
        auto* g = resumeGame(stage, kPlayable);
        // Set after the board is up, so showProgress() is needed to make the banner appear.
        data()->setMissionProgress(2);
        data()->setMissionReceived(2);
        MissionDisplay::showProgress(g);
        return true;
    });
    add("mission-window", "mission", "a mission under way, with the close button",
        [](Stage& stage, std::string& why) { return missionWindow(stage, why, 2, 2); });
    add("mission-complete", "mission", "a finished mission to claim, no close button",
        [](Stage& stage, std::string& why) { return missionWindow(stage, why, 3, 2); });
    add("header-video-offer", "header", "the skill-point video offer",
        [](Stage& stage, std::string& why) { return headerVideo(stage, why, false); });
    add("header-video-wait", "header", "the skill-point video cool-down",
        [](Stage& stage, std::string& why) { return headerVideo(stage, why, true); });

    add("unit-roster", "unit", "the unit scene, first roster page", [](Stage& stage, std::string&) {
        data()->setExp(5000);
        unitScene(stage);
        return true;
    });
    add("unit-roster-end", "unit", "the roster scrolled to its end", [](Stage& stage, std::string& why) {
        for (int u = 2; u <= 6; ++u) {
            data()->setUnitLv(u, 1);
        }
        auto* unit = unitScene(stage);
        auto* arrow = unit->getChildByTag(Unit::TAG_RIGHT_ARROW);
        if (arrow == nullptr) {
            return fail(why, "no right arrow");
        }
        stage.tapNode(firstChild(arrow));
        stage.advance(0.6f);
        return true;
    });
    add("unit-level-up", "unit", "a unit just levelled up", [](Stage& stage, std::string& why) {
        data()->setExp(100000);
        auto* unit = unitScene(stage);
        auto* button = unit->getRoster()->getChildByTag(Unit::TAG_LVUP_BTN);
        if (button == nullptr) {
            return fail(why, "no level-up button");
        }
        stage.tapNode(button);
        stage.advance(0.3f);
        return true;
    });
    static const char* const kCardIds[] = {"unit-card-0", "unit-card-1", "unit-card-2", "unit-card-3",
                                           "unit-card-4", "unit-card-5", "unit-card-6"};
    // kCardIds holds seven ids, one for each card, so a larger UNIT_COUNT needs more entries
    // there.
    for (int card = 0; card < DataManager::UNIT_COUNT; ++card) {
        add(kCardIds[card], "unit", "every unit unlocked, the roster scrolled to one card",
            [card](Stage& stage, std::string& why) { return rosterCard(stage, why, card); });
    }
    add("unit-gacha-swing", "unit", "the gacha box at the height of its wiggle", [](Stage& stage, std::string&) {
        // This call already takes 0.5 s, which together with the 3.25 s below makes the 3.75 s
        // named in the comment.
        unitScene(stage);
        // The box waits 3 s, then swings: tallest while tilted toward its price at 3.75 s.
        stage.advance(3.25f);
        return true;
    });
    add("veteran-unit", "veteran", "a veteran's unit scene: every unit at 100, 20-digit experience",
        [](Stage& stage, std::string&) {
            veteran();
            unitScene(stage);
            return true;
        });
    add("veteran-puzzle", "veteran", "a veteran's board", [](Stage& stage, std::string&) {
        veteran();
        // veteran() has ended its own game by clearing the board, and layBoard() clears it again,
        // so the score of the game in play is added after both.
        layBoard(kPlayable, 99999);
        data()->addScore(cpp_int("98765432109876543210"));
        stage.run(Game::scene());
        stage.advance(0.4f);
        return true;
    });
    add("veteran-status", "veteran", "a veteran's status window", [](Stage& stage, std::string& why) {
        veteran();
        return settingWindow(stage, why, 2);
    });
    add("veteran-result", "veteran", "a veteran's result",
        [](Stage& stage, std::string& why) {
            veteran();
            return showResult(stage, why, 300, 0, 3);
        });
    add("unit-members", "unit", "three members in the slots", [](Stage& stage, std::string&) {
        // Two join here; the third is the member already in the first slot.
        for (int u : {2, 3}) {
            data()->setUnitLv(u, 1);
            data()->addUnit(u);
        }
        unitScene(stage);
        return true;
    });
    add("unit-gacha-offer", "unit", "the gacha window with enough diamonds",
        [](Stage& stage, std::string& why) { return openGacha(stage, why, 150, 0); });
    add("unit-gacha-short", "unit", "the gacha refused: too few diamonds", [](Stage& stage, std::string& why) {
        if (!openGacha(stage, why, 99, 0)) {
            return false;
        }
        // openGacha() has succeeded by now, so the scene is a Unit and its window is open.
        auto* unit = dynamic_cast<Unit*>(stage.scene());
        stage.tapNode(firstChild(unit->getWindow()->getChildLayer()->getChildByName("yesMenu")));
        stage.advance(0.1f);
        return true;
    });
    add("unit-gacha-draw", "unit", "a unit drawn from the gacha", [](Stage& stage, std::string& why) {
        if (!openGacha(stage, why, 150, 0)) {
            return false;
        }
        auto* unit = dynamic_cast<Unit*>(stage.scene());
        stage.tapNode(firstChild(unit->getWindow()->getChildLayer()->getChildByName("yesMenu")));
        stage.advance(0.6f);
        return true;
    });
    add("unit-gacha-last", "unit", "the last unit drawn: the gacha complete", [](Stage& stage, std::string& why) {
        // Four of the five units the gacha can give are owned, so this draw brings the last one.
        if (!openGacha(stage, why, 150, 4)) {
            return false;
        }
        auto* unit = dynamic_cast<Unit*>(stage.scene());
        stage.tapNode(firstChild(unit->getWindow()->getChildLayer()->getChildByName("yesMenu")));
        stage.advance(0.6f);
        return true;
    });
    add("unit-gacha-empty", "unit", "nothing left to draw", [](Stage& stage, std::string& why) {
        // Plenty of diamonds, so the only reason for the refusal is that all five units are owned.
        return openGacha(stage, why, 500, 5);
    });
    add("unit-video-gauge", "unit", "the video-unlock gauge part filled", [](Stage& stage, std::string&) {
        setVideoCount(3);
        unitScene(stage);
        return true;
    });
    add("unit-video-wait", "unit", "the video-unlock gauge counting down", [](Stage& stage, std::string& why) {
        auto* unit = unitScene(stage);
        if (unit->getGauge().lock == nullptr) {
            return fail(why, "no lock button");
        }
        // Asks for the video directly, then removes its panel, so that only the gauge's countdown
        // remains in view.
        unit->requestUnlockVideo();
        dropVideoPanel(unit);
        stage.advance(1.0f);
        return true;
    });
    add("unit-exp-offer", "unit", "the experience offer after two games", [](Stage& stage, std::string& why) {
        // Games played and their score are in place before the scene is built, since the offer
        // button is looked up as soon as it is up.
        data()->setMoviePlayNum(2);
        data()->addScore(20000);
        data()->clearBoard();
        auto* unit = unitScene(stage);
        auto* button = unit->getChildByTag(Unit::TAG_EXP_MOVIE_BTN);
        if (button == nullptr) {
            return fail(why, "no experience offer button");
        }
        stage.tapNode(button);
        stage.advance(0.5f);
        return unit->getWindow() != nullptr || fail(why, "no experience window");
    });
    add("unit-unlock-notice", "unit", "unit 1 unlocked by the fifth video", [](Stage& stage, std::string&) {
        // One short of the fifth video. The callback comes only after the scene is running, so the
        // unlock happens in front of it and its notice is shown.
        setVideoCount(4);
        unitScene(stage);
        Nuvmanager::getInstance()->JavaCallBack(5);
        stage.advance(1.0f);
        return true;
    });

    add("setting", "setting", "the setting scene", [](Stage& stage, std::string&) {
        settingScene(stage);
        return true;
    });
    add("setting-unit-window", "setting", "the unit scene asks before a new board",
        [](Stage& stage, std::string& why) { return settingWindow(stage, why, 0); });
    add("setting-mission-list", "setting", "the list of missions done", [](Stage& stage, std::string& why) {
        data()->setMissionProgress(7);
        return settingWindow(stage, why, 10);
    });
    add("setting-recommend", "setting", "the recommendation picture", [](Stage& stage, std::string& why) {
        auto* setting = settingScene(stage);
        stage.tapNode(setting->getChildByTag(Setting::TAG_RECOMMEND));
        stage.advance(0.6f);
        return true;
    });
    add("status", "setting", "the status window", [](Stage& stage, std::string& why) {
        return settingWindow(stage, why, 2);
    });
    add("language", "setting", "the language window", [](Stage& stage, std::string& why) {
        return settingWindow(stage, why, 6);
    });
    for (const char* prefix : {Help::PUZZLE_PREFIX, Help::UNIT_PREFIX}) {
        // Compared as strings, because comparing the two char pointers would compare addresses and
        // not text.
        const bool units = std::string(prefix) == Help::UNIT_PREFIX;
        for (int page = 0; page < Help::pageCount(prefix); ++page) {
            // Being static, it also keeps the characters behind c_str() alive after this function
            // returns. In a vector, growth could move a short id that is stored inside its string
            // object.
            static std::deque<std::string> ids; // keeps the ids in place as it grows
            // Pages below 10 get a leading zero, so the ids sort in page order: page 3 is
            // help-puzzle-03 and page 12 is help-puzzle-12.
            ids.push_back(std::string(units ? "help-unit-" : "help-puzzle-") + (page < 10 ? "0" : "") +
                          std::to_string(page));
            add(ids.back().c_str(), "help", units ? "a page of the unit help" : "a page of the puzzle help",
                [units, page](Stage& stage, std::string& why) {
                    auto* help = openHelp(stage);
                    if (help == nullptr) {
                        return fail(why, "no help layer");
                    }
                    if (units) {
                        // The help opens on the puzzle pages. The tab is switched before the page
                        // view is fetched below, so that the index applies to the unit pages.
                        stage.tapNode(firstChild(help->getChildByTag(Help::TAB_MENU_TAG)));
                        stage.advance(0.2f);
                    }
                    if (auto* pages = help->getPageView()) {
                        pages->setCurrentPageIndex(page);
                    }
                    // The page was set by code and not by a swipe, so the arrows are brought into
                    // line with it by hand.
                    help->arrowVisible();
                    stage.advance(0.4f);
                    return true;
                });
        }
    }

    add("shop-login", "shop", "the login bonus: single or double (with a video)",
        [](Stage& stage, std::string& why) { return openShop(stage, why, Bonus::Login); });
    add("shop-no-network", "shop", "the login bonus refused: no network",
        [](Stage& stage, std::string& why) { return openShop(stage, why, Bonus::NoNetwork); });
    add("shop-clock-mismatch", "shop", "the login bonus refused: the device clock is off",
        [](Stage& stage, std::string& why) { return openShop(stage, why, Bonus::ClockMismatch); });
    add("shop-free", "shop", "the free bonus ready",
        [](Stage& stage, std::string& why) { return openShop(stage, why, Bonus::Free); });
    add("shop-free-wait", "shop", "the free bonus counting down",
        [](Stage& stage, std::string& why) { return openShop(stage, why, Bonus::FreeWait); });

    add("stand-in-video", "platform", "the desktop's stand-in rewarded video", [](Stage& stage, std::string&) {
        resumeGame(stage, kPlayable);
        // Here the panel is the screen asked for, so it is left standing and not dropped as in the
        // other video drives.
        Nuvmanager::getInstance()->NuvManagerCallJni("30SP");
        stage.advance(1.0f);
        return true;
    });
    add("stand-in-quit", "platform", "the desktop's quit dialog", [](Stage& stage, std::string&) {
        resumeGame(stage, kPlayable);
        Nuvmanager::getInstance()->NuvManagerCallJni("quit");
        stage.advance(0.3f);
        return true;
    });
    return list;
}

} // namespace

// Built on the first call and kept unchanged until the program ends, so references and pointers
// into it stay valid.
const std::vector<Screen>& catalogue() {
    static const std::vector<Screen> list = build();
    return list;
}

// Needs an exact match and returns the first one, so with two equal ids the later would never be
// found. An unknown id gives null. The pointer belongs to the catalogue and must not be deleted.
const Screen* findScreen(const std::string& id) {
    for (const Screen& screen : catalogue()) {
        if (id == screen.id) {
            return &screen;
        }
    }
    return nullptr;
}

} // namespace screens
