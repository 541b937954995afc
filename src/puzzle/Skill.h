#pragma once

#include <vector>

#include "shared/Tags.h"

class Game;

// The skill gauge, the unit portraits with their skill buttons, the skill
// window, the cut-in and the skills themselves, all as children of a puzzle
// scene. The scene (or the tutorial built on it) calls these with itself; what
// a skill does to the state is the rules' (rules/Skills.h).
class Skill {
public:
    static constexpr int TAG_EFFECT = 207;
    static constexpr int TAG_PORTRAIT = 216; // + slot
    static constexpr int TAG_TUTORIAL_POINTER = tags::kTutorialTapMarker;
    static constexpr int TAG_CUT_IN = 375;
    static constexpr int TAG_BAR_BACK = 377;
    static constexpr int TAG_BAR_FILL = 378;
    static constexpr int TAG_BAR_TEXT = 379;
    static constexpr int TAG_BAR_FLASH = 380;
    static constexpr int TAG_BAR_ICON = 381;
    static constexpr int TAG_BAR_FRAME = 382;
    static constexpr int Z_PORTRAIT_RAISED = 383; // + slot, above the open skill window
    static constexpr int TAG_SKILL_MENU = 1;      // the button's menu inside a portrait

    // Creates or refreshes the gauge bar, then rebuilds the portraits.
    static void showSkillProgress(Game* game);
    // Rebuilds the portraits of the unit slots, with a skill button on each
    // occupied one while the gauge affords a skill.
    static void showChara(Game* game);
    // Opens the skill window of a unit slot unless a window is already open.
    static void showSkillWindow(Game* game, int slot);
    // Plays the cut-in of a unit; its skill runs when the picture has left the screen.
    static void showSkillCutIn(Game* game, int unit);
    // Runs a skill, pays for it and removes the input lock.
    static void execSkill(Game* game, int skill);
    // A short flash on the gauge.
    static void showBlinkSkillStar(Game* game);

    // Convert enemies on the board and replace their panels on screen; return the converted cells.
    static std::vector<int> changeRedToBlue(Game* game, int count);
    static std::vector<int> changeRedToYellow(Game* game, int count);
    static std::vector<int> changeRedToYellow(Game* game, const std::vector<int>& grids);
};
