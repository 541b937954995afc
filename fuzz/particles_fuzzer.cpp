// The particle file: read as a property list, made into an emitter, updated and drawn
// for a second as it moves, then stopped and run out.
#include <cstdint>
#include <string>

#include "engine/core/Scene.h"
#include "engine/io/Plist.h"
#include "engine/media/TextureCache.h"
#include "engine/media/nodes/ParticleSystem.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Stage& stage = fuzz::Stage::get();
    const std::optional<engine::PlistValue> root = engine::Plist::parse(fuzz::bytes(data, size));
    if (!root || !root->isDict())
        return 0;
    const engine::PlistValue::Dict& dict = root->asDict();

    // The picture it names resolves to the stage's picture, wherever it is looked for.
    std::string picture;
    if (const engine::PlistValue* name = root->find("textureFileName"))
        picture = name->asString();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    if (!picture.empty()) {
        textures->addTexture(picture, stage.picture());
        textures->addTexture(fuzz::scratchDir() + picture, stage.picture());
    }

    // Held here too: an emitter that removes itself when done must stay readable.
    const engine::RefPtr<engine::ParticleSystem> held(
        engine::ParticleSystem::createWithDictionary(dict, fuzz::scratchDir()));
    if (engine::ParticleSystem* emitter = held.get()) {
        const auto type = static_cast<engine::ParticleSystem::PositionType>(size % 3);
        emitter->setPositionType(type);
        emitter->setPosition(engine::Vec2(32, 32));
        emitter->setAutoRemoveOnFinish(size % 2 == 0);
        stage.scene()->addChild(emitter);
        for (int i = 0; i < 30; ++i) {
            emitter->setPosition(
                engine::Vec2(32.0f + static_cast<float>(i), 32.0f - static_cast<float>(i) / 2));
            stage.frames(1);
        }
        FUZZ_CHECK(emitter->getParticleCount() <= emitter->getTotalParticles(), "%d particles in room for %d",
                   emitter->getParticleCount(), emitter->getTotalParticles());
        if (emitter->getParent() != nullptr) {
            emitter->stopSystem();
            stage.frames(3, 0.5f);
        }
    }
    stage.clear();
    if (!picture.empty()) {
        textures->removeTextureForKey(picture);
        textures->removeTextureForKey(fuzz::scratchDir() + picture);
    }
    return 0;
}
