#include "rules/TutorialScript.h"
#include "rules/support/Boards.h"

#include <gtest/gtest.h>

using testboards::freshState;
namespace script = tutorial_script;

namespace {

// Each message picture and text once, in order; every drag is to a neighbour on the
// 3 x 3 board; a step that moves on at a refusal has a drag to refuse.
TEST(TutorialScript, TheTableHoldsOneDragPerGuideAndEachMessageOnceInOrder) {
    auto dm = freshState();
    dm->setGrid(3);
    int nextMessage = 0;
    for (int state = 0; state < script::STEP_COUNT; ++state) {
        SCOPED_TRACE("step " + std::to_string(state));
        const script::Step& step = script::step(state);
        if (step.show == script::Show::Message) {
            EXPECT_EQ(step.message, nextMessage++);
        }
        const bool drags = step.dragFrom >= 0;
        EXPECT_EQ(step.show == script::Show::Guide, drags);
        if (drags) {
            EXPECT_FALSE(dm->inValidGrid(step.dragFrom, step.dragTo));
            EXPECT_TRUE(script::allowsBegin(state, step.dragFrom));
            EXPECT_TRUE(script::allowsTarget(state, step.dragTo));
            EXPECT_FALSE(script::allowsTarget(state, step.dragFrom));
        }
        EXPECT_TRUE(drags || !step.refusalMovesOn);
        EXPECT_EQ(step.last, state == script::STEP_COUNT - 1);
    }
    EXPECT_EQ(nextMessage, 11);
}

TEST(TutorialScript, PastTheLastStepNothingIsShownOrAllowed) {
    for (int state : {-1, script::STEP_COUNT, 1000}) {
        const script::Step& step = script::step(state);
        EXPECT_EQ(step.show, script::Show::Nothing);
        EXPECT_FALSE(script::allowsBegin(state, 0));
        EXPECT_FALSE(script::refusalMovesOn(state, 0));
    }
    // The skill set up in one step is what the next one waits for.
    EXPECT_TRUE(script::step(20).setsUpSkill);
    EXPECT_EQ(script::afterSkill(21), 22);
}

} // namespace
