/*
 * Plays a board to a stuck end, brings up the result window and checks what it shows, what it
 * stores and what its buttons start. The tests call finishGame() to set the score, may then adjust
 * the saved counters through dm, and call showResult() to open the window. That order matters,
 * because the window acts on the counters as it opens. Buttons are found by name and pressed by a
 * tap at their centre, so the touch path is tested along with the handlers.
 */
#include "support/BoardTest.h"

#include "BuildConfig.h"
#include "engine/io/FileUtils.h"
#include "engine/media/AppRunner.h"
#include "engine/media/Image.h"
#include "engine/media/Label.h"
#include "engine/media/widgets/Menu.h"
#include "puzzle/ContinueOffer.h"
#include "puzzle/ResultButton.h"
#include "puzzle/ResultWindow.h"
#include "state/BigInt.h"
#include "text/TranslateManager.h"
#include "text/Utils.h"
#include "ui/Header.h"
#include "ui/Modal.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using boardtest::BoardTest;
using boardtest::enemiesWith;

class ResultWindowTest : public BoardTest {
protected:
    // The base set-up comes first, as dm is used right after it. The language is chosen before the
    // translations are loaded.
    void SetUp() override {
        BoardTest::SetUp();
        scenetest::useStringTables();
        dm->setLanguageType(0);
        TranslateManager::getInstance()->load();
    }

    // A finished game that scored `score`; a best score of `best` stood before it.
    // The board is stuck, so the scene opens the continue offer as it sets up.
    void finishGame(int score, int best = 0) {
        // The earlier score gets a board of its own: with a best of 500 it is added and the board
        // cleared, so that a later 300 stays below it. Zero skips the step and leaves no earlier
        // score.
        if (best > 0) {
            dm->addScore(best);
            dm->clearBoard();
        }
        startGame(enemiesWith({}), 30);
        dm->addScore(score);
    }

    // The player gives up on the offer; with no offer open the result shows again,
    // as it does when the scene comes back to a finished game.
    Modal* showResult() {
        // The first call in a test finds the offer open and goes through its button. A second call
        // finds none and shows the window directly.
        if (auto* offer = ContinueOffer::getOpenWindow(game)) {
            press(ResultButton::find(offer->getChildLayer(), ContinueOffer::GIVE_UP_BUTTON));
        } else {
            ResultWindow::show(game);
        }
        advance(0.2f);
        return window();
    }

    Modal* window() const { return boardtest::newestWindow(game); }
    // Null means either that no window is open or that the open one lacks this button.
    engine::MenuItemSprite* button(const char* name) const {
        return window() != nullptr ? ResultButton::find(window()->getChildLayer(), name) : nullptr;
    }
    Header* header() const { return dynamic_cast<Header*>(game->getChildByTag(Header::TAG)); }

    void press(engine::Node* item) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(item, nullptr);
        const auto size = item->getContentSize();
        tap(item->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }

    std::string labelText(int tag) const {
        auto* label = dynamic_cast<engine::Label*>(game->getChildByTag(tag));
        // A missing label gives a text of its own, so it can't pass for an empty one.
        return label != nullptr ? label->getString() : "<none>";
    }
};

TEST_F(ResultWindowTest, AGameIsCountedAndSavedOnceThoughItsResultShowsAgain) {
    finishGame(1200);
    // Set after the game is finished, so the expected sum is known: 100 held plus a score of 1200
    // gives 1300.
    dm->setExp(100);
    auto* first = showResult();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->getTapClose());
    EXPECT_EQ(first->getChildLayer()->getChildByTag(Modal::CLOSE_BUTTON_TAG), nullptr);
    EXPECT_EQ(dm->getPlayNum(), 1);
    EXPECT_EQ(dm->getMoviePlayNum(), 1);
    EXPECT_TRUE(dm->isDisplayedResult());
    EXPECT_EQ(dm->getExp(), cpp_int(1300));
    EXPECT_EQ(countSound("se/result2.mp3"), 1u);

    // The app stopped with the result on screen: the saved state shows it again.
    DataManager::destroyInstance();
    // The old instance is gone, so the fixture's pointer must be replaced before dm is used again.
    dm = DataManager::getInstance();
    EXPECT_EQ(dm->getPlayNum(), 1);
    EXPECT_EQ(dm->getExp(), cpp_int(1300));
    ASSERT_TRUE(dm->isDisplayedResult());
    // The restored state already marks the result as displayed, so this second showing must add
    // nothing: experience stays at 1300 rather than growing to 2500.
    ResultWindow::show(game);
    EXPECT_EQ(dm->getPlayNum(), 1);
    EXPECT_EQ(dm->getMoviePlayNum(), 1);
    EXPECT_EQ(dm->getExp(), cpp_int(1300));
}

TEST_F(ResultWindowTest, ScoreIsShownAsFormatted) {
    finishGame(1234567);
    auto* modal = showResult();
    // The label is looked for by its text. Without this flag the test would pass when no label
    // matched, since the loop would then check nothing.
    bool found = false;
    for (auto* child : modal->getChildLayer()->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            if (label->getString() == Utils::formatNumber(cpp_int(1234567))) {
                found = true;
                EXPECT_FLOAT_EQ(label->getPositionY(), game->getCenterY() + 100);
            }
        }
    }
    EXPECT_TRUE(found);
}

struct StampCase {
    int score;
    int best;
    bool stamp;
};

class ResultStamp : public ResultWindowTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(ResultStamp, OnlyANewBestScoreGetsTheStampAndTheSparks) {
    const auto& c = GetParam();
    finishGame(c.score, c.best);
    // The saved state's own verdict is checked first, so a wrong record is told apart from a wrong
    // drawing of it.
    ASSERT_EQ(dm->isHighScore(), c.stamp);
    auto* modal = showResult();
    auto* stamp = modal->getChildLayer()->getChildByName(ResultWindow::STAMP_NAME);
    EXPECT_EQ(stamp != nullptr, c.stamp);
    EXPECT_EQ(game->getChildByTag(ResultWindow::TAG_PARTICLE) != nullptr, c.stamp);
    // With the 0.2 s spent in showResult() the stamp has had 0.6 s to land: two full turns, 720
    // degrees, and its normal size.
    advance(0.4f);
    if (stamp != nullptr) {
        EXPECT_NEAR(stamp->getRotation(), 720.0f, 0.01f);
        EXPECT_NEAR(stamp->getScale(), 1.0f, 1e-4f);
    }
    EXPECT_EQ(countSound("se/highscore.mp3"), c.stamp ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Scores, ResultStamp,
                         ::testing::Values(StampCase{900, 0, true}, StampCase{900, 500, true},
                                           StampCase{300, 500, false}),
                         [](const auto& info) {
                             // Gives names such as Score900Best500. They must be unique and hold
                             // only letters, digits and underscores.
                             return "Score" + std::to_string(info.param.score) + "Best" +
                                    std::to_string(info.param.best);
                         });

struct ReviewCase {
    // Games finished before this one: 1 makes the shown result the second, the first to offer the
    // button.
    int finishedBefore;
    int reviewFlg;
    bool offered;
};

class ResultReview : public ResultWindowTest, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(ResultReview, TheReviewButtonComesWithTheSecondGameUntilPressed) {
    const auto& c = GetParam();
    finishGame(10);
    // Both values are set before the window opens, because it decides then whether to add the
    // button.
    dm->setPlayNum(c.finishedBefore);
    dm->setReviewFlg(c.reviewFlg);
    showResult();
    EXPECT_EQ(button(ResultWindow::REVIEW_BUTTON) != nullptr, c.offered);
}

INSTANTIATE_TEST_SUITE_P(Games, ResultReview,
                         ::testing::Values(ReviewCase{0, 0, false}, ReviewCase{1, 0, true},
                                           ReviewCase{5, 0, true}, ReviewCase{5, 1, false}),
                         [](const auto& info) {
                             // The ending keeps the two cases with 5 games apart: After5Games and
                             // After5GamesReviewed.
                             return "After" + std::to_string(info.param.finishedBefore) + "Games" +
                                    (info.param.reviewFlg != 0 ? "Reviewed" : "");
                         });

TEST_F(ResultWindowTest, PressingReviewRecordsItAndTheNextResultLacksIt) {
    finishGame(10);
    dm->setPlayNum(3);
    showResult();
    press(button(ResultWindow::REVIEW_BUTTON));
    EXPECT_EQ(dm->getReviewFlg(), 1);
    // The offer was given up in the first call, so this opens a second result window, and button()
    // looks in the newest one.
    showResult();
    EXPECT_EQ(button(ResultWindow::REVIEW_BUTTON), nullptr);
}

TEST_F(ResultWindowTest, RestartDealsANewBoardWithCountersAtZero) {
    finishGame(500);
    // Gauge and score are made non-zero and both labels drawn, so the zeros checked after the
    // restart prove a reset.
    dm->addSkillGauge(150);
    game->showScore();
    game->showMoves();
    auto* modal = showResult();
    advance(1.0f); // past the experience count
    // The label must be there now, or finding none after the restart would prove nothing.
    ASSERT_NE(header()->getChildByTag(Header::TAG_EXP), nullptr);

    press(button(ResultWindow::RESTART_BUTTON));
    EXPECT_FALSE(modal->getCloseOkFlg());
    EXPECT_EQ(dm->getScore(), cpp_int(0));
    EXPECT_EQ(dm->getSkillGauge(), cpp_int(0));
    EXPECT_EQ(labelText(Game::TAG_SCORE), "0");
    EXPECT_EQ(labelText(Game::TAG_MOVES), "0");
    EXPECT_EQ(header()->getChildByTag(Header::TAG_EXP), nullptr);
    EXPECT_FALSE(dm->isDisplayedResult());

    // The deal puts one panel every 0.05 s.
    EXPECT_TRUE(cards().empty());
    // Time for ten panels in fine steps of 0.01 s; the count may be one off, depending on which
    // step a panel falls in.
    advance(0.05f * 10 + 0.01f, 0.01f);
    EXPECT_NEAR(static_cast<double>(cards().size()), 10.0, 1.0);
    // The other 15 of the 25 panels need 0.75 s; the extra 0.2 s lets the last one settle.
    advance(0.05f * 15 + 0.2f);
    expectBoardMatchesState();
    EXPECT_EQ(game->getChildByTag(Game::TAG_WINDOW), nullptr);
}

TEST_F(ResultWindowTest, TheUnitButtonDealsAFreshBoardAndOpensTheUnitScene) {
    finishGame(500);
    showResult();
    sounds->clear(); // the offer closed with its own click
    press(button(ResultWindow::UNIT_BUTTON));
    EXPECT_EQ(countSound("se/click.mp3"), 1u);
    EXPECT_EQ(dm->getScore(), cpp_int(0));
    EXPECT_EQ(dm->getMoveNum(), 0);
    EXPECT_EQ(dm->getBoard().size(), 25u);
    // The new scene becomes the running one only when the director takes its next step.
    director()->step(kFrame);
    EXPECT_NE(dynamic_cast<Unit*>(director()->getRunningScene()), nullptr);
}

class ResultPictureTest : public ResultWindowTest {
protected:
    void SetUp() override {
        ResultWindowTest::SetUp();
        // Sharing needs a real frame to capture, so these tests open an app runner of 600 by 1024,
        // the size expected of the picture.
        runner =
            std::make_unique<engine::AppRunner>(engine::AppRunner::Options{"result test", 600, 1024, true});
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp(), before the board the base class holds.
        runner.reset();
        ResultWindowTest::TearDown();
    }
    std::unique_ptr<engine::AppRunner> runner;
};

TEST_F(ResultPictureTest, SharingWritesAPictureOneThousandTwentyFourHighAndBringsTheWindowBack) {
    ASSERT_TRUE(runner->isOpen());
    finishGame(500);
    auto* modal = showResult();
    const std::string file = (std::filesystem::path(engine::FileUtils::getInstance().getWritablePath()) /
                              ResultWindow::SCREENSHOT_FILE)
                                 .string();
    std::error_code ignored;
    // A picture left by an earlier run must not pass for this one. The error_code form doesn't
    // throw if the removal fails.
    std::filesystem::remove(file, ignored);
    // Gives the header time to show its experience label, which is used below without a null
    // check.
    advance(1.0f);

    press(button(ResultWindow::SHARE_BUTTON));
    // Window and label are hidden right at the press, to stay out of the picture, and must be back
    // within three frames.
    EXPECT_FALSE(modal->isVisible());
    EXPECT_FALSE(header()->getChildByTag(Header::TAG_EXP)->isVisible());
    advance(3 * kFrame);
    EXPECT_TRUE(modal->isVisible());
    EXPECT_TRUE(header()->getChildByTag(Header::TAG_EXP)->isVisible());
    engine::Image picture;
    ASSERT_TRUE(picture.load(file));
    EXPECT_EQ(picture.height, 1024);
    EXPECT_EQ(picture.width, 600);
}

} // namespace
