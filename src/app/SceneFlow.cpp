#include "app/SceneFlow.h"

#include "app/Loading.h"
#include "engine/core/Node.h"
#include "menus/Setting.h"
#include "menus/Shop.h"
#include "puzzle/Game.h"
#include "shared/Navigator.h"
#include "tutorial/Tutorial.h"
#include "ui/Header.h"
#include "units/Unit.h"

namespace {

engine::Scene* makeScene(Destination destination) {
    switch (destination) {
    case Destination::Loading:
        return Loading::scene();
    case Destination::Tutorial:
        return Tutorial::scene();
    case Destination::Puzzle:
        return Game::scene();
    case Destination::Setting:
        return Setting::scene();
    case Destination::Units:
        return Unit::scene();
    }
    return nullptr;
}

void openShop(engine::Node* parent) {
    if (auto* shop = Shop::create()) {
        parent->addChild(shop, Header::TAG_SHOP, Header::TAG_SHOP);
        shop->createLayer();
    }
}

// Every program that links the game (the host, the tools, the tests) switches scenes
// through the same routes, without a call of its own; this file is linked into each.
const bool kInstalled = (installSceneFlow(), true);

} // namespace

void installSceneFlow() {
    Navigator::getInstance()->setRoutes(makeScene, openShop);
}
