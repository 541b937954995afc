/*
 * Loads the game's shared pictures and sounds behind a plain coloured layer, then moves on to the
 * tutorial or the puzzle. The loading is done while the layer is being made, so by the time the
 * scene is entered only the choice of destination is left. The launch calls the read-ahead methods
 * earlier, to have pictures decoding during the splash; the layer calls them again and then adds
 * the atlases itself.
 */
#include "app/Loading.h"

#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "shared/Navigator.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const engine::LogChannel kLog{"Loading", "Loading: "};
// Also stands in LOAD_IMAGE as a placeholder: loadImages() puts the current language's atlas in
// its place, and readAhead() passes over it.
const char* const kLanguageAtlasPrefix = "images/image_";

std::string plistOf(const std::string& base) {
    return base + ".plist";
}
std::string pngOf(const std::string& base) {
    return base + ".png";
}

} // namespace

const std::vector<std::string> Loading::LOAD_SE = {
    "voice/0.mp3",        "voice/1.mp3",
    "voice/2.mp3",        "voice/3.mp3",
    "voice/4.mp3",        "voice/5.mp3",
    "voice/6.mp3",        "se/camera.mp3",
    "se/click.mp3",       "se/data_up.mp3",
    "se/diamond.mp3",     "se/error.mp3",
    "se/exp_get.mp3",     "se/gacha.mp3",
    "se/highscore.mp3",   "se/mission_conp.mp3",
    "se/panel_dmg.mp3",   "se/panel_no.mp3",
    "se/panel_skill.mp3", "se/panel_up.mp3",
    "se/result.mp3",      "se/skill_go.mp3",
    "se/unit_cutin.mp3",  "se/unit_evolv.mp3",
    "se/unit_lvup.mp3",   "se/panel_skill_max.mp3",
};

const std::vector<std::string> Loading::LOAD_IMAGE = {"images/main0", "images/main1", kLanguageAtlasPrefix};

// Each entry has to equal the prefix plus a locale, as languageAtlas() builds it: "ja" gives
// images/image_ja. A language left out here would keep its atlas in memory after a change of
// language.
const std::vector<std::string> Loading::LANGUAGE_IMAGES = {"images/image_zh-tw", "images/image_ko",
                                                           "images/image_ja", "images/image_en"};

const std::vector<std::string> Loading::LANGUAGE_HELP_IMAGES = {
    "help/help_unit_4_zh-tw", "help/help_unit_4_ko", "help/help_unit_4_ja", "help/help_unit_4_en"};

// When the layer cannot be made, the scene still comes back, but empty, and nothing in it leads on
// to another scene.
engine::Scene* Loading::scene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = Loading::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Loading* Loading::create() {
    auto* layer = new Loading();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Loading::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(100, 100, 100, 200))) {
        return false;
    }
    // Comes before the read-ahead because it removes the same texture key that is asked for below
    // for the current language.
    dropLanguageImages();
    // Pictures and sounds decode on other threads while the pictures upload here.
    readAhead();
    readAheadForPlayer();
    engine::TextureCache::getInstance()->readAhead(pngOf(languageAtlas()));
    loadEffects();
    loadImages();
    AudioManager::getInstance()->finishPreloading();
#ifdef __GLIBC__
    // What the decoding threads freed stays in their heaps otherwise.
    malloc_trim(0);
#endif
    return true;
}

void Loading::loadEffects() {
    auto* audio = AudioManager::getInstance();
    for (const std::string& file : LOAD_SE) {
        audio->preloadEffect(file.c_str());
    }
}

std::string Loading::languageAtlas() {
    return std::string(kLanguageAtlasPrefix) + TranslateManager::getInstance()->getLocale();
}

// Runs from the delegate's constructor and again from init(), so atlases whose frames are already
// loaded are skipped. The language atlas is left to init(), since its name depends on the locale.
// The malloc setting is made once per process; fixing the threshold also stops glibc from raising
// it by itself as large blocks are freed.
void Loading::readAhead() {
#ifdef __GLIBC__
    // Blocks of a megabyte and more (decoded pictures) go straight back to the system
    // when freed; otherwise the decoding threads' heaps keep them resident all game.
    static const bool bigBlocksMapped = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
    (void)bigBlocksMapped;
#endif
    auto* frames = engine::SpriteFrameCache::getInstance();
    auto* textures = engine::TextureCache::getInstance();
    for (const std::string& base : LOAD_IMAGE) {
        if (base != kLanguageAtlasPrefix && !frames->isSpriteFramesWithFileLoaded(plistOf(base))) {
            textures->readAhead(pngOf(base));
        }
    }
    textures->readAhead(assets::file::kMainBg);
}

// Apart from readAhead() because it needs the player's saved data; the same flag decides in
// loadImages() and onEnter(), so the tutorial's atlas is asked for just when the tutorial comes
// next.
void Loading::readAheadForPlayer() {
    if (!DataManager::getInstance()->getTutorialEndFlg()) {
        engine::TextureCache::getInstance()->readAhead(pngOf(assets::atlas::kTutorial));
    }
}

void Loading::dropLanguageImages() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    auto* textures = engine::TextureCache::getInstance();
    // Only one language's atlas stays in memory, and it is read afresh every time.
    for (const std::string& other : LANGUAGE_IMAGES) {
        // Both caches are cleared, the frames by the plist's name and the picture by the png's,
        // for the current language too.
        frames->removeSpriteFramesFromFile(plistOf(other));
        textures->removeTextureForKey(pngOf(other));
    }
    for (const std::string& help : LANGUAGE_HELP_IMAGES) {
        textures->removeTextureForKey(pngOf(help));
    }
    // The splash is over: its picture goes once the splash scene does.
    textures->removeTextureForKey(assets::file::kPortrait);
}

// With the locale "ja" this adds main0, main1 and image_ja, and the tutorial's atlas while the
// tutorial is unfinished. The results are ignored, so an atlas that fails to load does not make
// init() fail.
void Loading::loadImages() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    const std::string language = languageAtlas();
    for (const std::string& listed : LOAD_IMAGE) {
        const std::string base = listed == kLanguageAtlasPrefix ? language : listed;
        (void)frames->addSpriteFramesWithFile(plistOf(base), pngOf(base));
    }
    if (!DataManager::getInstance()->getTutorialEndFlg()) {
        (void)frames->addSpriteFramesWithFile(plistOf(assets::atlas::kTutorial), pngOf(assets::atlas::kTutorial));
    }
}

void Loading::onEnter() {
    engine::LayerColor::onEnter();
    if (!DataManager::getInstance()->getTutorialEndFlg()) {
        if (!Navigator::getInstance()->goTo(Destination::Tutorial)) {
            engine::writeLog(kLog, "the tutorial could not be set up");
        }
        // Without this, a player still in the tutorial would be sent on to the puzzle as well,
        // even after a failure, which is only logged.
        return;
    }
    if (!Navigator::getInstance()->goTo(Destination::Puzzle)) {
        engine::writeLog(kLog, "the puzzle scene could not be set up");
    }
}
