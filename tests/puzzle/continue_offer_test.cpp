/*
 * Plays the continue offer that appears when the board has no move left. gameOver() lays a stuck
 * board, sets the continues used and the diamonds, and starts the scene, which opens the offer by
 * itself. The tests then press its buttons or report a watched video, and check the skill panels,
 * diamonds, continue count and windows. Offer and result window share Game::TAG_WINDOW, so a test
 * tells them apart by getOpenWindow() or by the buttons inside.
 */
#include "support/BoardTest.h"

#include "BuildConfig.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/Label.h"
#include "engine/media/widgets/Menu.h"
#include "platform/Nuvmanager.h"
#include "puzzle/ContinueOffer.h"
#include "puzzle/ResultButton.h"
#include "puzzle/ResultWindow.h"
#include "text/TranslateManager.h"
#include "ui/Header.h"
#include "ui/Modal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using boardtest::BoardTest;
using boardtest::enemiesWith;

// A board of strong enemies only: no merge is left.
std::vector<CardStruct> stuckBoard() {
    return enemiesWith({});
}

class ContinueOfferTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        scenetest::useStringTables();
        dm->setLanguageType(0);
        TranslateManager::getInstance()->load();
        Nuvmanager::getInstance()->setActivityStandIn(
            [this](const std::string& command) { commands.push_back(command); });
    }
    void TearDown() override {
        Nuvmanager::getInstance()->setActivityStandIn(nullptr);
        BoardTest::TearDown();
    }

    // A stuck board resumed with `used` continues behind and `diamonds` to spend:
    // the scene finds no move while it sets up and makes its offer.
    Modal* gameOver(int used, int diamonds) {
        // Board, continues and diamonds must be in place before the scene is created, because it
        // looks for moves and makes the offer during its setup.
        layBoard(stuckBoard(), 1);
        dm->setContinueNum(used);
        dm->setDiamond(diamonds);
        game = Game::scene();
        runScene(game);
        advance(0.2f); // past the pop-in
        // Null when no offer was made, as after the third continue.
        return ContinueOffer::getOpenWindow(game);
    }

    engine::MenuItemSprite* button(Modal* window, const char* name) const {
        return ResultButton::find(window->getChildLayer(), name);
    }

    void press(engine::Node* item) {
        // Aims at the middle of the item's own box and converts that to world space, so the tap
        // lands whatever the item's parent or anchor.
        const auto size = item->getContentSize();
        tap(item->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }

    // Collects labels that are direct children of the layer. The price is not among them, since
    // its label sits inside the diamond button.
    static std::vector<std::string> texts(Modal* window) {
        std::vector<std::string> out;
        for (auto* child : window->getChildLayer()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                out.push_back(label->getString());
            }
        }
        return out;
    }

    static bool shows(Modal* window, const std::string& text) {
        const auto all = texts(window);
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    // Counts in the saved board state, not in the nodes on screen; expectBoardMatchesState()
    // covers the link between the two.
    int count(CardType type) const {
        const auto board = dm->getBoard();
        return static_cast<int>(std::count_if(board.begin(), board.end(),
                                              [type](const CardStruct& c) { return c.type == type; }));
    }

    Header* header() const { return dynamic_cast<Header*>(game->getChildByTag(Header::TAG)); }

    std::vector<std::string> commands;
};

// Expected look of the offer after `used` continues. `diamondY` and `giveUpY` are offsets from the
// scene's vertical centre, and `count` is the label for the continues left.
struct OfferCase {
    int used;
    int price;
    float height;
    bool video;
    float diamondY;
    float giveUpY;
    const char* count;
};

class ContinueOfferLayout : public ContinueOfferTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(ContinueOfferLayout, PriceButtonsAndCountFollowTheContinuesUsed) {
    const OfferCase& c = GetParam();
    auto* window = gameOver(c.used, 100);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTag(), Game::TAG_WINDOW);
    // Neither a tap outside nor a close button may dismiss the offer, so the player has to choose
    // one of its buttons.
    EXPECT_FALSE(window->getTapClose());
    EXPECT_EQ(window->getChildLayer()->getChildByTag(Modal::CLOSE_BUTTON_TAG), nullptr);
    auto* frame = window->getChildLayer()->getChildByName("win");
    ASSERT_NE(frame, nullptr);
    EXPECT_FLOAT_EQ(frame->getContentSize().height, c.height);
    EXPECT_TRUE(shows(window, c.count));

    auto* diamond = button(window, ContinueOffer::DIAMOND_BUTTON);
    ASSERT_NE(diamond, nullptr);
    EXPECT_FLOAT_EQ(diamond->getPositionY(), game->getCenterY() + c.diamondY);
    auto* price = dynamic_cast<engine::Label*>(diamond->getChildByName(ContinueOffer::PRICE_LABEL));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), "Continue for " + std::to_string(c.price));
    // Compares presence with the expectation, so a video button that shows up on a later offer
    // fails as well.
    EXPECT_EQ(button(window, ContinueOffer::VIDEO_BUTTON) != nullptr, c.video);
    auto* giveUp = button(window, ContinueOffer::GIVE_UP_BUTTON);
    ASSERT_NE(giveUp, nullptr);
    EXPECT_FLOAT_EQ(giveUp->getPositionY(), game->getCenterY() + c.giveUpY);
    EXPECT_EQ(countSound("se/result.mp3"), 1u);
}

// The price rises by five with each continue used: 5, 10, 15. Only the first offer has the video
// button, and its window is taller, 500 against 430. Three minus `used` gives the count, so one
// used reads "2/3".
INSTANTIATE_TEST_SUITE_P(Continues, ContinueOfferLayout,
                         ::testing::Values(OfferCase{0, 5, 500, true, -10, -160, "3/3"},
                                           OfferCase{1, 10, 430, false, -45, -120, "2/3"},
                                           OfferCase{2, 15, 430, false, -45, -120, "1/3"}),
                         [](const auto& info) { return "Used" + std::to_string(info.param.used); });

TEST_F(ContinueOfferTest, TooFewDiamondsFlashThePriceAndKeepTheOfferOpen) {
    // The first continue costs 5, so 3 diamonds fall short.
    auto* window = gameOver(0, 3);
    auto* price = button(window, ContinueOffer::DIAMOND_BUTTON)->getChildByName(ContinueOffer::PRICE_LABEL);
    press(button(window, ContinueOffer::DIAMOND_BUTTON));
    EXPECT_EQ(price->getColor(), engine::Color3B(255, 0, 0));
    // The price turns red at the press and is stretched to about 1.2 after a tenth of a second.
    // Within the next 0.35 s colour and scale are back to normal.
    advance(0.1f);
    EXPECT_NEAR(price->getScaleY(), 1.2f, 0.01f);
    advance(0.35f);
    EXPECT_EQ(price->getColor(), engine::Color3B(255, 251, 205));
    EXPECT_NEAR(price->getScaleY(), 1.0f, 1e-4f);
    EXPECT_EQ(countSound("se/error.mp3"), 1u);
    EXPECT_EQ(dm->getDiamond(), 3);
    EXPECT_EQ(dm->getContinueNum(), 0);
    EXPECT_EQ(count(CardType::SKILL), 0);
    EXPECT_EQ(ContinueOffer::getOpenWindow(game), window);
}

TEST_F(ContinueOfferTest, DiamondsBuySixSkillPanelsAndTheCounterSlidesAway) {
    // With one continue used the price is 10: 25 - 10 leaves 15, and the count goes from 1 to 2.
    auto* window = gameOver(1, 25);
    press(button(window, ContinueOffer::DIAMOND_BUTTON));
    EXPECT_EQ(dm->getDiamond(), 15);
    EXPECT_EQ(dm->getContinueNum(), 2);
    EXPECT_EQ(count(CardType::SKILL), 6);
    EXPECT_EQ(countSound("se/diamond.mp3"), 1u);
    EXPECT_FALSE(window->getCloseOkFlg());
    EXPECT_TRUE(header()->getHideDiamondFlg());
    // Payment and panels are checked before this wait; it only gives the window and the diamond
    // counter time to leave the scene.
    advance(0.6f);
    EXPECT_EQ(game->getChildByTag(Header::TAG_DIAMOND), nullptr);
    EXPECT_EQ(game->getChildByTag(Game::TAG_WINDOW), nullptr);
    expectBoardMatchesState();
}

TEST_F(ContinueOfferTest, TheFirstOfferTakesAVideoForFiveSkillPanels) {
    auto* window = gameOver(0, 3);
    press(button(window, ContinueOffer::VIDEO_BUTTON));
    EXPECT_EQ(commands, std::vector<std::string>{"fuhuo"});
    EXPECT_EQ(ContinueOffer::getOpenWindow(game), window) << "the offer waits for the video";

    // Plays the video's answer by a direct call. It adds five panels, one fewer than diamonds buy,
    // and uses up a continue but no diamonds.
    ContinueOffer::onVideoWatched(game);
    EXPECT_EQ(count(CardType::SKILL), 5);
    EXPECT_EQ(dm->getContinueNum(), 1);
    EXPECT_EQ(dm->getDiamond(), 3);
    // No frame has run since the answer, so a second answer arriving now would already find no
    // open offer.
    EXPECT_EQ(ContinueOffer::getOpenWindow(game), nullptr);
    // The offer pinned the counter; closed by the video it slides away too.
    EXPECT_TRUE(header()->getHideDiamondFlg());
    advance(0.6f);
    EXPECT_EQ(game->getChildByTag(Header::TAG_DIAMOND), nullptr);
    expectBoardMatchesState();

    // The next game over offers the second continue.
    ContinueOffer::show(game);
    auto* next = ContinueOffer::getOpenWindow(game);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(shows(next, "2/3"));
}

TEST_F(ContinueOfferTest, AVideoAnswerWithoutTheVideoOfferChangesNothing) {
    // Two ways for an answer to come at the wrong time: first with no offer at all, then with an
    // offer that has no video button.
    startGame(boardtest::middleColumnWeapons()); // moves left: no offer open
    ContinueOffer::onVideoWatched(game);
    EXPECT_EQ(count(CardType::SKILL), 0);
    EXPECT_EQ(dm->getContinueNum(), 0);

    auto* window = gameOver(1, 0); // no video button on the second offer
    ContinueOffer::onVideoWatched(game);
    EXPECT_EQ(count(CardType::SKILL), 0);
    EXPECT_EQ(dm->getContinueNum(), 1);
    EXPECT_EQ(ContinueOffer::getOpenWindow(game), window);
}

TEST_F(ContinueOfferTest, GivingUpShowsTheResult) {
    auto* window = gameOver(0, 0);
    press(button(window, ContinueOffer::GIVE_UP_BUTTON));
    EXPECT_EQ(commands, std::vector<std::string>{"result"});
    // The offer is already closing here, yet giving up must not count as a continue.
    EXPECT_FALSE(window->getCloseOkFlg());
    EXPECT_EQ(dm->getContinueNum(), 0);
    advance(0.6f);
    auto* result = dynamic_cast<Modal*>(game->getChildByTag(Game::TAG_WINDOW));
    ASSERT_NE(result, nullptr);
    // The share button proves that the window now under the shared tag is the result and not the
    // old offer.
    EXPECT_NE(ResultButton::find(result->getChildLayer(), ResultWindow::SHARE_BUTTON), nullptr);
    EXPECT_EQ(game->getChildByTag(Header::TAG_DIAMOND), nullptr);
}

TEST_F(ContinueOfferTest, AfterTheThirdContinueTheResultOpensAtOnce) {
    // Plenty of diamonds, so it is the limit of three continues and not the price that rules out
    // the offer.
    gameOver(3, 100);
    EXPECT_EQ(ContinueOffer::getOpenWindow(game), nullptr);
    EXPECT_EQ(commands, std::vector<std::string>{"result"});
    auto* result = dynamic_cast<Modal*>(game->getChildByTag(Game::TAG_WINDOW));
    ASSERT_NE(result, nullptr);
    EXPECT_NE(ResultButton::find(result->getChildLayer(), ResultWindow::RESTART_BUTTON), nullptr);
    // The offer's sound must stay silent; the result window opened in its place has a sound of its
    // own.
    EXPECT_EQ(countSound("se/result.mp3"), 0u);
    EXPECT_EQ(countSound("se/result2.mp3"), 1u);
}

TEST_F(ContinueOfferTest, ASecondCallWhileTheOfferIsOpenOpensNoSecondWindow) {
    gameOver(0, 0);
    ContinueOffer::show(game);
    int windows = 0;
    // Counts all Modal children, because a lookup by tag returns a single node and would hide a
    // second window.
    for (auto* child : game->getChildren()) {
        windows += dynamic_cast<Modal*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(windows, 1);
}

} // namespace
