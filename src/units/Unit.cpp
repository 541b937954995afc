#include "units/Unit.h"

Unit* Unit::scene() {
    auto* unit = new Unit();
    if (!unit->init()) {
        delete unit;
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

Unit::~Unit() = default;

bool Unit::init() { return engine::Scene::init(); }

void Unit::showScrollView() {}
void Unit::showAllChara() {}
void Unit::showChara(int) {}
void Unit::showLv(int) {}
void Unit::showBtn(int) {}
void Unit::showCost(int) {}
void Unit::showTotalAtkBonus() {}
void Unit::showSlot() {}
void Unit::lvUp(int) {}
void Unit::showGachaBtn() {}
void Unit::showGachaWindow() {}
void Unit::showGachaWindowBtn(engine::Layer*) {}
void Unit::gacha() {}
void Unit::gachaResult() {}
void Unit::ShowADRewardGach() {}
void Unit::showExpMovieBtn() {}
void Unit::showExpWindow() {}
void Unit::requestUnlockVideo() {}
void Unit::NuvADOK(engine::EventCustom*) {}
void Unit::update(float) {}
void Unit::showGauge() {}
void Unit::showResult(engine::Layer*, int, const char*) {}
void Unit::markNew(int) {}
void Unit::addExp(const cpp_int&) {}
void Unit::refreshDiamond() {}
void Unit::flash(engine::Node*, engine::Color3B) {}
void Unit::wiggle(engine::Node*) {}
