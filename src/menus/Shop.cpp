#include "menus/Shop.h"

Shop* Shop::create() {
    auto* shop = new Shop();
    if (!shop->init()) {
        delete shop;
        return nullptr;
    }
    shop->autorelease();
    return shop;
}

void Shop::createLayer() {}
void Shop::ShowaAndroidLoginBonus(DeviceTimeCheckerResult) {}
void Shop::showAndroidFreeBonus() {}
void Shop::showAndroidFreeBonusBtn() {}
void Shop::receveLoginBonus(bool) {}
void Shop::receveFreeBonus() {}
void Shop::NuvADOK(engine::EventCustom*) {}
void Shop::NuvADOK2(engine::EventCustom*) {}
void Shop::onEnter() { Modal::onEnter(); }
void Shop::onExit() { Modal::onExit(); }
