#pragma once

#include <functional>
#include <string>
#include <vector>

namespace screens {

class Stage;

// One screen or window of the game as a player meets it. The catalogue, the
// readability check and the README all read this one list.
struct Screen {
    const char* id;    // file name, without ".png"
    const char* group; // the part of the game it belongs to
    const char* what;  // one line for a reviewer
    // Drives a freshly begun stage into the screen through the scenes' own code.
    // False when the screen could not be reached (a message names why).
    std::function<bool(Stage& stage, std::string& why)> drive;
};

const std::vector<Screen>& catalogue();
const Screen* findScreen(const std::string& id);

} // namespace screens
