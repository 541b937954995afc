/*
 * Holds the tutorial as a fixed table of steps indexed by state, and answers which moves each
 * state permits. Every query goes through step(), so a state outside the table behaves like an
 * empty step. The small builders fill in the common kinds of step, and with() adds the exceptions
 * to single entries.
 */
#include "rules/TutorialScript.h"

#include <array>

namespace tutorial_script {
namespace {

Step message(int index) {
    Step s;
    s.show = Show::Message;
    s.message = index;
    return s;
}

// The offsets place the hand and the light, while dragFrom and dragTo are the board cells that
// allowsBegin() and allowsTarget() compare. A changed move needs both sets changed together, or
// the hand shows a drag that is refused.
Step guide(Offset from, Offset to, Offset light, int dragFrom, int dragTo) {
    Step s;
    s.show = Show::Guide;
    s.handFrom = from;
    s.handTo = to;
    s.light = light;
    s.dragFrom = dragFrom;
    s.dragTo = dragTo;
    return s;
}

// Takes the step by value, changes the copy and returns it, so an entry can be written as one
// expression inside the table.
template <typename Change>
Step with(Step s, Change change) {
    change(s);
    return s;
}

const std::array<Step, STEP_COUNT>& script() {
    // Built on the first call and kept. The position in the list is the state number, so an
    // inserted or removed step shifts the later states, and STEP_COUNT must follow.
    static const std::array<Step, STEP_COUNT> steps = {
        with(Step{}, [](Step& s) { s.show = Show::PrizeBox; }),                                    // 0
        with(Step{}, [](Step& s) { s.show = Show::Prize; }),                                       // 1
        message(0),                                                                                // 2
        with(Step{}, [](Step& s) { s.show = Show::Deal; }),                                        // 3
        message(1),                                                                                // 4
        with(guide({30, -150}, {30, 50}, {0, 0}, 4, 1), [](Step& s) { s.swipeBubble = true; }),     // 5
        message(2),                                                                                // 6
        with(guide({30, 50}, {-170, 250}, {0, 200}, 1, 0), [](Step& s) { s.refusalMovesOn = true; }), // 7
        message(3),                                                                                // 8
        with(guide({230, 250}, {30, 50}, {190, 315}, 2, 1), [](Step& s) {                          // 9
            // Dropping on cell 1 moves the script on even if the move is refused; this is also the
            // only step that names the type of the panel to spawn.
            s.refusalMovesOn = true;
            s.spawn = CardType::WEAPON;
        }),
        with(guide({30, 50}, {-170, 250}, {0, 200}, 1, 0), [](Step& s) { s.clearsGuideFirst = true; }), // 10
        message(4),                                                                                // 11
        message(5),                                                                                // 12
        guide({-200, 250}, {0, 50}, {-190, 315}, 0, 1),                                            // 13
        message(6),                                                                                // 14
        with(guide({30, 50}, {230, 250}, {0, 200}, 1, 2), [](Step& s) { s.refusalMovesOn = true; }), // 15
        message(7),                                                                                // 16
        with(guide({230, 0}, {30, -200}, {190, 100}, 5, 4), [](Step& s) { s.pausesFirst = true; }),  // 17
        with(guide({30, 100}, {30, -100}, {0, 200}, 1, 4), [](Step& s) { s.clearsGuideFirst = true; }), // 18
        message(8),                                                                                // 19
        with(message(9), [](Step& s) { s.setsUpSkill = true; }),                                   // 20
        Step{},                                                                                    // 21: the skill
        with(message(10), [](Step& s) {                                                            // 22
            s.removesTapMarker = true;
            s.last = true;
        }),
    };
    return steps;
}

} // namespace

// Returns a reference to a static default step when the state is negative or past the end, so
// callers need no range check and the reference stays valid.
const Step& step(int state) {
    static const Step none;
    if (state < 0 || state >= STEP_COUNT) {
        return none;
    }
    return script()[static_cast<std::size_t>(state)];
}

bool allowsBegin(int state, int cell) {
    // The test for a negative keeps a cell of -1 from matching a step whose dragFrom is -1. In
    // state 5 only cell 4 may begin a drag, and only cell 1 may receive it.
    return step(state).dragFrom >= 0 && step(state).dragFrom == cell;
}

bool allowsTarget(int state, int cell) {
    return step(state).dragTo >= 0 && step(state).dragTo == cell;
}

bool refusalMovesOn(int state, int cell) {
    // Only the guided target counts: in state 7 a refused drop on cell 0 moves on, and one on
    // another cell does not.
    return step(state).refusalMovesOn && step(state).dragTo == cell;
}

// The skill step, state 21, leads to 22, the closing message; the result is not limited to the
// table, but step() accepts any state.
int afterSkill(int state) {
    return state + 1;
}

} // namespace tutorial_script
