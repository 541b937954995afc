#include "menus/Setting.h"

Setting* Setting::scene() {
    auto* scene = new Setting();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Setting::init() { return engine::Scene::init(); }

int Setting::cellOf(int index) {
    switch (index) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 6: return 6;
    case 8: return 5;
    case 10: return 7;
    default: return -1;
    }
}

void Setting::showBtn(int) {}
void Setting::tapBtn(int) {}
void Setting::showUnitWindow() {}
void Setting::showMission() {}
void Setting::showRecommend() {}
