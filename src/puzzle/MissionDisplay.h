#pragma once

#include <cstdint>

class Game;

// The current mission as a banner above the board, and its window with the
// reward button.
class MissionDisplay {
public:
    static constexpr int TAG_BANNER = 227;
    static constexpr int TAG_BAR = 228;
    static constexpr int TAG_ICON = 229;
    static constexpr int TAG_TEXT_PICTURE = 230;
    static constexpr int TAG_COUNT = 231;
    static constexpr int TAG_SPARKLE = 232;
    static constexpr const char* REWARD_BUTTON = "reward";
    static constexpr const char* HEADLINE = "headline";
    static constexpr const char* DETAIL = "detail";

    // Rebuilds the banner; none once the whole chain is done.
    static void showProgress(Game* game);
    static void showWindow(Game* game);

    // Where the sparkle jumps to, from two random words.
    static float sparkleX(float centerX, std::uint32_t r) {
        return centerX - 103 + static_cast<float>(r % 207);
    }
    static float sparkleY(float centerY, std::uint32_t r) {
        return centerY + 440 - 20 + static_cast<float>(r % 40);
    }
};
