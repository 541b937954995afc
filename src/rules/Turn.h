#pragma once

#include "state/GameTypes.h"

#include <vector>

class DataManager;

// One turn of the puzzle, as the rules play it: each call changes the state
// object the way one moment of the turn does and says what comes next. The
// puzzle scene makes these calls at the moments it shows them (the slide chain
// one 0.1 s step at a time, so a save taken mid-turn holds the board as it
// stands); the simulator's model and the tests call play() for the whole turn.
//
//   begin -> merge -> slide ... slide -> spawn -> end
namespace turn {

// The next moment of a turn: the panel in `from` slides into the empty cell
// `to`, or, when `spawn` is set, a new panel comes into the empty cell `to`.
struct Step {
    bool spawn = false;
    int from = -1;
    int to = -1;
};

// What the start of a move found, both records as before the merge.
struct Begun {
    CardStruct source;
    CardStruct target;
    // Boost charges spent (skills 5 and 6), one for each boost that had one:
    // every panel's number changes with each.
    int chargesSpent = 0;
};

// The start of an accepted move of the panel in `from` onto `to`: the move is
// counted, the best enemy defeated so far and the missions tested at a move
// see the two panels as they stand, and each running boost spends a charge.
Begun begin(DataManager& dm, int from, int to);

// The merge itself, then the mission check; `from` is left empty.
Step merge(DataManager& dm, int from, int to);

// One slide of the chain: the panel in step.from moves into step.to.
Step slide(DataManager& dm, const Step& step);

// The new panel in the last emptied cell, by the spawn rule.
CardStruct spawn(DataManager& dm, int cell);

// What the end of the turn decides.
struct End {
    // The cells whose panel can still merge with a neighbour (the hint's);
    // none: the game is over, and the continue offer or the result follows.
    std::vector<int> mergeable;
    // No continue left: the result follows instead of the offer.
    bool resultNext = false;
    // A finished mission waits for its reward: its window opens.
    bool missionWaiting = false;
};
// Reading the board for merges raises the best attack seen, as showing the
// hint does, so this is the turn's last change to the state.
End end(DataManager& dm);

// The cell that follows an emptied one: the panel behind it slides in, or a
// new one spawns there when nothing is behind.
Step next(const DataManager& dm, int emptied, int toward);

// A whole turn at once, as the scene plays it; the board must allow the move.
End play(DataManager& dm, int from, int to);

} // namespace turn
