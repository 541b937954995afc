/*
 * Shows the end of a game in a modal window and books the result. show builds the score, the stamp
 * and the buttons first and calls recordFinished last, so the window is laid out from the state
 * before booking. The buttons act on DataManager and the scene: restart resets both in place, the
 * unit button resets the data and leaves. shareScore hides the window, captures the screen and has
 * the callback bring the window back before the picture is framed.
 */
#include "puzzle/ResultWindow.h"

#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "shared/Navigator.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/media/Label.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/Sprite.h"
#include "engine/media/TextureCache.h"
#include "engine/media/nodes/DrawNode.h"
#include "engine/media/nodes/ParticleSystem.h"
#include "engine/media/widgets/Menu.h"
#include "puzzle/Game.h"
#include "puzzle/ResultButton.h"
#include "rules/Result.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"
#include "text/Utils.h"
#include "ui/Header.h"
#include "ui/Modal.h"

namespace {
const engine::Color3B kTextColor(255, 251, 205);

Header* headerOf(Game* game) {
    return dynamic_cast<Header*>(game->getChildByTag(Header::TAG));
}

// Undoes what shareScore hid. The window is looked up by its tag again, not kept by pointer,
// because it may be gone by the time the capture arrives.
void showHidden(Game* game) {
    if (auto* window = game->getChildByTag(Game::TAG_WINDOW)) {
        window->setVisible(true);
    }
    if (auto* header = headerOf(game)) {
        header->setVisibleExp(true);
    }
}

// The captured screen with the title on it, written back over the capture.
void frameScreenshot(const std::string& path) {
    // The file name is the same for each capture, so a cached texture from an earlier share would
    // otherwise be drawn instead of the new picture.
    engine::TextureCache::getInstance()->removeTextureForKey(path);
    auto* picture = engine::Sprite::create(path);
    const auto size = picture->getContentSize();
    // Keeps the division by the height below defined and avoids an empty target texture.
    if (size.height <= 0 || size.width <= 0) {
        return;
    }
    picture->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    // Scales to a height of 1024 and keeps the proportions: a capture of 1080 by 2048 gives 0.5
    // and a texture of 540 by 1024.
    const float s = 1024.0f / size.height;
    picture->setScale(s);
    const int width = static_cast<int>(size.width * s);
    const int height = static_cast<int>(size.height * s);
    auto* title = engine::Sprite::createWithSpriteFrameName(assets::frame::kSnsTitle);
    title->setPosition(engine::Vec2(size.width * s / 2, size.height * s / 2));
    auto* texture = engine::RenderTexture::create(width, height);
    if (texture == nullptr) {
        return;
    }
    texture->begin();
    // Drawn in this order, the title lies over the picture. The picture's lower left anchor makes
    // it fill the texture from the origin.
    texture->render(picture);
    texture->render(title);
    texture->end();
    (void)texture->saveToFile(ResultWindow::SCREENSHOT_FILE, true);
}
} // namespace

void ResultWindow::show(Game* game) {
    auto* dm = DataManager::getInstance();
    auto* translate = TranslateManager::getInstance();
    auto* audio = AudioManager::getInstance();
    const float cx = game->getCenterX();
    const float cy = game->getCenterY();

    audio->playSE(assets::sound::kResult2);
    auto* window = Modal::create();
    // A tap does not close the window; the result is left through its buttons.
    window->setTapClose(false);
    window->setName(WINDOW_NAME);
    game->addChild(window, Game::TAG_WINDOW, Game::TAG_WINDOW);
    window->createWindow(engine::Size(768, 500), false);
    window->setTitle(translate->getString("battle_ends"));
    auto* layer = window->getChildLayer();

    auto* score = translate->getLabel(Utils::formatNumber(dm->getScore()), 40, kTextColor);
    score->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    // The score stands with its lower edge on the line drawn at the same height.
    score->setPosition(engine::Vec2(cx, cy + 100));
    layer->addChild(score);
    auto* caption = translate->getTLabel("score", 30, kTextColor);
    caption->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    caption->setPosition(engine::Vec2(cx - 100, cy + 150));
    layer->addChild(caption);
    auto* line = engine::DrawNode::create();
    line->drawLine(engine::Vec2(cx - 100, cy + 100), engine::Vec2(cx + 100, cy + 100),
                   engine::Color4F(1, 1, 1, 1));
    layer->addChild(line);

    if (dm->isHighScore()) {
        auto* stamp = engine::Sprite::createWithSpriteFrameName(assets::frame::kHighscoreStamp);
        stamp->setName(STAMP_NAME);
        stamp->setPosition(engine::Vec2(cx + 100, cy + 140));
        stamp->setScale(2.0f);
        // The stamp starts at double size and makes two full turns while it shrinks to normal in
        // half a second; the sound follows as it lands.
        stamp->runAction(
            engine::Sequence::create(engine::Spawn::create(engine::RotateTo::create(0.5f, 720.0f),
                                                           engine::ScaleTo::create(0.5f, 1.0f)),
                                     engine::CallFunc::create([] {
                                         AudioManager::getInstance()->playSE(assets::sound::kHighscore);
                                     })));
        layer->addChild(stamp, 1);
        if (auto* particle = engine::ParticleSystem::create(assets::particle::kHighscore)) {
            particle->setPosition(engine::Vec2(cx, cy));
            particle->resetSystem();
            particle->setAutoRemoveOnFinish(true);
            // The particles hang on the game, not on the window, and remove themselves when
            // finished.
            game->addChild(particle, TAG_PARTICLE, TAG_PARTICLE);
        }
    }

    // Counted with this game, so the offer starts with the second finished one.
    const bool firstShow = !dm->isDisplayedResult();
    // On the first showing, a stored count of 1 becomes 2 and the offer appears, while 0 becomes 1
    // and it does not. A repeated showing adds nothing, so the same game is not counted twice.
    const int finished = dm->getPlayNum() + (firstShow ? 1 : 0);
    if (finished > 1 && dm->getReviewFlg() == 0) {
        // Pressing it sets the flag to 1, which keeps the button out of later result windows while
        // the flag stays set. Without the button its place stays empty; the others do not move up.
        ResultButton::add(layer, REVIEW_BUTTON, translate->getTLabel("review_txt", 26, kTextColor),
                          engine::Vec2(cx, cy + 60), [] { DataManager::getInstance()->setReviewFlg(1); });
    }
    ResultButton::add(layer, SHARE_BUTTON, translate->getTLabel("share_score", 26, kTextColor),
                      engine::Vec2(cx, cy - 15), [game] { shareScore(game); });
    ResultButton::add(layer, UNIT_BUTTON, translate->getTLabel("unitscene", 26, kTextColor),
                      engine::Vec2(cx, cy - 90), [] {
                          AudioManager::getInstance()->playSE(assets::sound::kClick);
                          auto* data = DataManager::getInstance();
                          // Only the data is cleared and set up again here; the panels on screen
                          // are left alone because the scene is about to change.
                          data->clearBoard();
                          data->initBoard();
                          Navigator::getInstance()->goTo(Destination::Units);
                      });
    auto* restart = ResultButton::add(layer, RESTART_BUTTON, translate->getTLabel("restart", 26, kTextColor),
                                      engine::Vec2(cx, cy - 165), [game, window] {
                                          // The data is cleared first because the displays after
                                          // it are redrawn from the new state. The old panels must
                                          // go before initBoard sets up the next board, and the
                                          // window closes once all is in place.
                                          DataManager::getInstance()->clearBoard();
                                          game->showScore();
                                          game->showSkillProgress();
                                          game->removeBoard();
                                          game->initBoard();
                                          game->showMoves();
                                          if (auto* header = headerOf(game)) {
                                              header->hideExp();
                                          }
                                          window->close(true);
                                      });
    ResultButton::tint(restart, ResultButton::GIVE_UP_TINT);

    // The experience is earned with or without the counter on screen; the counter adds it as it counts.
    auto* header = headerOf(game);
    // The counter and the save both depend on this answer, so a result that is not booked neither
    // counts up experience nor writes the data.
    if (result::recordFinished(*dm, header == nullptr)) {
        if (header != nullptr) {
            header->showExp(dm->getScore());
        }
        dm->save();
    }
}

void ResultWindow::shareScore(Game* game) {
    // Hidden before the capture is requested, so that the picture shows the board and not this
    // window.
    if (auto* window = game->getChildByTag(Game::TAG_WINDOW)) {
        window->setVisible(false);
    }
    if (auto* header = headerOf(game)) {
        header->setVisibleExp(false);
    }
    // The capture arrives with a later frame; the scene must still be there.
    engine::RefPtr<Game> keep(game);
    // The callback holds its own reference to the game, which is released along with the callback.
    engine::captureScreen(
        [keep](bool ok, const std::string& path) {
            // A failed capture still brings the window back, or the result could not be left.
            showHidden(keep.get());
            if (ok) {
                frameScreenshot(path);
            }
        },
        SCREENSHOT_FILE);
}
