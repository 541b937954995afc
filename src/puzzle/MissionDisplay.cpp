/*
 * Puts the mission on the game scene as a banner above the board and as a modal window with a
 * reward button. Both are built from what DataManager reports at that moment and nothing is kept
 * here, so a changed mission shows only after another call. A tap on the banner opens the window,
 * whose button leads to claimReward: it collects the reward, rebuilds the banner, has DataManager
 * check the missions and opens a further window if that check succeeds. The small builders for
 * bar, count and icon serve banner and window alike.
 */
#include "puzzle/MissionDisplay.h"

#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "engine/core/Action.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/nodes/ProgressTimer.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/Menu.h"
#include "puzzle/Game.h"
#include "rules/RandomSource.h"
#include "rules/Tuning.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"
#include "ui/Header.h"
#include "ui/Modal.h"

#include <cstdio>
#include <string>

namespace {
const engine::Color3B kTextColor(255, 251, 205);
const engine::Color3B kBarColor(105, 166, 165);
const engine::Color3B kGrey(128, 128, 128);
const engine::Color3B kBlack(0, 0, 0);

// Null when the scene has no child under the header's tag or that child is of another type;
// callers test for it and go on without a header.
Header* headerOf(Game* game) {
    return dynamic_cast<Header*>(game->getChildByTag(Header::TAG));
}

// Takes a separate random draw for each axis. With a centre of (384, 512), x falls between 281 and
// 487 and y between 932 and 971, a patch around the banner's middle at y 952.
engine::Vec2 sparklePoint(Game* game) {
    const float x = MissionDisplay::sparkleX(game->getCenterX(), RandomSource::showValue());
    const float y = MissionDisplay::sparkleY(game->getCenterY(), RandomSource::showValue());
    return engine::Vec2(x, y);
}

// The mission the banner and window speak of: the finished one until it is claimed.
Mission shownMission(const DataManager* dm) {
    return dm->isCurrentMissionComplete() ? dm->getPrevMission() : dm->getCurrentMission();
}

std::string iconFrame(const DataManager* dm, const Mission& mission) {
    const auto suffixes = dm->getMissionIconSuffix();
    // A type outside the table, negative or past its end, falls back to a name built without a
    // lookup. With 5 suffixes, types 0 to 4 are looked up and 5 is not.
    if (mission.type < 0 || static_cast<std::size_t>(mission.type) >= suffixes.size()) {
        return assets::frame::missionIcon("");
    }
    return assets::frame::missionIcon(suffixes[static_cast<std::size_t>(mission.type)]);
}

std::string countText(const MissionProgress& progress) {
    // An int prints in at most 11 characters, so two of them, the slash and the end mark need 24
    // of the 32 bytes. A value of 3 with a goal of 12 reads "3/12".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d/%d", progress.value, progress.goal);
    return buffer;
}

engine::ProgressTimer* makeBar(const MissionProgress& progress, engine::Vec2 at) {
    auto* sprite = engine::Sprite::createWithSpriteFrameName(assets::frame::kMissionBar);
    sprite->setColor(kBarColor);
    auto* bar = engine::ProgressTimer::create(sprite);
    bar->setType(engine::ProgressTimer::Type::BAR);
    // A midpoint at the left and a change rate of 1 across and 0 upward make the bar grow
    // rightwards at full height.
    bar->setMidpoint(engine::Vec2(0, 0));
    bar->setBarChangeRate(engine::Vec2(1, 0));
    bar->setPosition(engine::Vec2(at.x + 13, at.y));
    // A goal of 0 counts as 1 to keep the division defined. Dividing as floats keeps the fraction:
    // 3 of 12 gives 25 percent, where integers would give 0.
    const float goal = progress.goal != 0 ? static_cast<float>(progress.goal) : 1.0f;
    bar->setPercentage(static_cast<float>(progress.value) / goal * 100.0f);
    return bar;
}

engine::Label* countLabel(const std::string& text, engine::Vec2 at) {
    auto* label = TranslateManager::getInstance()->getLabel(text, 20, kTextColor);
    // Anchored at its right edge, the text grows to the left, so "3/12" and "COMPLETE" end at the
    // same x.
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
    label->setPosition(engine::Vec2(at.x + 80, at.y));
    return label;
}

void claimReward(Game* game, Modal* window) {
    auto* dm = DataManager::getInstance();
    // Completion is asked for again at the moment of the touch, whatever the window showed when it
    // was built; without it nothing is collected and the window stays.
    if (!dm->isCurrentMissionComplete()) {
        return;
    }
    AudioManager::getInstance()->playSE(assets::sound::kDiamond);
    (void)dm->receiveMissionReward();
    // The banner shows the next mission as it stands before it is checked.
    MissionDisplay::showProgress(game);
    if (auto* header = headerOf(game)) {
        header->showDiamond();
        header->hideDiamond(0);
    }
    // The further window opens while this one is still up; this one closes last.
    if (dm->checkMission()) {
        MissionDisplay::showWindow(game);
    }
    window->setCloseSE(false);
    window->close(true);
}
} // namespace

void MissionDisplay::showProgress(Game* game) {
    // The six parts sit under consecutive tags, 227 to 232, so a part given a tag outside that run
    // would pile up with each rebuild. The loop comes before the end check so that the old banner
    // also goes when the chain is done. Cleanup stops the sparkle's endless action along with its
    // sprite.
    for (int tag = TAG_BANNER; tag <= TAG_SPARKLE; ++tag) {
        game->removeChildByTag(tag, true);
    }
    auto* dm = DataManager::getInstance();
    if (dm->getMissionEndFlg()) {
        return;
    }
    const engine::Vec2 at(game->getCenterX(), game->getCenterY() + 440);
    auto* look = engine::Sprite::createWithSpriteFrameName(assets::frame::kMissionBg);
    auto* item = engine::MenuItemSprite::create(look, look, [game](engine::Ref*) {
        AudioManager::getInstance()->playSE(assets::sound::kClick);
        showWindow(game);
    });
    item->setPosition(at);
    auto* menu = engine::Menu::create(item);
    // With the menu at the origin, the item's position is in the scene's own coordinates, the same
    // as for the parts laid over it.
    menu->setPosition(engine::Vec2::ZERO);
    // The tag doubles as the draw order: bar 228 over background 227, then icon, text picture and
    // count, with the sparkle on top.
    game->addChild(menu, TAG_BANNER, TAG_BANNER);

    const MissionProgress progress = dm->getCurrentMissionProgress();
    game->addChild(makeBar(progress, at), TAG_BAR, TAG_BAR);

    auto* icon = engine::Sprite::createWithSpriteFrameName(iconFrame(dm, shownMission(dm)));
    icon->setPosition(at);
    game->addChild(icon, TAG_ICON, TAG_ICON);

    const bool complete = dm->isCurrentMissionComplete();
    if (!complete) {
        auto* text = engine::Sprite::createWithSpriteFrameName(assets::frame::kMissionTxt);
        text->setPosition(at);
        game->addChild(text, TAG_TEXT_PICTURE, TAG_TEXT_PICTURE);
    }
    game->addChild(countLabel(complete ? "COMPLETE" : countText(progress), at), TAG_COUNT, TAG_COUNT);

    auto* sparkle = engine::Sprite::createWithSpriteFrameName(assets::frame::kEffectSparkle);
    sparkle->setPosition(sparklePoint(game));
    game->addChild(sparkle, TAG_SPARKLE, TAG_SPARKLE);
    // Each round shrinks the sparkle for half a second, moves it while it is small and sets it to
    // 0.7 at once, so it seems to go out and light up elsewhere.
    sparkle->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.5f, 0.2f),
        engine::CallFunc::create([sparkle, game] { sparkle->setPosition(sparklePoint(game)); }),
        engine::ScaleTo::create(0.0f, 0.7f))));
}

void MissionDisplay::showWindow(Game* game) {
    auto* dm = DataManager::getInstance();
    if (dm->getMissionEndFlg()) {
        return;
    }
    auto* translate = TranslateManager::getInstance();
    const bool complete = dm->isCurrentMissionComplete();
    const float cx = game->getCenterX();
    const float cy = game->getCenterY();

    auto* window = Modal::create();
    game->addChild(window, Game::TAG_WINDOW, Game::TAG_WINDOW);
    // A finished mission must be claimed: no way out but the reward.
    window->createWindow(engine::Size(768, 350), !complete);
    window->setTitle(translate->getString("mission"));
    auto* layer = window->getChildLayer();

    auto* reward =
        engine::Button::create(assets::frame::kWindowButtonL, assets::frame::kWindowButtonL,
                               assets::frame::kWindowButtonL, engine::Widget::TextureResType::PLIST);
    reward->setName(REWARD_BUTTON);
    // The same frame serves all three looks, so colour alone sets the disabled one apart.
    if (auto* disabled = reward->getRendererDisabled()) {
        disabled->setColor(kBlack);
    }
    reward->setPosition(engine::Vec2(cx, cy - 100));
    const auto size = reward->getContentSize();
    auto* diamond = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowDiamond);
    // Children of the button are placed from its lower left corner, not from the window's centre.
    diamond->setPosition(engine::Vec2(50, size.height / 2));
    reward->addChild(diamond, 1);
    auto* amount = translate->getLabel("x " + std::to_string(rules::tuning().missionReward), 30, kTextColor);
    amount->setPosition(engine::Vec2(110, size.height / 2));
    reward->addChild(amount, 1);
    auto* caption = translate->getTLabel("receive_reward", 30, kTextColor);
    caption->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
    caption->setPosition(engine::Vec2(450, size.height / 2));
    if (!complete) {
        caption->setColor(kGrey);
    }
    reward->addChild(caption, 1);
    // Began, moved and cancelled touches are ignored; the claim waits for the release.
    reward->addTouchEventListener([game, window](engine::Ref*, engine::Widget::TouchEventType type) {
        if (type == engine::Widget::TouchEventType::ENDED) {
            claimReward(game, window);
        }
    });
    layer->addChild(reward);

    // Detail text, target and icon below all follow this variable, so the complete branch has to
    // switch it to the finished mission before they are built.
    Mission mission = dm->getCurrentMission();
    engine::Label* headline = nullptr;
    if (complete) {
        AudioManager::getInstance()->playSE(assets::sound::kMissionComplete);
        if (auto* header = headerOf(game)) {
            header->showDiamond();
        }
        mission = dm->getPrevMission();
        headline = translate->getTLabel("mission_complete", 30, kTextColor);
    } else {
        reward->setEnabled(false);
        headline = translate->getTLabel("mission_description", 30, kTextColor);
        headline->setMaxLineWidth(500);
    }
    headline->setName(HEADLINE);
    headline->setPosition(engine::Vec2(cx, cy + 110));
    layer->addChild(headline);

    std::string detail = translate->getMissionDetail(mission.type);
    // Only the first "%s" is replaced, and a text without one stays as it is. A target of 30 puts
    // "30" in place of the two characters. As this is no printf format, other percent signs do no
    // harm.
    const auto at = detail.find("%s");
    if (at != std::string::npos) {
        detail.replace(at, 2, std::to_string(mission.target));
    }
    auto* text = translate->getLabel(detail, 30, kTextColor);
    text->setName(DETAIL);
    text->setMaxLineWidth(500);
    text->setPosition(engine::Vec2(cx, cy - 20));
    layer->addChild(text);

    const engine::Vec2 gauge(cx, cy + 50);
    auto* background = engine::Sprite::createWithSpriteFrameName(assets::frame::kMissionBg);
    background->setPosition(gauge);
    // The banner's tags are used again, but under the window's layer. showProgress removes direct
    // children of the game only, so a rebuild of the banner leaves these alone.
    layer->addChild(background, TAG_BANNER, TAG_BANNER);
    const MissionProgress progress = dm->getCurrentMissionProgress();
    layer->addChild(makeBar(progress, gauge), TAG_BAR, TAG_BAR);
    if (complete) {
        auto* clear = translate->getLabel("CLEAR", 20, kTextColor);
        clear->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
        // This label hangs on the background, so 180 counts from that sprite's left edge, unlike
        // the count beside it, which is placed in the layer.
        clear->setPosition(engine::Vec2(180, background->getContentSize().height / 2));
        background->addChild(clear);
        layer->addChild(countLabel("COMPLETE", gauge), TAG_COUNT, TAG_COUNT);
    } else {
        auto* picture = engine::Sprite::createWithSpriteFrameName(assets::frame::kMissionTxt);
        picture->setPosition(gauge);
        layer->addChild(picture, TAG_TEXT_PICTURE, TAG_TEXT_PICTURE);
        layer->addChild(countLabel(countText(progress), gauge), TAG_COUNT, TAG_COUNT);
    }
    auto* icon = engine::Sprite::createWithSpriteFrameName(iconFrame(dm, mission));
    icon->setPosition(gauge);
    layer->addChild(icon, TAG_ICON, TAG_ICON);
}
