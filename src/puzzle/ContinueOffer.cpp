/*
 * Builds the window offered on a stuck board and carries out the player's choice. show() either
 * goes straight to the result, when no continue is left, or opens a window with a diamond button,
 * a video button when one is offered, and a give-up button. Paying with diamonds continues inside
 * the button's own callback, while the video button just asks the platform bridge and the continue
 * follows later through onVideoWatched(). Both ways meet in continueGame(), which counts the
 * continue, closes the window and converts enemies.
 */
#include "puzzle/ContinueOffer.h"

#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "engine/core/Action.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/widgets/Menu.h"
#include "platform/Nuvmanager.h"
#include "puzzle/Game.h"
#include "puzzle/ResultButton.h"
#include "puzzle/ResultWindow.h"
#include "puzzle/Skill.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"
#include "ui/Header.h"
#include "ui/Modal.h"

#include <string>

namespace {
const engine::Color3B kTextColor(255, 251, 205);
const engine::Color3B kRefused(255, 0, 0);

// Null when the scene has no Header under that tag, so callers test the result before using it.
Header* headerOf(Game* game) {
    return dynamic_cast<Header*>(game->getChildByTag(Header::TAG));
}

// Enemies become skill panels; the scene then looks for moves again, even when
// none was left to convert, so a stuck board still leads to the next offer.
void convertEnemies(Game* game, int count) {
    if (Skill::changeRedToYellow(game, count).empty()) {
        game->checkMove();
    }
}

// Puts the price where the translated text has its first %s: "Pay %s" with 30 gives "Pay 30". A
// translation without the placeholder comes back unchanged, without the price.
std::string priceText(int price) {
    std::string text = TranslateManager::getInstance()->getString("remove_red_diamond");
    const auto at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(price));
    }
    return text;
}

// Stopping the running actions first keeps a second press from stacking a new flash on the old
// one. The label turns red at once, stretches twice for 0.2 s each, and after 0.4 s a zero-length
// tint restores the normal colour.
void flashRefused(engine::Node* label) {
    label->stopAllActions();
    label->setColor(kRefused);
    auto* stretch = engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.0f, 1.2f),
                                             engine::ScaleTo::create(0.1f, 1.0f, 1.0f));
    label->runAction(engine::Sequence::create(engine::Repeat::create(stretch, 2),
                                              engine::TintTo::create(0.0f, kTextColor)));
}

// Paid for: the count goes up and the next enemies come weaker. Counted before the
// conversion, which may open the next offer at once. However the offer closes, the
// counter it pinned slides away again: left after a video, it would stand over the
// board's top-right panel until a later diamond continue.
void continueGame(Game* game, Modal* window, bool paidWithDiamonds) {
    // The second argument is true for a video continue; the result is how many enemies to convert.
    const int enemies = continues::take(*DataManager::getInstance(), !paidWithDiamonds);
    if (auto* header = headerOf(game)) {
        header->setHideDiamondFlg(true);
        if (paidWithDiamonds) {
            header->showDiamond();
        }
        header->hideDiamond(0);
    }
    // Closed before the conversion, which can reach show() again: that opens nothing while it
    // still finds an open offer.
    window->close(false);
    convertEnemies(game, enemies);
}
} // namespace

Modal* ContinueOffer::getOpenWindow(Game* game) {
    // A closed window lingers for its shrink; only one still open counts.
    for (auto* child : game->getChildren()) {
        auto* modal = dynamic_cast<Modal*>(child);
        if (modal != nullptr && modal->getName() == WINDOW_NAME && modal->getCloseOkFlg()) {
            return modal;
        }
    }
    return nullptr;
}

void ContinueOffer::show(Game* game) {
    auto* dm = DataManager::getInstance();
    const int used = dm->getContinueNum();
    const int rest = continues::left(*dm);
    if (rest <= 0) {
        Nuvmanager::getInstance()->NuvManagerCallJni("result");
        ResultWindow::show(game);
        return;
    }
    // checkMove can lead here again while the offer is up; a second window must not be stacked on
    // it.
    if (getOpenWindow(game) != nullptr) {
        return;
    }
    // The first offer is 500 high. Once a continue is used, a is 35: the window shrinks to 430 and
    // its contents move down by 35 to stay below the lowered top edge. Buttons keep 75 between
    // them: cy - 10, cy - 85, cy - 160 with the video at a = 0, or cy - 45 and cy - 120 without it
    // at a = 35.
    const float a = rest < MAX_CONTINUES ? 35.0f : 0.0f;
    const float cx = game->getCenterX();
    const float cy = game->getCenterY();
    auto* translate = TranslateManager::getInstance();

    AudioManager::getInstance()->playSE(assets::sound::kResult);
    auto* window = Modal::create();
    window->setTapClose(false);
    window->setName(WINDOW_NAME);
    game->addChild(window, Game::TAG_WINDOW, Game::TAG_WINDOW);
    window->createWindow(engine::Size(768, 500 - 2 * a), false);
    window->setTitle(translate->getString("out_of_moves"));
    auto* layer = window->getChildLayer();

    auto* text = translate->getTLabel("out_of_moves_movie", 26, kTextColor);
    text->setMaxLineWidth(470);
    text->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    text->setPosition(engine::Vec2(cx, cy + 220 - a));
    layer->addChild(text);
    auto* item = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowItem);
    item->setPosition(engine::Vec2(cx + 125, cy + 65 - a));
    layer->addChild(item);
    auto* caption = translate->getTLabel("continue_num", 20, kTextColor);
    caption->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_RIGHT);
    caption->setPosition(engine::Vec2(cx + 170, cy + 50 - a));
    layer->addChild(caption);
    auto* count =
        translate->getLabel(std::to_string(rest) + "/" + std::to_string(MAX_CONTINUES), 26, kTextColor);
    count->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    count->setPosition(engine::Vec2(cx + 180, cy + 50 - a));
    layer->addChild(count);

    auto* header = headerOf(game);
    if (header != nullptr) {
        header->showDiamond();
        header->setHideDiamondFlg(false);
    }

    // For display only: payWithDiamonds gets no price from here and works from DataManager, so
    // both must follow the same price rule.
    const int price = getPrice(used);
    auto* priceLabel = translate->getLabel(priceText(price), 26, kTextColor);
    priceLabel->setName(PRICE_LABEL);
    auto* diamond = ResultButton::add(layer, DIAMOND_BUTTON, priceLabel, engine::Vec2(cx, cy - 10 - a),
                                      [game, window, priceLabel] {
                                          if (!continues::payWithDiamonds(*DataManager::getInstance())) {
                                              flashRefused(priceLabel);
                                              AudioManager::getInstance()->playSE(assets::sound::kError);
                                              return;
                                          }
                                          AudioManager::getInstance()->playSE(assets::sound::kDiamond);
                                          continueGame(game, window, true);
                                      });
    ResultButton::addIcon(diamond, assets::frame::kWindowDiamond, 50);

    const bool video = continues::videoOffered(*dm);
    if (video) {
        // The callback only calls the bridge. The window stays open meanwhile, because
        // onVideoWatched must find it with this button.
        auto* button = ResultButton::add(
            layer, VIDEO_BUTTON, translate->getTLabel("remove_red_reward_video", 26, kTextColor),
            engine::Vec2(cx, cy - 85), [] { Nuvmanager::getInstance()->NuvManagerCallJni("fuhuo"); });
        ResultButton::addIcon(button, assets::frame::kWindowAdVideo, 50);
    }

    auto* giveUp = ResultButton::add(layer, GIVE_UP_BUTTON, translate->getTLabel("give_up", 26, kTextColor),
                                     engine::Vec2(cx, video ? cy - 160 : cy - 85 - a), [game, window] {
                                         Nuvmanager::getInstance()->NuvManagerCallJni("result");
                                         ResultWindow::show(game);
                                         if (auto* bar = headerOf(game)) {
                                             // Undoes the pinning done when the offer opened; the
                                             // flag is set before the hide call, as in
                                             // continueGame.
                                             bar->setHideDiamondFlg(true);
                                             bar->hideDiamond(0);
                                         }
                                         window->close(true);
                                     });
    ResultButton::tint(giveUp, ResultButton::GIVE_UP_TINT);
}

// The button is checked as well as the window, so a report that arrives while a diamonds-only
// offer is open grants nothing.
void ContinueOffer::onVideoWatched(Game* game) {
    auto* window = getOpenWindow(game);
    if (window == nullptr || ResultButton::find(window->getChildLayer(), VIDEO_BUTTON) == nullptr) {
        return;
    }
    continueGame(game, window, false);
}
