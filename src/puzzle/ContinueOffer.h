#pragma once

#include "rules/Continues.h"

class Game;
class Modal;

// The offer made when no merge is left: continue for diamonds (the first time
// also for a rewarded video) or give up and see the result.
class ContinueOffer {
public:
    static constexpr int MAX_CONTINUES = continues::MAX;
    static constexpr int ENEMIES_FOR_DIAMONDS = continues::ENEMIES_FOR_DIAMONDS;
    static constexpr int ENEMIES_FOR_VIDEO = continues::ENEMIES_FOR_VIDEO;
    // Name of the window among the scene's children, and of its buttons.
    static constexpr const char* WINDOW_NAME = "continueWindow";
    static constexpr const char* DIAMOND_BUTTON = "diamond";
    static constexpr const char* VIDEO_BUTTON = "video";
    static constexpr const char* GIVE_UP_BUTTON = "giveUp";
    static constexpr const char* PRICE_LABEL = "price";

    // Diamonds asked for the next continue after `used` ones.
    static int getPrice(int used) { return continues::price(used); }

    // Opens the offer, or the result once every continue is used.
    static void show(Game* game);
    // The continue video was watched to the end; ignored unless the offer
    // with the video button is open.
    static void onVideoWatched(Game* game);
    // The offer still open on the scene, or null.
    static Modal* getOpenWindow(Game* game);
};
