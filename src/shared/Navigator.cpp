/*
 * Turns a destination into a scene change through two functions handed in by setRoutes(), which
 * has to run before a switch can succeed.
 */
#include "shared/Navigator.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <utility>

Navigator* Navigator::getInstance() {
    static Navigator* instance = new Navigator;
    return instance;
}

void Navigator::setRoutes(SceneMaker makeScene, ShopOpener openShop) {
    makeScene_ = std::move(makeScene);
    openShop_ = std::move(openShop);
}

bool Navigator::goTo(Destination destination) {
    // Calling an empty std::function throws, so unset routes count as a scene that could not be
    // made.
    engine::Scene* scene = makeScene_ ? makeScene_(destination) : nullptr;
    if (scene == nullptr) {
        return false;
    }
    engine::Director::getInstance()->replaceScene(scene);
    return true;
}

void Navigator::openShop(engine::Node* parent) {
    if (parent != nullptr && openShop_) {
        openShop_(parent);
    }
}
