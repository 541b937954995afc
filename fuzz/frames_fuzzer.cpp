// The sprite-frame list loader: a frame list named after a picture, every frame it
// yields made into a sprite and drawn, plain, flipped, turned and scaled.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/media/detail/FrameList.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Stage& stage = fuzz::Stage::get();
    const std::string_view text = fuzz::bytes(data, size);
    const std::string path = fuzz::writeScratch("atlas.plist", text);

    // Whatever picture the metadata names resolves to the stage's picture.
    std::vector<std::string> pictures = {path.substr(0, path.size() - 6) + ".png"};
    const auto list = engine::media_detail::parseFrameList(text);
    if (list && !list->textureFile.empty()) {
        pictures.push_back(fuzz::scratchDir() + list->textureFile);
        pictures.push_back(list->textureFile);
    }
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const std::string& name : pictures)
        textures->addTexture(name, stage.picture());

    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    const bool loaded = cache->addSpriteFramesWithFile(path);
    FUZZ_CHECK(loaded == list.has_value(), "the loader and the list reader disagree (%d)", loaded);
    if (list) {
        int shown = 0;
        for (const auto& record : list->frames) {
            if (!cache->hasSpriteFrame(record.name) || shown >= 16)
                continue;
            ++shown;
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(record.name);
            FUZZ_CHECK(sprite != nullptr, "no sprite for the loaded frame '%s'", record.name.c_str());
            sprite->setPosition(engine::Vec2(32, 32));
            sprite->setFlippedX(shown % 2 == 0);
            sprite->setFlippedY(shown % 3 == 0);
            sprite->setRotation(static_cast<float>(shown * 37));
            sprite->setScale(0.25f * static_cast<float>(shown));
            stage.scene()->addChild(sprite);
        }
        stage.frames(1);
        // The same frames swapped into one sprite, as an animation does.
        if (shown > 0) {
            engine::Sprite* flip = engine::Sprite::create();
            stage.scene()->addChild(flip);
            for (const auto& record : list->frames)
                if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(record.name))
                    flip->setSpriteFrame(frame);
            stage.frames(1);
        }
    }
    stage.clear();
    cache->removeSpriteFramesFromFile(path);
    for (const std::string& name : pictures)
        textures->removeTextureForKey(name);

    // The two number forms on their own: the first string of the input read as either.
    engine::media_detail::FrameBox box;
    float a = 0, b = 0;
    const std::string_view head = text.substr(0, text.find('\n'));
    if (engine::media_detail::parseBox(head, box))
        FUZZ_CHECK(box.w >= 0 && box.h >= 0, "a box of negative size was accepted");
    (void)engine::media_detail::parsePair(head, a, b);
    return 0;
}
