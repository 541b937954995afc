#include "StandInActivity.h"

#include "BuildConfig.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/media/Label.h"
#include "platform/Nuvmanager.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "support/TestFolders.h"
#include "text/TranslateManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class StandInActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = std::make_unique<testsupport::WritableFolder>("standin");
        engine::Director::resetInstance();
        director = engine::Director::getInstance();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        for (const char* name : {"ADOK", "BDOK", "CDOK", "DDOK", "EDOK"}) {
            // The lambda keeps its own copy, since this string lives for one pass of the loop and
            // the listener runs later.
            std::string event = name;
            director->getEventDispatcher()->addCustomEventListener(
                event, [this, event](engine::EventCustom*) { events.push_back(event); });
        }
        nuv->setBackgroundHandler([this] { ++backgroundCalls; });
        StandInActivity::install();
        nuv->initJni();
        director->step(kFrame); // the answer to "start"
    }

    void TearDown() override {
        StandInActivity::uninstall();
        // Nuvmanager is not rebuilt between tests, so the handler, which captured this fixture,
        // has to be cleared before the fixture goes away.
        nuv->setBackgroundHandler(nullptr);
        engine::Director::resetInstance();
        data_.reset();
    }

    // Rounds up to whole frames: run(0.05f) steps at t = 0 and t = 0.033, then stops at 0.067, so
    // slightly more time passes than asked for.
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            director->step(kFrame);
        }
    }

    // Null while no panel is up. It is looked up again on each call, so tests hold no pointer to a
    // removed node.
    engine::Node* panel() const { return scene->getChildByTag(StandInActivity::kPanelTag); }

    // Every text on the panel, its buttons' included.
    std::vector<std::string> texts() const {
        std::vector<std::string> found;
        // Walks the tree with an explicit stack. A panel must be up, because its node is read at
        // once.
        std::vector<engine::Node*> open{panel()};
        while (!open.empty()) {
            engine::Node* node = open.back();
            open.pop_back();
            if (auto* label = dynamic_cast<engine::Label*>(node)) {
                found.push_back(label->getString());
            }
            for (engine::Node* child : node->getChildren()) {
                open.push_back(child);
            }
        }
        // The order of the walk depends on how the panel was built, so the texts are sorted by
        // their bytes. Expected lists must be written in that order: "(" comes before "3", and "3"
        // before kana.
        std::sort(found.begin(), found.end());
        return found;
    }

    // Recognises the countdown by its font size, above 90, among the panel's direct children. The
    // same label later carries the "watched" text. Gives an empty string if there is no such
    // label.
    std::string countdownText() const {
        for (engine::Node* child : panel()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                if (label->getSystemFontSize() > 90.0f) {
                    return label->getString();
                }
            }
        }
        return "";
    }

    // The bounding box is in the panel's coordinates, so its centre is converted to world space
    // before the tap. A failed assertion leaves this helper but not the calling test.
    void tapButton(const std::string& name) {
        engine::Node* button = panel()->getChildByName(name);
        ASSERT_NE(button, nullptr) << name;
        const engine::Rect box = button->getBoundingBox();
        const engine::Vec2 centre(box.origin.x + box.size.width * 0.5f,
                                  box.origin.y + box.size.height * 0.5f);
        director->injectTap(panel()->convertToWorldSpace(centre));
    }

    Nuvmanager* nuv = Nuvmanager::getInstance();
    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    std::vector<std::string> events;
    int backgroundCalls = 0;

private:
    std::unique_ptr<testsupport::WritableFolder> data_;
};

TEST_F(StandInActivityTest, StartIsAnsweredSoTheBackKeyAsks) {
    EXPECT_FALSE(nuv->getNativeQuitFlg());
}

// A command sent to the bridge and the one event that must answer it.
struct VideoCase {
    const char* command;
    const char* event;
};

class StandInVideoTest : public StandInActivityTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(StandInVideoTest, CountsDownShowsWatchedThenAnswers) {
    nuv->NuvManagerCallJni(GetParam().command);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(countdownText(), "3");
    // With about 0.2 s of the video left the countdown must still read 1, not 0.
    run(StandInActivity::kVideoSeconds - 0.2f);
    EXPECT_EQ(countdownText(), "1");
    EXPECT_TRUE(events.empty());

    // Crosses the end of the video by about 0.1 s: the text changes and Skip disappears, but the
    // answer has to wait until the panel closes.
    run(0.3f);
    EXPECT_EQ(countdownText(), TranslateManager::getInstance()->getString("video_watched"));
    EXPECT_FALSE(panel()->getChildByName("Skip")->isVisible());
    EXPECT_TRUE(events.empty());

    run(StandInActivity::kWatchedSeconds + 0.1f);
    EXPECT_EQ(panel(), nullptr);
    // Comparing the whole list also proves that the event came once and that none of the other
    // four came with it.
    EXPECT_EQ(events, std::vector<std::string>{GetParam().event});
}

// The command doubles as the test name, so a new one may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Commands, StandInVideoTest,
                         ::testing::Values(VideoCase{"30SP", "ADOK"}, VideoCase{"freemovie", "BDOK"},
                                           VideoCase{"dailymovie", "CDOK"}, VideoCase{"fuhuo", "DDOK"},
                                           VideoCase{"jindu", "EDOK"}),
                         [](const auto& info) { return std::string(info.param.command); });

TEST_F(StandInActivityTest, SkipCancelsWithoutReward) {
    const cpp_int gauge = DataManager::getInstance()->getSkillGauge();
    nuv->NuvManagerCallJni("30SP");
    run(1.0f);
    tapButton("Skip");
    director->step(kFrame);
    EXPECT_EQ(panel(), nullptr);
    // Runs past the full length of the video, so a reward that was merely late would be caught
    // too.
    run(StandInActivity::kVideoSeconds + StandInActivity::kWatchedSeconds);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(DataManager::getInstance()->getSkillGauge(), gauge);
}

TEST_F(StandInActivityTest, PanelTakesTheTouchesMeantForTheGame) {
    int gameTouches = 0;
    engine::Layer* game = engine::Layer::create();
    scene->addChild(game, 1);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&gameTouches](engine::Touch*, engine::Event*) {
        ++gameTouches;
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, game);
    director->step(kFrame);

    // This first tap proves that the game's listener works; without it, the unchanged count below
    // could mean that taps never reach the layer.
    director->injectTap(engine::Vec2(300, 900));
    EXPECT_EQ(gameTouches, 1);
    nuv->NuvManagerCallJni("fuhuo");
    director->injectTap(engine::Vec2(300, 900));
    EXPECT_EQ(gameTouches, 1);
}

TEST_F(StandInActivityTest, QuitDialogAnswersFiftyOnlyForYes) {
    nuv->NuvManagerCallJni("quit");
    ASSERT_NE(panel(), nullptr);
    tapButton("No");
    director->step(kFrame);
    EXPECT_EQ(panel(), nullptr);
    // No must leave the count at 0, so that the 1 expected further down can come from Yes alone.
    EXPECT_EQ(backgroundCalls, 0);

    nuv->NuvManagerCallJni("quit");
    tapButton("Yes");
    // The handler has run by the time the tap returns, while the end of the director is checked
    // after one more frame.
    EXPECT_EQ(backgroundCalls, 1);
    director->step(kFrame);
    EXPECT_TRUE(director->isEnded());
}

TEST_F(StandInActivityTest, BackKeyAgainDismissesTheQuitDialog) {
    nuv->NuvManagerCallJni("quit");
    ASSERT_NE(panel(), nullptr);
    // A second "quit" while the dialog is up closes it instead of opening another, and counts as a
    // No.
    nuv->NuvManagerCallJni("quit");
    director->step(kFrame);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(backgroundCalls, 0);
    EXPECT_FALSE(director->isEnded());
}

TEST_F(StandInActivityTest, PanelsSpeakTheLanguageOfTheGame) {
    auto& files = engine::FileUtils::getInstance();
    const auto saved = files.getSearchPaths();
    // The string tables are read from the source tree's assets. The path and the language type
    // must both be set before load().
    files.setSearchPaths({std::string(build_config::kSourceDir) + "/assets/"});
    DataManager::getInstance()->setLanguageType(9);
    TranslateManager::getInstance()->load();

    nuv->NuvManagerCallJni("freemovie");
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"(デスクトップ代替: 無料ダイヤ)", "3", "スキップ", "リワード動画"}));
    tapButton("Skip");
    director->step(kFrame);
    nuv->NuvManagerCallJni("quit");
    EXPECT_EQ(texts(), (std::vector<std::string>{"いいえ", "はい", "ゲームを終了しますか？"}));

    // SetUp() resets neither manager, so the language is set back here for later tests. load()
    // runs before the old search paths return, because it still needs the assets folder.
    DataManager::getInstance()->setLanguageType(1);
    TranslateManager::getInstance()->load();
    files.setSearchPaths(saved);
}

TEST_F(StandInActivityTest, ResultShowsAndAnswersNothing) {
    nuv->NuvManagerCallJni("result");
    // Lasts longer than the video and watched times together, so the panel has closed by itself
    // and any answer would have arrived.
    run(StandInActivity::kVideoSeconds + StandInActivity::kWatchedSeconds + 0.5f);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(backgroundCalls, 0);
}

} // namespace
