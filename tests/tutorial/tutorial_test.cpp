#include "tutorial/Tutorial.h"

#include "shared/AssetNames.h"
#include "puzzle/Card.h"
#include "puzzle/Game.h"
#include "puzzle/MissionDisplay.h"
#include "puzzle/Skill.h"
#include "state/BigInt.h"
#include "support/PackPictures.h"
#include "ui/Lock.h"
#include "ui/Modal.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "ui/support/SceneTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// The 600 x 1024 design: the visible centre.
constexpr float kCx = 300.0f;
constexpr float kCy = 512.0f;
const Vec2 kOkButton(kCx - 120, kCy - 210);
const Vec2 kNextButton(kCx, kCy - 150);

// The scripted drags: the state that asks for each, its cells, and the board after it.
struct Step {
    int state;
    int from;
    int to;
    const char* boardAfter;
    bool refused;
};
const Step kScript[] = {
    {5, 4, 1, "E2 W1 W1 / E1 S1 S1 / E1 S1 E1", false},  {7, 1, 0, "E2 W1 W1 / E1 S1 S1 / E1 S1 E1", true},
    {9, 2, 1, "E2 W2 W1 / E1 S1 S1 / E1 S1 E1", false},  {10, 1, 0, "W2 S1 W1 / E1 S1 S1 / E1 S1 E1", false},
    {13, 0, 1, "S1 W2 W1 / E1 S1 S1 / E1 S1 E1", false}, {15, 1, 2, "S1 W2 W1 / E1 S1 S1 / E1 S1 E1", true},
    {17, 5, 4, "S1 W2 W1 / E1 S2 S1 / E1 S1 E1", false}, {18, 1, 4, "S1 S1 W1 / E1 W2 S1 / E1 S1 E1", false},
};

class TutorialTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        dm->setTutorialState(0);
    }

    Tutorial* start(int state = 0) {
        dm->setTutorialState(state);
        tutorial = Tutorial::scene();
        EXPECT_NE(tutorial, nullptr);
        runScene(tutorial);
        return tutorial;
    }

    int stateNow() const { return dm->getTutorialState(); }
    bool has(int tag) const { return tutorial->getChildByTag(tag) != nullptr; }

    // Waits for the step's window to pop in, then presses its button.
    void pressOk() {
        advance(0.8f);
        ASSERT_TRUE(has(Modal::TAG)) << "no window in state " << stateNow();
        tap(kOkButton);
        advance(0.3f);
    }

    // Presses through the messages up to the step's drag and waits for its guide.
    void reachDragOf(const Step& step) {
        while (stateNow() < step.state) {
            const int was = stateNow();
            pressOk();
            ASSERT_EQ(stateNow(), was + 1);
        }
        ASSERT_EQ(stateNow(), step.state);
        advance(0.6f); // state 17 shows its guide late
        ASSERT_TRUE(has(Tutorial::TAG_HAND)) << "state " << step.state;
    }

    // A drag from one cell's centre to another's, then the slide and the spawn.
    void dragCells(int from, int to) {
        drag({tutorial->getCardPosition(from), tutorial->getCardPosition(to)});
        advance(1.0f);
    }

    // The board as "E2 E1 W1 / ..." by cell.
    std::string board() const {
        auto cells = dm->getBoard();
        std::sort(cells.begin(), cells.end(),
                  [](const CardStruct& a, const CardStruct& b) { return a.gridNo < b.gridNo; });
        std::string out;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) {
                out += i % 3 == 0 ? " / " : " ";
            }
            const char kind = cells[i].type == CardType::WEAPON  ? 'W'
                              : cells[i].type == CardType::SKILL ? 'S'
                                                                 : 'E';
            out += kind + std::to_string(cells[i].lv);
        }
        return out;
    }

    // Every cell has exactly one panel on screen, showing its record.
    void expectPanelsMatchBoard() const {
        for (const auto& cell : dm->getBoard()) {
            auto* card = dynamic_cast<Card*>(tutorial->getChildByTag(cell.gridNo + Card::TAG_OFFSET));
            ASSERT_NE(card, nullptr) << "cell " << cell.gridNo;
            EXPECT_EQ(card->getGridNo(), cell.gridNo);
        }
    }

    Tutorial* tutorial = nullptr;
};

TEST_F(TutorialTest, TapDuringTheDrawOpensTheResultWindowOnceAndItsButtonLeadsOn) {
    start();
    for (int tag :
         {Tutorial::TAG_DIM, Tutorial::TAG_PRIZE_LIGHT, Tutorial::TAG_PRIZE_BOX, Tutorial::TAG_TAP_MARKER}) {
        EXPECT_TRUE(has(tag)) << tag;
    }
    ASSERT_FALSE(sounds->empty());
    EXPECT_EQ(sounds->front(), "music:bgm/op.mp3");
    // The light cycles its colour while it turns.
    auto* light = tutorial->getChildByTag(Tutorial::TAG_PRIZE_LIGHT);
    const auto before = light->getColor();
    advance(0.2f);
    EXPECT_NE(light->getRotation(), 0.0f);
    EXPECT_FALSE(light->getColor() == before);

    tap(Vec2(40, 40));
    EXPECT_EQ(stateNow(), 1);
    for (int tag :
         {Tutorial::TAG_DIM, Tutorial::TAG_PRIZE_LIGHT, Tutorial::TAG_PRIZE_BOX, Tutorial::TAG_TAP_MARKER}) {
        EXPECT_FALSE(has(tag)) << tag;
    }
    EXPECT_TRUE(has(Modal::TAG));
    EXPECT_EQ(countSound("se/diamond.mp3"), 1u);
    EXPECT_EQ(countSound("se/gacha.mp3"), 1u);

    // Further taps are ordinary touches: the window swallows them.
    advance(0.3f);
    tap(Vec2(40, 40));
    EXPECT_EQ(stateNow(), 1);
    EXPECT_EQ(countSound("se/gacha.mp3"), 1u);

    tap(kNextButton);
    tap(kNextButton);
    EXPECT_EQ(stateNow(), 2);
    advance(0.8f);
    EXPECT_TRUE(has(Modal::TAG));
    EXPECT_FALSE(has(Lock::TAG));
}

TEST_F(TutorialTest, AMessageButtonPressedTwiceAdvancesOneStep) {
    start(2);
    advance(0.1f);
    EXPECT_TRUE(has(Lock::TAG)) << "input is held while the window is prepared";
    advance(0.7f);
    EXPECT_FALSE(has(Lock::TAG));
    tap(kOkButton);
    tap(kOkButton);
    // 3 moves on to 4 at once and deals; a second advance would have shown the guide of 5.
    EXPECT_EQ(stateNow(), 4);
    advance(2.5f);
    EXPECT_EQ(stateNow(), 4);
    EXPECT_EQ(dm->getGrid(), Tutorial::GRID);
    EXPECT_EQ(board(), "E2 E1 W1 / E1 W1 S1 / E1 S1 E1");
    expectPanelsMatchBoard();
}

// Plays the whole script as a first-time player does, up to the puzzle scene.
TEST_F(TutorialTest, TheScriptedGameRunsFromTheDrawToThePuzzle) {
    start();
    tap(Vec2(40, 40));
    advance(0.3f);
    tap(kNextButton);
    pressOk();     // 2
    advance(2.5f); // the deal, then message 1
    EXPECT_EQ(stateNow(), 4);
    pressOk(); // 4
    EXPECT_EQ(stateNow(), 5);
    advance(0.1f);
    EXPECT_TRUE(has(Tutorial::TAG_HAND));
    EXPECT_TRUE(has(Tutorial::TAG_SPOTLIGHT));
    EXPECT_TRUE(has(Tutorial::TAG_BUBBLE));

    for (const Step& step : kScript) {
        // Messages between the drags.
        ASSERT_NO_FATAL_FAILURE(reachDragOf(step));
        dragCells(step.from, step.to);
        EXPECT_EQ(stateNow(), step.state + 1) << "state " << step.state;
        EXPECT_EQ(board(), step.boardAfter) << "after state " << step.state;
        EXPECT_FALSE(has(Lock::TAG)) << "a lock stays after state " << step.state;
        if (step.refused) {
            EXPECT_GE(countSound("se/panel_no.mp3"), 1u);
        }
        expectPanelsMatchBoard();
    }
    EXPECT_EQ(dm->getSkillGauge(), cpp_int(15));

    pressOk(); // 19
    EXPECT_EQ(stateNow(), 20);
    advance(0.8f);
    EXPECT_EQ(dm->getSkillGauge(), cpp_int(200));
    EXPECT_TRUE(has(Tutorial::TAG_SPOTLIGHT));
    EXPECT_TRUE(has(Tutorial::TAG_TAP_MARKER));
    tap(kOkButton);
    advance(0.3f);
    EXPECT_EQ(stateNow(), 21);
    tutorial->showContents(); // 21 waits for the skill: nothing happens
    EXPECT_EQ(stateNow(), 21);

    // The skill button on the first portrait, then "using" in the skill window.
    auto* portrait = tutorial->getChildByTag(Skill::TAG_PORTRAIT);
    ASSERT_NE(portrait, nullptr);
    auto* menu = portrait->getChildByTag(Skill::TAG_SKILL_MENU);
    ASSERT_TRUE(menu != nullptr && !menu->getChildren().empty());
    auto* button = menu->getChildren().front();
    const auto size = button->getContentSize();
    tap(button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    EXPECT_FALSE(has(Tutorial::TAG_TAP_MARKER));
    advance(0.3f);
    tap(Vec2(kCx, kCy - 140));
    advance(2.0f); // the cut-in, then the skill
    EXPECT_EQ(stateNow(), 22);
    EXPECT_EQ(dm->getSkillGauge(), cpp_int(0));
    EXPECT_FALSE(has(MissionDisplay::TAG_BANNER)) << "the tutorial shows no mission";
    EXPECT_FALSE(has(Tutorial::TAG_SPOTLIGHT));
    advance(0.8f);
    tap(kOkButton);
    advance(0.1f);

    EXPECT_TRUE(dm->getTutorialEndFlg());
    EXPECT_EQ(dm->getGrid(), 5);
    auto* game = dynamic_cast<Game*>(director()->getRunningScene());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(dynamic_cast<Tutorial*>(game), nullptr);
    advance(2.0f);
    EXPECT_EQ(dm->getBoard().size(), 25u);
    EXPECT_EQ(dm->getMoveNum(), 0);
    EXPECT_EQ(dm->getScore(), cpp_int(0));
    // The tutorial's own pictures are not kept for the rest of the game.
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("images/tutorial.plist"));
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey("images/tutorial.png"), nullptr);
}

// Where the hand picture touches, in its pixels from the top-left corner: the opaque pixel
// farthest from the middle of all its opaque pixels, since a pointing finger is a hand's
// longest reach from its mass. Opaque is at least half covered, so no soft rim decides.
Vec2 fingertip(const engine::Image& hand) {
    double sx = 0, sy = 0;
    long count = 0;
    for (int y = 0; y < hand.height; ++y)
        for (int x = 0; x < hand.width; ++x)
            if (hand.at(x, y).a >= 128) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++count;
            }
    Vec2 tip;
    double farthest = -1;
    for (int y = 0; y < hand.height && count > 0; ++y)
        for (int x = 0; x < hand.width; ++x) {
            const double d = std::hypot(x + 0.5 - sx / count, y + 0.5 - sy / count);
            if (hand.at(x, y).a >= 128 && d > farthest) {
                farthest = d;
                tip = Vec2(x + 0.5f, y + 0.5f);
            }
        }
    return tip;
}

class TutorialHandTest : public TutorialTest {
protected:
    struct Guide {
        Vec2 start, end;
    };

    // The hand's way, watched over one loop of its animation each millisecond: it slides
    // from the start to the end and jumps back, so the jump lies between the two, each
    // within a millisecond's slide of the points the scene gave.
    Guide watchHand() {
        auto* hand = tutorial->getChildByTag(Tutorial::TAG_HAND);
        std::vector<Vec2> seen{hand->getPosition()};
        for (int i = 0; i < 1200; ++i) {
            director()->step(0.001f);
            seen.push_back(hand->getPosition());
        }
        size_t jump = 0;
        float longest = 0;
        for (size_t i = 0; i + 1 < seen.size(); ++i) {
            const float d = seen[i].distance(seen[i + 1]);
            if (d > longest) {
                longest = d;
                jump = i;
            }
        }
        EXPECT_GT(longest, 10.0f) << "the hand does not jump back in state " << stateNow();
        const Vec2 toWorld = hand->getParent()->convertToWorldSpace(Vec2::ZERO);
        return {seen[jump + 1] + toWorld, seen[jump] + toWorld};
    }

    // How far inside the cell's touch box the point lies; below zero outside.
    float depthIn(int cell, Vec2 at) const {
        auto* card = tutorial->getChildByTag(cell + Card::TAG_OFFSET);
        if (card == nullptr) {
            return -1.0f;
        }
        const engine::Rect box = card->getBoundingBox();
        return std::min(
            {at.x - box.getMinX(), box.getMaxX() - at.x, at.y - box.getMinY(), box.getMaxY() - at.y});
    }
};

// A player follows the hand: a drag from where its fingertip starts to where it ends must
// do what the step asks, and the tip must lie well inside the two cells of that drag at
// either end, since a finger's touch lands a little off where it aims. The margin is the
// system's own touch slop, 8 dp, in the 600-wide design on a 360 dp wide phone.
TEST_F(TutorialHandTest, ADragThatFollowsTheFingertipMovesTheTutorialOn) {
    constexpr float kTouchSlop = 8 * (2 * kCx) / 360.0f;
    std::string error;
    const engine::Image hand = testsupport::atlasPicture(testsupport::assetPack() + "/" +
                                                             assets::atlas::plist(assets::atlas::kTutorial),
                                                         assets::frame::kTutorialHand, &error);
    ASSERT_FALSE(hand.empty()) << error;
    const Vec2 tip = fingertip(hand);

    start(3);
    advance(2.5f); // the deal, then message 1
    for (const Step& step : kScript) {
        ASSERT_NO_FATAL_FAILURE(reachDragOf(step));
        auto* sprite = tutorial->getChildByTag(Tutorial::TAG_HAND);
        ASSERT_EQ(sprite->getContentSize(), engine::Size(hand.width, hand.height))
            << "the scene shows another picture than the pack's hand";
        // The tip as the picture's own point, y up, carried to the screen as the scene places it.
        const Vec2 offset = sprite->convertToWorldSpace(Vec2(tip.x, hand.height - tip.y)) -
                            sprite->getParent()->convertToWorldSpace(sprite->getPosition());
        const Guide guide = watchHand();
        const Vec2 from = guide.start + offset, to = guide.end + offset;
        std::vector<Vec2> path;
        for (int i = 0; i <= 10; ++i) {
            path.push_back(from + (to - from) * (i / 10.0f));
        }
        drag(path);
        const int began = dm->getBeganGrid(), moved = dm->getMoveGrid();
        advance(1.0f);
        std::ostringstream where;
        where << "state " << step.state << ": the fingertip goes from (" << from.x << ", " << from.y
              << ") to (" << to.x << ", " << to.y << "); the step's drag is cell " << step.from << " -> "
              << step.to;
        EXPECT_EQ(stateNow(), step.state + 1) << where.str() << ", and this drag does nothing";
        if (stateNow() == step.state) {
            dragCells(step.from, step.to); // on to the next step, so each is judged
        } else {
            auto inside = [&](int cell, Vec2 at) {
                const float d = depthIn(cell, at);
                return std::to_string(std::fabs(d)) + (d < 0 ? " outside" : " inside") + " cell " +
                       std::to_string(cell);
            };
            EXPECT_GE(depthIn(began, from), kTouchSlop)
                << where.str() << "; it starts " << inside(began, from);
            EXPECT_GE(depthIn(moved, to), kTouchSlop) << where.str() << "; it ends " << inside(moved, to);
        }
        ASSERT_EQ(stateNow(), step.state + 1);
        EXPECT_EQ(board(), step.boardAfter) << "after state " << step.state;
    }
}

// Drags other than the scripted one of the state: another panel, another target, an enemy.
TEST_F(TutorialTest, OnlyTheScriptedDragMoves) {
    start(3);
    advance(2.5f);
    pressOk();
    ASSERT_EQ(stateNow(), 5);
    const std::string dealt = board();
    const std::pair<int, int> wrong[] = {{2, 1}, {4, 3}, {4, 5}, {1, 0}, {5, 4}, {3, 4}};
    for (const auto& [from, to] : wrong) {
        dragCells(from, to);
        EXPECT_EQ(stateNow(), 5) << from << " -> " << to;
        EXPECT_EQ(board(), dealt) << from << " -> " << to;
        EXPECT_EQ(dm->getMoveNum(), 0);
        EXPECT_FALSE(has(Lock::TAG));
    }
    dragCells(4, 1);
    EXPECT_EQ(stateNow(), 6);
}

class TutorialSkillGaugeTest : public TutorialTest, public ::testing::WithParamInterface<int> {};

TEST_P(TutorialSkillGaugeTest, TheSkillStepFillsTheGaugeToExactlyOneSkill) {
    dm->subSkillGauge(dm->getSkillGauge());
    dm->addSkillGauge(GetParam());
    start(20);
    advance(0.6f);
    EXPECT_EQ(dm->getSkillGauge(), cpp_int(200));
}

INSTANTIATE_TEST_SUITE_P(Held, TutorialSkillGaugeTest, ::testing::Values(0, 15, 199, 350));

TEST_F(TutorialTest, OnlyTheFinishedTutorialIsSaved) {
    dm->setTutorialState(9);
    dm->save();
    DataManager::destroyInstance();
    dm = DataManager::getInstance();
    EXPECT_EQ(dm->getTutorialState(), 0);

    start(22);
    advance(0.8f);
    tap(kOkButton);
    advance(0.1f);
    ASSERT_TRUE(dm->getTutorialEndFlg());
    dm->save();
    DataManager::destroyInstance();
    dm = DataManager::getInstance();
    EXPECT_TRUE(dm->getTutorialEndFlg());
}

} // namespace
