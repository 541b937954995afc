#include "app/Loading.h"

#include "app/AudioManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "puzzle/Game.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"
#include "tutorial/Tutorial.h"

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <future>
#include <map>
#include <optional>
#include <system_error>

namespace {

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

const std::vector<std::string> Loading::LANGUAGE_IMAGES = {"images/image_zh-tw", "images/image_ko",
                                                           "images/image_ja", "images/image_en"};

const std::vector<std::string> Loading::LANGUAGE_HELP_IMAGES = {
    "help/help_unit_4_zh-tw", "help/help_unit_4_ko", "help/help_unit_4_ja", "help/help_unit_4_en"};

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
    // The pictures decode on other threads while the sounds load here.
    Decoding decoding = startDecoding();
    loadEffects();
    loadImages(decoding);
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

Loading::Decoding Loading::startDecoding() {
#ifdef __GLIBC__
    // Blocks of a megabyte and more (decoded pictures) go straight back to the system
    // when freed; otherwise the decoding threads' heaps keep them resident all game.
    static const bool bigBlocksMapped = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
    (void)bigBlocksMapped;
#endif
    auto* frames = engine::SpriteFrameCache::getInstance();
    auto* textures = engine::TextureCache::getInstance();
    const std::string language = languageAtlas();
    Decoding decoding;
    for (const std::string& listed : LOAD_IMAGE) {
        const bool isLanguage = listed == kLanguageAtlasPrefix;
        const std::string base = isLanguage ? language : listed;
        // The language atlas is dropped and read afresh every time.
        if (!isLanguage && (frames->isSpriteFramesWithFileLoaded(plistOf(base)) ||
                            textures->getTextureForKey(pngOf(base)) != nullptr)) {
            continue;
        }
        const std::string path = engine::FileUtils::getInstance().fullPathForFilename(pngOf(base));
        if (path.empty()) {
            continue; // the cache reports the missing file itself
        }
        try {
            decoding[base] = std::async(std::launch::async, [path]() -> std::optional<engine::Image> {
                engine::Image image;
                if (!image.load(path)) {
                    return std::nullopt;
                }
                return image;
            });
        } catch (const std::system_error&) {
            decoding.erase(base); // no thread to spare: the cache reads it on this one
        }
    }
    return decoding;
}

void Loading::loadImages(Decoding& decoded) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    auto* textures = engine::TextureCache::getInstance();
    const std::string language = languageAtlas();
    auto addAtlas = [&](const std::string& base) {
        auto pending = decoded.find(base);
        if (pending != decoded.end()) {
            if (std::optional<engine::Image> image = pending->second.get()) {
                if (engine::Texture* texture = engine::Texture::createFromImage(*image)) {
                    textures->addTexture(pngOf(base), texture);
                }
            }
        }
        (void)frames->addSpriteFramesWithFile(plistOf(base), pngOf(base));
    };

    for (const std::string& base : LOAD_IMAGE) {
        if (base != kLanguageAtlasPrefix) {
            addAtlas(base);
            continue;
        }
        // Only one language's atlas stays in memory.
        for (const std::string& other : LANGUAGE_IMAGES) {
            frames->removeSpriteFramesFromFile(plistOf(other));
            textures->removeTextureForKey(pngOf(other));
        }
        addAtlas(language);
    }
    for (const std::string& help : LANGUAGE_HELP_IMAGES) {
        textures->removeTextureForKey(pngOf(help));
    }
}

void Loading::onEnter() {
    engine::LayerColor::onEnter();
    if (!DataManager::getInstance()->getTutorialEndFlg()) {
        if (Tutorial* tutorial = Tutorial::scene()) {
            engine::Director::getInstance()->replaceScene(tutorial);
        } else {
            std::fprintf(stderr, "Loading: the tutorial could not be set up\n");
        }
        return;
    }
    if (Game* game = Game::scene()) {
        engine::Director::getInstance()->replaceScene(game);
    } else {
        std::fprintf(stderr, "Loading: the puzzle scene could not be set up\n");
    }
}
