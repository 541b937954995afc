/*
 * Shows one centred picture and, after a delay, asks the navigator for the loading scene. scene()
 * wraps the layer from create(), create() runs init(), and init() arms the single timer that calls
 * gameStart().
 */
#include "app/Splash.h"

#include "shared/AssetNames.h"
#include "shared/Navigator.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/Sprite.h"

engine::Scene* Splash::scene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = Splash::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Splash* Splash::create() {
    auto* layer = new Splash();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Splash::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();

    auto* portrait = engine::Sprite::create(assets::file::kPortrait);
    // Adding the visible origin keeps the picture centred when the visible area does not start at
    // (0, 0).
    portrait->setPosition(origin + engine::Vec2(size.width / 2, size.height / 2));
    addChild(portrait, 0);

    scheduleOnce([this](float dt) { gameStart(dt); }, DURATION, "gameStart");
    return true;
}

void Splash::gameStart(float) {
    Navigator::getInstance()->goTo(Destination::Loading);
}
