#pragma once

class DataManager;

namespace result {

// The first showing of a game's result counts the game (played, and towards
// the video offers), marks it shown and, when no header bar counts it in with
// its animation, adds the score to the experience. False, changing nothing,
// when this game's result was shown before.
bool recordFinished(DataManager& dm, bool addExperience);

} // namespace result
