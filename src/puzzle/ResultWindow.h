#pragma once

#include <string>

class Game;

// The window at the end of a game: score, high-score stamp, the experience
// gained, and the ways on (restart, unit scene, result picture, review).
class ResultWindow {
public:
    static constexpr int TAG_PARTICLE = 403;
    static constexpr const char* WINDOW_NAME = "resultWindow";
    static constexpr const char* SCREENSHOT_FILE = "screenshot.png";
    static constexpr const char* STAMP_NAME = "highscore";
    static constexpr const char* REVIEW_BUTTON = "review";
    static constexpr const char* SHARE_BUTTON = "share";
    static constexpr const char* UNIT_BUTTON = "unit";
    static constexpr const char* RESTART_BUTTON = "restart";

    static void show(Game* game);
    // Captures the screen without the window into the writable folder, then
    // frames the picture there under the same name.
    static void shareScore(Game* game);
};
