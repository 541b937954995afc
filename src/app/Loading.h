#pragma once

#include <string>
#include <vector>

#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// Loads every sound effect and atlas while it is built, then hands over to the
// tutorial or the puzzle scene as soon as it is entered.
class Loading : public engine::LayerColor {
public:
    // The 26 effects and voices, preloaded in this order.
    static const std::vector<std::string> LOAD_SE;
    // Atlas base names (".plist" frame list, ".png" texture); the last is the
    // prefix of the language atlas.
    static const std::vector<std::string> LOAD_IMAGE;
    // Every language atlas, dropped before the current one is loaded.
    static const std::vector<std::string> LANGUAGE_IMAGES;
    // Help pictures drawn in one language, dropped so the help screen reloads them.
    static const std::vector<std::string> LANGUAGE_HELP_IMAGES;

    // A scene holding one loading layer; returns once everything is loaded.
    static engine::Scene* scene();
    // Starts decoding, on other threads, the pictures this scene and the board after it
    // show whoever plays (the atlases, the background); early, so they decode meanwhile.
    static void readAhead();
    // The same for what this player's start shows next: the tutorial's atlas until the
    // tutorial is over.
    static void readAheadForPlayer();
    static Loading* create();

    bool init() override;
    void onEnter() override;

protected:
    Loading() = default;

private:
    static std::string languageAtlas();
    static void dropLanguageImages();
    static void loadEffects();
    static void loadImages();
};
