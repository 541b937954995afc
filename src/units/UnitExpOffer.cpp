/*
 * Builds the experience offer out of the stored play count and high score. Once the count reaches
 * 2, a button at the left edge of the screen is added; touching it opens a modal window whose
 * content goes into the modal's child layer. The shown amount is worked out anew each time the
 * window opens, so it follows the high score of that moment.
 */
#include "units/Unit.h"

// The experience offer: its button after two games and its window.

#include "units/UnitParts.h"

#include "engine/core/Layer.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/nodes/DrawNode.h"
#include "engine/media/widgets/Button.h"
#include "shared/AssetNames.h"
#include "state/BigInt.h"
#include "text/Utils.h"
#include "ui/Modal.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using namespace unit_parts;

void Unit::showExpMovieBtn() {
    // Taking the old button off first lets this be called again at any time: buttons do not pile
    // up, and a count below 2 leaves none behind.
    removeChildByTag(TAG_EXP_MOVIE_BTN);
    if (data()->getMoviePlayNum() < 2) {
        return;
    }
    const char* look = assets::frame::kAdBg;
    auto* button = engine::Button::create(look, look, look, engine::Widget::TextureResType::PLIST);
    button->setAnchorPoint(Vec2(0.0f, 0.5f));
    button->setPosition(Vec2(origin_.x, cy_ + 410));
    onTouchEnded(button, [this] {
        audio()->playSE(assets::sound::kClick);
        showExpWindow();
    });
    addChild(button, TAG_EXP_MOVIE_BTN, TAG_EXP_MOVIE_BTN);
}

void Unit::showExpWindow() {
    auto* modal = Modal::create();
    addChild(modal, TAG_WINDOW, TAG_WINDOW);
    modal->createWindow(kWindowSize, true);
    modal->setTitle(kTitleExp);
    auto* layer = modal->getChildLayer();

    auto* box = engine::Sprite::createWithSpriteFrameName(assets::frame::kAdBox);
    box->setAnchorPoint(Vec2(0.5f, 0.0f));
    box->setPosition(Vec2(cx_, cy_ - 85));
    wiggle(box);
    layer->addChild(box);

    auto* line = engine::DrawNode::create();
    line->drawSegment(Vec2(cx_ - 100, cy_ - 120), Vec2(cx_ + 100, cy_ - 120), 1, engine::Color4F(1, 1, 1, 1));
    layer->addChild(line);

    // Whole-number division drops the half: a high score of 1001 offers 500.
    const cpp_int offer = data()->getHighScore() / 2;
    auto* amount = text()->getLabel("+" + Utils::formatNumber(offer), 36);
    amount->setPosition(Vec2(cx_, cy_ - 100));
    layer->addChild(amount, 0, "offer");
    auto* exp = text()->getLabel("Exp", 20);
    exp->setPosition(Vec2(cx_ - 90, cy_ - 70));
    layer->addChild(exp);

    auto* look = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowButton);
    const Size size = look->getContentSize();
    auto* receive = text()->getTLabel("receive", 30);
    // The caption is a child of the button picture, so it is placed in that picture's own space;
    // 20 right of the middle leaves room for the video icon at x 40.
    receive->setPosition(Vec2(size.width / 2 + 20, size.height / 2));
    look->addChild(receive);
    auto* video = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowAdVideo);
    video->setPosition(Vec2(40, 40));
    look->addChild(video);
    auto* item = engine::MenuItemSprite::create(look, nullptr, [this](engine::Ref*) {
        if (auto* window = getWindow()) {
            window->close(true);
        }
    });
    item->setPosition(Vec2(cx_, cy_ - 180));
    layer->addChild(menuOf(item), 0, "receiveMenu");
}
