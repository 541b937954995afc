/*
 * Drives the puzzle scene with simulated drags, taps and key releases and checks what it shows
 * against the state held in dm. A test lays a board, acts, moves the clock with advance or
 * director()->step, then compares panels, labels, sounds and the input lock with what it expects.
 * The state changes as soon as a drag is accepted, while the screen catches up over slides of 0.1
 * s, so many checks depend on how far the clock has run. Tests that play several boards reset the
 * Director between them, and the back key tests also record the commands sent to the activity.
 */
#include "support/BoardTest.h"

#include "engine/core/EventDispatcher.h"
#include "engine/media/Label.h"
#include "engine/media/widgets/Menu.h"
#include "platform/Nuvmanager.h"
#include "puzzle/ContinueOffer.h"
#include "puzzle/MissionDisplay.h"
#include "puzzle/ResultButton.h"
#include "puzzle/ResultWindow.h"
#include "state/BigInt.h"
#include "ui/Modal.h"

#include <gtest/gtest.h>

namespace {

using boardtest::BoardTest;
using boardtest::enemiesWith;
using boardtest::middleColumnWeapons;

class GameTest : public BoardTest {};

TEST_F(GameTest, FiveByFiveHoneycombGeometry) {
    startGame(middleColumnWeapons());
    EXPECT_FLOAT_EQ(game->getCardScale(), 0.7f);
    const engine::Vec2 centre(game->getCenterX(), game->getCenterY());
    // Offsets are taken from the scene centre with y pointing up. Cells are numbered row by row
    // from the top left, five to a row, so cell 23 is row 4, column 3: dx is 112 and dy is 100 - 2
    // x 125.1 - 62.55 = -212.75.
    struct Case {
        int grid;
        float dx, dy;
    };
    // Columns 112 apart, rows 125.1 apart, odd columns 62.55 lower.
    for (const Case& c : {Case{0, -224, 350.2f}, Case{1, -112, 287.65f}, Case{12, 0, 100},
                          Case{23, 112, -212.75f}, Case{24, 224, -150.2f}}) {
        EXPECT_TRUE(game->getCardPosition(c.grid).fuzzyEquals(centre + engine::Vec2(c.dx, c.dy), 0.01f))
            << "cell " << c.grid;
    }
    const auto box = card(12)->getBoundingBox();
    // At scale 0.7 these sizes belong to an unscaled panel of 140 by 173: 140 x 0.7 = 98 and 173 x
    // 0.7 = 121.1.
    EXPECT_NEAR(box.size.width, 98.0f, 0.01f);
    EXPECT_NEAR(box.size.height, 121.1f, 0.01f);
}

TEST_F(GameTest, FreshGameDealsPanelsFiftyMillisecondsApartBehindTheLock) {
    // Move number 0 makes the scene deal its panels one by one; the next test lays the same board
    // with 4 and gets all 25 within one frame.
    layBoard(middleColumnWeapons(), 0);
    game = Game::scene();
    runScene(game);
    // Each check sits 25 ms away from the nearest deal, so steps of 5 ms leave room for rounding
    // in t.
    const float dt = 0.005f;
    float t = 0.0f;
    for (int k = 0; k < 25; ++k) {
        // Halfway between two deals: k panels out, input still locked.
        while (t < 0.05f * k + 0.025f) {
            director()->step(dt);
            t += dt;
        }
        EXPECT_EQ(cards().size(), static_cast<std::size_t>(k)) << "at " << t << " s";
        EXPECT_TRUE(locked());
    }
    // Panel k appears at 0.05 x k s, so the last one comes at 1.25 s and the lock goes with it.
    // The extra 10 ms absorb the step size.
    while (t < 1.25f + 0.01f) {
        director()->step(dt);
        t += dt;
    }
    EXPECT_EQ(cards().size(), 25u);
    EXPECT_FALSE(locked());
    advance(0.2f);
    expectBoardMatchesState();
}

TEST_F(GameTest, ResumedGameDealsAtOnce) {
    layBoard(middleColumnWeapons(), 4);
    game = Game::scene();
    runScene(game);
    director()->step(kFrame);
    EXPECT_EQ(cards().size(), 25u);
    EXPECT_FALSE(locked());
    // The label shows the move number the board was laid with, so a resumed game does not start
    // counting afresh.
    auto* moves = dynamic_cast<engine::Label*>(game->getChildByTag(Game::TAG_MOVES));
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->getString(), "4");
}

// A legal drag: k panels slide 0.1 s apart, then the spawn; input is locked
// for (k + 1) x 0.1 s.
struct TurnCase {
    int source;
    int target;
    std::vector<int> emptied; // the empty cell after the merge and after each slide
};

// The parameters drag along the middle column, where the panels behind the source follow it in the
// direction of the drag.
class TurnTest : public BoardTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTest, SlidesThenSpawnsOnTime) {
    const TurnCase& c = GetParam();
    startGame(middleColumnWeapons());
    drag({at(c.source), at(c.target)});

    EXPECT_TRUE(locked());
    // startGame leaves the move number at 1, so 2 means that this one drag was counted, before any
    // panel has slid.
    EXPECT_EQ(dm->getMoveNum(), 2);
    EXPECT_EQ(dm->getCardStruct(c.target).lv, 2) << "merged in the state at once";

    // A negative gridNo marks an empty record. The result -1 means that the board is full.
    auto emptyCell = [&]() {
        for (int grid = 0; grid < 25; ++grid) {
            if (dm->getCardStruct(grid).gridNo < 0) {
                return grid;
            }
        }
        return -1;
    };
    // When the empty cell moved on, and when the board was full again.
    std::vector<int> seenCells{emptyCell()};
    // Both lists begin with the situation right after the drag, so entry i of one belongs to entry
    // i of the other.
    std::vector<float> seenTimes{0.0f};
    float unlockedAt = -1.0f;
    float t = 0.0f;
    while (t < 1.0f) {
        director()->step(kFrame);
        t += kFrame;
        const int empty = emptyCell();
        // Only changes are recorded. For 12 onto 7 the list becomes 12, 17, 22, -1 at about 0,
        // 0.1, 0.2 and 0.3 s: the panel in 17 slides into 12, the one in 22 into 17, and the spawn
        // fills 22.
        if (empty != seenCells.back()) {
            seenCells.push_back(empty);
            seenTimes.push_back(t);
        }
        // The negative start value lets only the first unlocked frame be stored.
        if (unlockedAt < 0 && !locked()) {
            unlockedAt = t;
        }
    }
    std::vector<int> expected = c.emptied;
    expected.push_back(-1);
    // A wrong order ends the test here, because the times checked below would then belong to other
    // steps.
    ASSERT_EQ(seenCells, expected);
    for (std::size_t i = 1; i < seenTimes.size(); ++i) {
        // The state is sampled once per frame, so a change can be noticed up to one frame late.
        EXPECT_NEAR(seenTimes[i], 0.1f * static_cast<float>(i), kFrame + 1e-4f) << "step " << i;
    }
    // The first entry of emptied is the merge and the rest are slides: three entries give k = 2
    // and a lock of 0.3 s.
    const float k = static_cast<float>(c.emptied.size() - 1);
    EXPECT_NEAR(unlockedAt, (k + 1) * 0.1f, kFrame + 1e-4f);
    expectBoardMatchesState();
    EXPECT_EQ(card(c.target)->getType(), CardType::WEAPON);
    EXPECT_EQ(countSound("se/panel_up.mp3"), 1u);
    auto* moves = dynamic_cast<engine::Label*>(game->getChildByTag(Game::TAG_MOVES));
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->getString(), "2");
}

INSTANTIATE_TEST_SUITE_P(Drags, TurnTest,
                         ::testing::Values(TurnCase{12, 7, {12, 17, 22}}, // two panels follow
                                           TurnCase{17, 12, {17, 22}},    // one follows
                                           TurnCase{2, 7, {2}}));         // nothing behind: spawn only

TEST_F(GameTest, RefusedDragBouncesAndChangesNothing) {
    startGame(middleColumnWeapons());
    const auto before = dm->getBoard();
    drag({at(12), at(11)}); // a weapon of level 1 onto a strong enemy

    EXPECT_FALSE(locked());
    EXPECT_TRUE(dm->getLockGrid()) << "this touch can do nothing more";
    advance(0.1f);
    // At 0.1 s the bouncing panel is over the cell that refused it. By 0.25 s it must be home
    // again, or the final comparison with the state fails.
    EXPECT_TRUE(card(12)->getPosition().fuzzyEquals(at(11), 0.5f));
    advance(0.15f);
    EXPECT_EQ(dm->getBoard(), before);
    EXPECT_EQ(dm->getMoveNum(), 1);
    EXPECT_EQ(countSound("se/panel_no.mp3"), 1u);
    EXPECT_TRUE(game->isScheduled("checkMove")) << "a refusal does not cancel the hint";
    expectBoardMatchesState();
}

TEST_F(GameTest, DragOverSeveralNeighboursActsOnTheFirst) {
    struct Case {
        std::vector<int> path;
        // The expected move number: 1 is what startGame leaves, so 2 stands for one accepted move.
        int moves;
        std::vector<CardStruct> changed; // records expected right after the drag
    };
    const std::vector<Case> cases = {
        // Refused at the enemy in 11; the weapon in 7 behind it is never tried.
        {{12, 11, 7}, 1, {{CardType::WEAPON, 1, 12}, {CardType::WEAPON, 1, 7}}},
        // Merged into 7; passing on over 6 and 8 does nothing more.
        {{12, 7, 6, 8}, 2, {{CardType::WEAPON, 2, 7}}},
        // Cell 3 does not touch 12: passing over it leaves the drag open for 7.
        {{12, 3, 7}, 2, {{CardType::WEAPON, 2, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        startGame(middleColumnWeapons());
        std::vector<engine::Vec2> points;
        for (int grid : c.path) {
            points.push_back(at(grid));
        }
        // All points belong to one touch, so the whole path has a single chance to act.
        drag(points);
        EXPECT_EQ(dm->getMoveNum(), c.moves);
        for (const auto& record : c.changed) {
            EXPECT_EQ(dm->getCardStruct(record.gridNo), record);
        }
        // The longest turn here, 12 into 7, takes 0.3 s for two slides and the spawn, so the board
        // is at rest when it is compared.
        advance(0.6f);
        expectBoardMatchesState();
        // Drops this case's scene before startGame builds the next one; game must not be used in
        // between.
        engine::Director::resetInstance();
    }
}

TEST_F(GameTest, HintBlinksAfterThreeIdleSecondsAndAMoveCancelsIt) {
    startGame(middleColumnWeapons()); // 0.15 s in
    // 0.15 + 2.75 = 2.9 s is just short of the 3 s delay, and the next 0.2 s carries the clock
    // past it to 3.1 s.
    advance(2.75f);
    EXPECT_TRUE(blinking().empty());
    advance(0.2f);
    // Each weapon can merge with one directly above or below it, so the whole middle column blinks
    // and no enemy does.
    EXPECT_EQ(blinking(), (std::vector<int>{2, 7, 12, 17, 22}));

    drag({at(12), at(7)});
    EXPECT_TRUE(blinking().empty()) << "a move stops the blinking";
    for (auto* c : cards()) {
        // Cell 7 is left out because it has just taken the merge. The other panels must be back at
        // their base scale.
        if (c->getGridNo() != 7) {
            EXPECT_FLOAT_EQ(c->getScale(), c->getBaseScale());
        }
    }
    // The turn ends after 0.3 s and re-arms the hint for 3 s after that.
    advance(3.2f);
    EXPECT_TRUE(blinking().empty());
    advance(0.2f);
    EXPECT_FALSE(blinking().empty());
}

TEST_F(GameTest, MoveBeforeTheHintCancelsTheTimer) {
    startGame(middleColumnWeapons());
    advance(2.0f);
    drag({at(12), at(7)});
    EXPECT_FALSE(game->isScheduled("checkMove"));
    // 2.15 s before the drag and 1.2 s after it make 3.35 s. A timer started again at the end of
    // the turn has run only about 0.9 s by then, so any blinking here would come from the first
    // one.
    advance(1.2f); // past the first timer's 3 s
    EXPECT_TRUE(blinking().empty());
}

TEST_F(GameTest, NoMoveLeftReachesTheContinueOfferAtOnce) {
    // Right after the deal.
    startGame(enemiesWith({}));
    // Enemies cannot begin a drag, so a board of nothing else has no move, and the offer must
    // already be there after the set-up.
    EXPECT_NE(ContinueOffer::getOpenWindow(game), nullptr);
    EXPECT_FALSE(game->isScheduled("checkMove"));
    engine::Director::resetInstance();

    // After the last possible merge: whatever spawns in 20, nothing can move.
    startGame(enemiesWith({{0, {CardType::WEAPON, 1}}, {5, {CardType::WEAPON, 1}}}));
    EXPECT_TRUE(game->isScheduled("checkMove"));
    EXPECT_EQ(ContinueOffer::getOpenWindow(game), nullptr);
    // Cell 5 lies directly under 0. The panels in 10, 15 and 20 move up one cell each and the
    // spawn fills 20, which takes 4 x 0.1 = 0.4 s.
    drag({at(5), at(0)});
    advance(0.5f); // the spawn, well before the 3 s hint
    EXPECT_NE(ContinueOffer::getOpenWindow(game), nullptr);
    EXPECT_FALSE(game->isScheduled("checkMove"));
    EXPECT_FALSE(locked());
    expectBoardMatchesState();
}

TEST_F(GameTest, TapOutsideThePanelsStartsNothing) {
    startGame(middleColumnWeapons());
    const auto before = dm->getBoard();
    // The touch begins off the board and ends on a weapon. Where it begins decides, so no panel is
    // picked up, yet the tap effect still appears.
    drag({{300, 1000}, at(7)});
    EXPECT_NE(game->getChildByTag(Game::TAG_TAP_EFFECT), nullptr);
    drag({at(11), at(12)}); // enemies never begin a drag
    advance(0.3f);
    EXPECT_EQ(dm->getBoard(), before);
    // -1 means that no panel is being dragged.
    EXPECT_EQ(dm->getBeganGrid(), -1);
    EXPECT_EQ(game->getChildByTag(Game::TAG_TAP_EFFECT), nullptr) << "the tap effect removes itself";
}

TEST_F(GameTest, SetUpFadesToItsMusicOnlyWhenAnotherTrackIsCurrent) {
    for (const std::string current : {"bgm/unit.mp3", "bgm/main.mp3"}) {
        SCOPED_TRACE(current);
        AudioManager::getInstance()->playBGM(current, true);
        // Clearing the log after the track has started leaves only what the scene itself asks for.
        sounds->clear();
        startGame(middleColumnWeapons());
        EXPECT_EQ(game->getName(), "GameScene");
        // Leaves time for the fade before the log is read. If the right track was already playing,
        // the log must still be empty.
        advance(2.1f);
        const bool changed = current != "bgm/main.mp3";
        EXPECT_EQ(*sounds,
                  changed ? std::vector<std::string>{"music:bgm/main.mp3"} : std::vector<std::string>{});
        EXPECT_EQ(AudioManager::getInstance()->getCurrentPlayFileName(), "bgm/main.mp3");
        engine::Director::resetInstance();
    }
}

TEST_F(GameTest, CountersShowTheStateAfterTheTurn) {
    // A weapon of attack 100 defeats an enemy of 90 hit points: 30 points.
    startGame(enemiesWith({{12, {CardType::WEAPON, 2}}, {7, {CardType::ENEMY, 2}}}));
    auto* score = dynamic_cast<engine::Label*>(game->getChildByTag(Game::TAG_SCORE));
    auto* moves = dynamic_cast<engine::Label*>(game->getChildByTag(Game::TAG_MOVES));
    ASSERT_NE(score, nullptr);
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(score->getString(), "0");
    EXPECT_EQ(score->getAnchorPoint(), engine::Vec2::ANCHOR_TOP_LEFT);
    EXPECT_NE(game->getChildByTag(Game::TAG_SCORE_CAPTION), nullptr);
    EXPECT_NE(game->getChildByTag(Game::TAG_MOVES_CAPTION), nullptr);
    EXPECT_NE(game->getChildByTag(Game::TAG_INFORMATION), nullptr);
    EXPECT_EQ(game->getChildByTag(Game::TAG_BACKGROUND)->getLocalZOrder(), 0);

    drag({at(12), at(7)});
    // The state has already counted the move, as TurnTest shows, but the label keeps its old value
    // until the turn ends 0.3 s after the drag.
    EXPECT_EQ(moves->getString(), "1") << "counters wait for the end of the turn";
    advance(0.5f);
    EXPECT_EQ(dm->getScore(), 30);
    EXPECT_EQ(score->getString(), "30");
    EXPECT_EQ(moves->getString(), "2");
    // The record is the defeated enemy's 90 hit points, not the weapon's attack of 100.
    EXPECT_EQ(dm->getMaxKillHp(), 90);
}

TEST_F(GameTest, SeededGamePlaysToTheEndWithTheScreenMatchingTheState) {
    // With the board cleared the scene deals a new one and counts from 0, not from 1 as after
    // startGame. This is why the move number must equal the number of drags at the end.
    dm->clearBoard();
    game = Game::scene(); // deals a fresh board from the seeded source
    runScene(game);
    // The deal keeps input locked for 1.25 s, so the first drag has to wait until after it.
    advance(1.5f);
    expectBoardMatchesState();

    int moves = 0;
    int rewards = 0;
    for (; moves < 300; ++moves) {
        // A finished mission's window stops play until its reward is taken.
        while (auto* window = dynamic_cast<Modal*>(game->getChildByTag(Game::TAG_WINDOW))) {
            auto* reward = window->getChildLayer()->getChildByName(MissionDisplay::REWARD_BUTTON);
            ASSERT_NE(reward, nullptr) << "move " << moves << ": an unexpected window";
            // A mission pays once, so more rewards than missions would mean a window that keeps
            // coming back. The bound stops this inner loop from running forever.
            ASSERT_LT(rewards, DataManager::MISSION_COUNT);
            const auto size = reward->getContentSize();
            tap(reward->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
            ++rewards;
            advance(0.5f);
        }
        const auto movable = dm->getBlinkCardGrids();
        if (movable.empty()) {
            break;
        }
        // The last movable panel onto its first legal neighbour.
        const int source = movable.back();
        int target = -1;
        // getMoveGrids gives candidates and isMovingGrid decides whether the panel may go there.
        // Taking the first legal one adds no randomness of the test's own.
        for (int q : dm->getMoveGrids(source)) {
            if (dm->isMovingGrid(source, q)) {
                target = q;
                break;
            }
        }
        // A panel listed as movable must have at least one legal target.
        ASSERT_GE(target, 0);
        drag({at(source), at(target)});
        advance(0.7f);
        ASSERT_FALSE(locked()) << "move " << moves;
        expectBoardMatchesState();
        // Stops at the first mismatch, so that one broken turn does not fill the output with
        // follow-up failures.
        if (HasFailure()) {
            break;
        }
        if (ContinueOffer::getOpenWindow(game) != nullptr) {
            // The break skips the loop's own increment, so the drag just made is counted here.
            // Without this, moves would end one below getMoveNum().
            ++moves;
            break;
        }
    }
    RecordProperty("moves", moves);
    EXPECT_GT(moves, 5);
    EXPECT_EQ(dm->getMoveNum(), moves);
    if (moves < 300) {
        EXPECT_NE(ContinueOffer::getOpenWindow(game), nullptr) << "the game over makes its offer";
    }
}

// Collects the commands meant for the activity, so a test can tell a request to quit from the
// director ending by itself.
class BackKeyTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The lambda holds this while the Nuvmanager is shared between tests, so TearDown must
        // remove it before the fixture is destroyed.
        Nuvmanager::getInstance()->setActivityStandIn(
            [this](const std::string& command) { commands.push_back(command); });
        // While the flag is false, quitting is sent to the activity as a command; while it is
        // true, the director ends instead.
        Nuvmanager::getInstance()->setNativeQuitFlg(false);
    }
    void TearDown() override {
        Nuvmanager::getInstance()->setActivityStandIn(nullptr);
        Nuvmanager::getInstance()->setNativeQuitFlg(true);
        BoardTest::TearDown();
    }

    Modal* openWindow() {
        auto* modal = Modal::create();
        game->addChild(modal, Modal::TAG, Modal::TAG);
        modal->createWindow(engine::Size(400, 300), true);
        // After a single frame the window is still popping in. Callers that need an idle window
        // must advance further.
        director()->step(kFrame);
        return modal;
    }

    std::vector<std::string> commands;
};

TEST_F(BackKeyTest, ClosesAnIdleWindowButNotOneStillPoppingIn) {
    startGame(middleColumnWeapons());
    auto* modal = openWindow();
    director()->injectKeyReleased(engine::KeyCode::Back);
    // The flag is true while the window may still be closed and turns false once closing begins,
    // so true here means that the key was ignored.
    EXPECT_TRUE(modal->getCloseOkFlg());
    advance(0.2f);
    director()->injectKeyReleased(engine::KeyCode::Back);
    EXPECT_FALSE(modal->getCloseOkFlg());
    EXPECT_TRUE(commands.empty());
}

TEST_F(BackKeyTest, LeavesTheContinueOfferAndTheResultToTheirOwnButtons) {
    startGame(enemiesWith({})); // stuck: the offer opens as the scene sets up
    advance(0.2f);
    auto* offer = ContinueOffer::getOpenWindow(game);
    ASSERT_NE(offer, nullptr);
    // The pop-in is over by now, so the key is refused because of the kind of window, not because
    // of its animation.
    director()->injectKeyReleased(engine::KeyCode::Back);
    EXPECT_TRUE(offer->getCloseOkFlg());

    auto* giveUp = ResultButton::find(offer->getChildLayer(), ContinueOffer::GIVE_UP_BUTTON);
    ASSERT_NE(giveUp, nullptr);
    const auto size = giveUp->getContentSize();
    tap(giveUp->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    // Gives the offer time to close and the result to take its place.
    advance(0.6f);
    auto* result = dynamic_cast<Modal*>(game->getChildByTag(Game::TAG_WINDOW));
    ASSERT_NE(result, nullptr);
    ASSERT_NE(ResultButton::find(result->getChildLayer(), ResultWindow::RESTART_BUTTON), nullptr);
    director()->injectKeyReleased(engine::KeyCode::Back);
    EXPECT_TRUE(result->getCloseOkFlg());
    EXPECT_EQ(commands, std::vector<std::string>{"result"}) << "the back key does not quit under a window";
}

TEST_F(BackKeyTest, WithoutWindowAsksTheActivityOrQuits) {
    startGame(middleColumnWeapons());
    director()->injectKeyReleased(engine::KeyCode::Back);
    EXPECT_EQ(commands, (std::vector<std::string>{"quit"}));

    Nuvmanager::getInstance()->setNativeQuitFlg(true);
    director()->injectKeyReleased(engine::KeyCode::Back);
    // The step lets the director act on the request to end.
    director()->step(kFrame);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(commands.size(), 1u);
}

TEST_F(BackKeyTest, DoesNothingDuringTheTutorial) {
    dm->setTutorialState(5);
    startGame(middleColumnWeapons());
    auto* modal = openWindow();
    advance(0.3f);
    // After 0.3 s the window is past its pop-in and would normally close, so it is the tutorial
    // that holds the key back.
    director()->injectKeyReleased(engine::KeyCode::Back);
    EXPECT_TRUE(modal->getCloseOkFlg());
    modal->removeFromParent();
    director()->step(kFrame);
    // With no window left the key would otherwise send the quit command, and the tutorial
    // suppresses that as well.
    director()->injectKeyReleased(engine::KeyCode::Back);
    EXPECT_TRUE(commands.empty());
    EXPECT_FALSE(director()->isEnded());
}

} // namespace
