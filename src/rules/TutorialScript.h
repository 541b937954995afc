#pragma once

#include "state/GameTypes.h"

// The scripted first game as a table of its 23 steps, one per value of the
// state object's tutorial state. The tutorial scene shows a step, the panels
// allow its one drag, and whoever sees the step done moves the state on by
// one: a tap, an OK, the spawn after the step's drag, its refused drag, or a
// skill's use.
namespace tutorial_script {

constexpr int STEP_COUNT = 23;
// Unit slots the tutorial shows: the first, with the unit its draw gave.
constexpr int SLOTS_SHOWN = 1;

enum class Show {
    Nothing,  // waits: for the skill, or the tutorial is over
    PrizeBox, // the prize box; any tap opens it
    Prize,    // the unit won, with its "next" button
    Deal,     // deals the board; the end of the deal enters the next step
    Message,  // a message window with its picture and OK button
    Guide,    // the hand and the spotlight over the one drag the step allows
};

// A point of the guide, in design units from the screen's centre.
struct Offset {
    float x = 0;
    float y = 0;
};

struct Step {
    Show show = Show::Nothing;
    // Message steps: the text "tutorial_N" and picture N.
    int message = -1;
    // Guide steps: where the hand starts and ends its stroke, and the spotlight.
    Offset handFrom, handTo, light;
    bool clearsGuideFirst = false; // the last step's guide is still up
    bool pausesFirst = false;      // the board is locked for a moment before the guide
    bool swipeBubble = false;      // the "swipe" bubble over the board
    // The one drag allowed, from cell to cell of the 3 x 3 board; -1: none.
    int dragFrom = -1;
    int dragTo = -1;
    // The drag is refused by the rules on purpose, and the refusal moves on.
    bool refusalMovesOn = false;
    // What the spawn after the step's drag hands out: the panel its next drag needs.
    CardType spawn = CardType::SKILL;
    // Message steps: the gauge is filled to a skill's cost, the portraits come up
    // and the first is pointed at; the step after waits for the skill.
    bool setsUpSkill = false;
    bool removesTapMarker = false;
    // Its OK ends the tutorial.
    bool last = false;
};

// The step of a tutorial state; past the last, a step that shows nothing and allows nothing.
const Step& step(int state);

// Whether a drag may begin on a cell, or reach one, during a step.
bool allowsBegin(int state, int cell);
bool allowsTarget(int state, int cell);
// Whether the refusal of a drag onto a cell moves the step on.
bool refusalMovesOn(int state, int cell);
// The state after a unit's skill is used during the tutorial: the step waiting
// for it (the one after the set-up) is done.
int afterSkill(int state);

} // namespace tutorial_script
