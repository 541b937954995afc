/*
 * Builds a layer whose alpha of 0 keeps its red unseen and whose listener claims a touch as it
 * begins and swallows it; create returns nullptr if the colour layer cannot be set up.
 */
#include "ui/Lock.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

Lock* Lock::create() {
    auto* lock = new Lock();
    if (!lock->init()) {
        delete lock;
        return nullptr;
    }
    lock->autorelease();
    return lock;
}

bool Lock::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(255, 0, 0, 0))) {
        return false;
    }
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}
