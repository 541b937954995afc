#include "ui/Status.h"

#include "engine/core/Director.h"
#include "engine/media/Label.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"
#include "text/Utils.h"
#include "ui/FitText.h"

#include <algorithm>
#include <string>

namespace {
constexpr engine::Color3B kTextColor = TranslateManager::TEXT_COLOR;
// A row runs from its name's left edge (270 left of the centre) to its value's right edge
// (210 right of it); the name's box is 300 wide, and a value may always take the 170 that
// box leaves it.
constexpr float kRowWidth = 480.0f;
constexpr float kNameWidth = 300.0f;
constexpr float kNameGap = 20.0f;
constexpr float kValueRoom = 170.0f;
} // namespace

Status* Status::create() {
    auto* status = new Status();
    if (!status->init()) {
        delete status;
        return nullptr;
    }
    status->autorelease();
    return status;
}

std::vector<keyValue> Status::getRows() {
    auto* dm = DataManager::getInstance();
    auto* translate = TranslateManager::getInstance();
    // The position in this list picks the name: values[0] goes with "status_0", values[8] with
    // "status_8". Moving or inserting an entry means renumbering the translations too.
    const std::vector<std::string> values = {
        Utils::formatNumber(dm->getHighScore()),
        Utils::formatNumber(dm->getTotalScore()),
        Utils::formatNumber(dm->getMaxMoveNum()),
        Utils::formatNumber(dm->getMaxKillHp()),
        Utils::formatNumber(dm->getMaxAtk()),
        Utils::formatNumber(dm->getTotalUseSkillNum()),
        Utils::formatNumber(dm->getAllUnitAttackBonus()),
        Utils::formatNumber(dm->getUnitNum()),
        Utils::formatNumber(dm->getPlayNum()),
    };
    std::vector<keyValue> rows;
    rows.reserve(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        rows.push_back(keyValue{translate->getString("status_" + std::to_string(k)), values[k]});
    }
    return rows;
}

void Status::createLayer() {
    auto* director = engine::Director::getInstance();
    const auto origin = director->getVisibleOrigin();
    const auto size = director->getVisibleSize();
    centerX_ = origin.x + size.width / 2;
    centerY_ = origin.y + size.height / 2;
    createWindow(engine::Size(768, 600), engine::Vec2(centerX_, centerY_), true);
    setTitle(TranslateManager::getInstance()->getString("status_title"));
    showContents();
}

void Status::showContents() {
    auto* layer = getChildLayer();
    auto* translate = TranslateManager::getInstance();
    const auto rows = getRows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const float y = centerY_ + 240 - 60 * static_cast<float>(k);
        auto* name = translate->getLabel(rows[k].key, 24, kTextColor);
        const float nameWidth = std::min(name->getContentSize().width, kNameWidth);
        name->setWidth(kNameWidth);
        name->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        name->setPosition(engine::Vec2(centerX_ - 270, y));
        layer->addChild(name);
        // Right-anchored: a long value grows to the left.
        auto* value = translate->getLabel(rows[k].value, 28, kTextColor);
        value->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        value->setPosition(engine::Vec2(centerX_ + 210, y));
        // A veteran's totals run to twenty digits: they shrink to stay right of their row's
        // name, taking the room a short name leaves, so they stay as large as the row allows.
        fitToWidth(value, std::max(kValueRoom, kRowWidth - nameWidth - kNameGap));
        layer->addChild(value);
    }
}
