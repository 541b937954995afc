/*
 * Shows the gacha box on the scene and runs a draw from tap to result. The box opens a modal with
 * a no and a yes button; yes calls gacha(), which pays and goes on to gachaResult(), or flashes
 * the price when payment is refused. gachaResult() empties the same modal and fills it with the
 * drawn unit and a fresh pair of buttons, so another draw can follow from there while units
 * remain.
 */
#include "units/Unit.h"

// The unit scene's draw: the gacha box, its window, the paid draw and what it shows.

#include "units/UnitParts.h"

#include "engine/core/Layer.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/nodes/DrawNode.h"
#include "engine/media/widgets/ScrollView.h"
#include "rules/Tuning.h"
#include "shared/AssetNames.h"
#include "ui/Modal.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using namespace unit_parts;

void Unit::showGachaBtn() {
    auto* bg = engine::Sprite::createWithSpriteFrameName(assets::frame::kGachaBg);
    bg->setAnchorPoint(Vec2(0.5f, 0.0f));
    bg->setPosition(Vec2(cx_ - 30, cy_ + 340));
    auto* price = text()->getLabel(std::to_string(rules::tuning().drawPrice), 16);
    price->setPosition(Vec2(140, 98));
    bg->addChild(price);
    addChild(bg);

    auto* box = engine::Sprite::createWithSpriteFrameName(assets::frame::kGachaBoxButton);
    auto* item = engine::MenuItemSprite::create(box, nullptr, [this](engine::Ref*) {
        audio()->playSE(assets::sound::kClick);
        showGachaWindow();
    });
    // The anchor at the foot makes the wiggle turn around the box's base, not its middle.
    item->setAnchorPoint(Vec2(0.5f, 0.0f));
    item->setPosition(Vec2(cx_, cy_ + 335));
    wiggle(item);
    addChild(menuOf(item), 0, "gachaBox");
}

void Unit::showGachaWindow() {
    auto* modal = Modal::create();
    addChild(modal, TAG_WINDOW, TAG_WINDOW);
    modal->createWindow(kWindowSize, true);
    modal->setTitle(kTitleGift);
    auto* layer = modal->getChildLayer();

    auto* box = engine::Sprite::createWithSpriteFrameName(assets::frame::kGachaBox);
    box->setAnchorPoint(Vec2(0.5f, 0.0f));
    // The child layer sits at the scene's origin, so scene coordinates such as cx_ and cy_ serve
    // inside the window too.
    box->setPosition(Vec2(cx_, cy_ - 85));
    wiggle(box);
    layer->addChild(box);
    auto* description = text()->getTLabel("gacha_description", 26);
    description->setAlignment(engine::TextHAlignment::CENTER);
    description->setPosition(Vec2(cx_, cy_ + 170));
    layer->addChild(description);
    auto* open = text()->getTLabel("open_box", 30);
    open->setPosition(Vec2(cx_, cy_ - 70));
    layer->addChild(open);

    showGachaWindowBtn(layer);
}

void Unit::showGachaWindowBtn(engine::Layer* layer) {
    auto* noItem = captionItem(engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowButton),
                               text()->getTLabel("no", 30), [this](engine::Ref*) {
                                   // Looked up at tap time, not captured, so no pointer to a modal
                                   // that has gone can be left here.
                                   if (auto* window = getWindow()) {
                                       window->close(true);
                                   }
                               });
    noItem->getNormalImage()->setColor(Color3B{255, 126, 150});
    noItem->setPosition(Vec2(cx_ - 130, cy_ - 180));
    layer->addChild(menuOf(noItem), 0, "noMenu");

    auto* diamond = engine::Sprite::createWithSpriteFrameName(assets::frame::kGachaDiamond);
    diamond->setPosition(Vec2(cx_, cy_ - 120));
    auto* price = text()->getLabel(std::to_string(rules::tuning().drawPrice), 20);
    const Size size = diamond->getContentSize();
    price->setPosition(Vec2(size.width / 2 + 5, size.height / 2));
    // gacha() finds the price again by this name and the diamond's when payment fails.
    diamond->addChild(price, 0, "labelDiamond");
    layer->addChild(diamond, 0, "gachaDiamond");

    auto* yesLook = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowButton);
    // The rest count is read on each build. Above 0 the yes button is live; at 0 a plain sprite
    // with the same look and place is added, which takes no tap, and the complete banner joins it.
    if (data()->getGachaRestNum() > 0) {
        auto* yesItem = captionItem(yesLook, text()->getTLabel("yes", 30), [this](engine::Ref*) { gacha(); });
        yesItem->setPosition(Vec2(cx_ + 130, cy_ - 180));
        layer->addChild(menuOf(yesItem), 0, "yesMenu");
        return;
    }
    auto* caption = text()->getTLabel("yes", 30);
    caption->setPosition(Vec2(yesLook->getContentSize().width / 2, yesLook->getContentSize().height / 2));
    yesLook->addChild(caption);
    yesLook->setPosition(Vec2(cx_ + 130, cy_ - 180));
    layer->addChild(yesLook, 0, "yesDone");

    auto* complete = engine::Sprite::createWithSpriteFrameName(assets::frame::kGachaComplete);
    complete->setPosition(Vec2(cx_, cy_ - 205));
    auto* detail = text()->getTLabel("complete_detail", 20, kDark);
    detail->setPosition(Vec2(complete->getContentSize().width / 2, 30));
    complete->addChild(detail);
    layer->addChild(complete, 0, "complete");
}

void Unit::gacha() {
    auto* dm = data();
    if (dm->payForDraw()) {
        audio()->playSE(assets::sound::kDiamond);
        refreshDiamond();
        gachaResult();
        return;
    }
    audio()->playSE(assets::sound::kError);
    auto* window = getWindow();
    if (window == nullptr || window->getChildLayer() == nullptr) {
        return;
    }
    // The open modal may be of another kind, without a price; the lookup then gives null and only
    // the error sound is heard.
    if (auto* diamond = window->getChildLayer()->getChildByName("gachaDiamond")) {
        flash(diamond->getChildByName("labelDiamond"), kWhite);
    }
}

void Unit::gachaResult() {
    audio()->playSE(assets::sound::kGacha);
    auto* dm = data();
    if (dm->getGachaRestNum() == 0) {
        return;
    }
    const int a = dm->getUnitGacha();
    // A draw that starts without an open window gets its own modal; otherwise the open one is
    // reused, without a second pop-in, since initLayer() gives a layer at full size.
    auto* window = getWindow();
    if (window == nullptr) {
        window = Modal::create();
        addChild(window, TAG_WINDOW, TAG_WINDOW);
    } else {
        window->initLayer();
    }
    window->createWindow(kWindowSize, true);
    window->setTitle(text()->getString("unit_unlocked"));
    // getChildLayer() is asked after initLayer(), because a pointer taken earlier would be to the
    // layer just removed.
    showGachaWindowBtn(window->getChildLayer());
    showResult(window->getChildLayer(), a, "open_box2");
    showAllChara();
    markNew(a);
}

void Unit::showResult(engine::Layer* layer, int unit, const char* captionKey) {
    const Vec2 at(cx_ - 150, cy_ + 125);
    addParticle(layer, assets::particle::kGacha, at, 0.7f, "particle");
    auto* chara = engine::Sprite::createWithSpriteFrameName(assets::frame::gachaChara(unit));
    chara->setPosition(at);
    layer->addChild(chara);

    auto* caption = text()->getTLabel(captionKey, 26);
    caption->setPosition(Vec2(cx_, cy_ - 70));
    layer->addChild(caption, 0, "caption");

    auto* skill = text()->getLabel("Skill", 26);
    skill->setAnchorPoint(Vec2(0.0f, 1.0f));
    skill->setPosition(Vec2(cx_, cy_ + 170));
    layer->addChild(skill);

    auto* line = engine::DrawNode::create();
    line->drawSegment(Vec2(cx_, cy_ + 130), Vec2(cx_ + 250, cy_ + 130), 1, engine::Color4F(1, 1, 1, 1));
    layer->addChild(line);

    auto* detail = text()->getLabel(text()->getString(format("skill_%d", unit)), 26);
    // Anchored at its top left, the text grows downward from just under the line, toward the
    // caption.
    detail->setAnchorPoint(Vec2(0.0f, 1.0f));
    detail->setPosition(Vec2(cx_, cy_ + 120));
    detail->setWidth(250);
    // The longest skill texts run to five lines and come as close to the caption below them
    // as to their own lines, so the caption reads as one more: set smaller (down to 20)
    // until the text ends 28 above the caption's top.
    const float room = 120.0f - (-70.0f + caption->getContentSize().height / 2) - 28.0f;
    // Room is measured from cy_: a caption 30 high has its top at -55, which leaves 120 + 55 - 28
    // = 147. Each pass sets a smaller size and measures again, stopping at the first that fits, so
    // a text that fits at 26 is left alone. After six passes, 25 down to 20, the text stays at 20
    // even if still too tall.
    for (float size = 25.0f; size >= 20.0f && detail->getContentSize().height > room; size -= 1.0f) {
        detail->setSystemFontSize(size);
    }
    layer->addChild(detail, 0, "skillText");
}
