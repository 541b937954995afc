/*
 * Tests the settings scene: its button grid, the two sound switches, and the windows and scenes
 * its buttons lead to. Tests name a button by its index; Setting::cellOf turns that into a grid
 * cell, which gives both the place to tap and the tag of the button's menu. The switches are kept
 * in UserDefault and the game state in DataManager, and building the scene saves the latter, so a
 * test prepares its values before open(). An open window takes the touches, so it has to be closed
 * before another button can be used.
 */
#include "menus/Setting.h"

#include "ui/support/SceneTest.h"

#include "BuildConfig.h"

#include "engine/io/UserDefault.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/widgets/Menu.h"
#include "engine/media/widgets/ScrollView.h"
#include "menus/Shop.h"
#include "puzzle/Game.h"
#include "text/TranslateManager.h"
#include "text/Utils.h"
#include "ui/Modal.h"
#include "units/Unit.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using scenetest::SceneTest;

// Centre of a grid cell on the 600 x 1024 screen.
engine::Vec2 cellCentre(int cell) {
    // Columns are 180 apart and rows 150 apart, counted from the top left. Cell 0 lies at (120,
    // 812); cell 4 has column 1 and row 1 and lies at (300, 662).
    return engine::Vec2(300 - 180 + 180 * (cell % 3), 512 + 300 - 150 * (cell / 3));
}

class SettingTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scenetest::useStringTables();
        dm->setLanguageType(0);
        TranslateManager::getInstance()->load();
        // UserDefault keeps its values from one test to the next, so both switches are turned on
        // here and again in TearDown. A test that ends with sound off would otherwise silence the
        // ones after it.
        setSwitch("key_sound", 1);
        setSwitch("key_se", 1);
    }

    void TearDown() override {
        setSwitch("key_sound", 1);
        setSwitch("key_se", 1);
        SceneTest::TearDown();
    }

    static void setSwitch(const char* key, int value) {
        engine::UserDefault::getInstance().setIntegerForKey(key, value);
    }
    static int getSwitch(const char* key) {
        // A key that was never stored reads as 1, which means on.
        return engine::UserDefault::getInstance().getIntegerForKey(key, 1);
    }

    void open() {
        scene = Setting::scene();
        ASSERT_NE(scene, nullptr);
        runScene(scene);
        advance(0.2f);
    }

    void tapIndex(int index) {
        // The index must belong to a button. For others cellOf gives -1, which cellCentre would
        // turn into (-60, 812), a point left of the screen.
        tap(cellCentre(Setting::cellOf(index)));
        advance(0.5f); // any window has popped in
    }

    // The picture sprite of a grid button.
    engine::Sprite* picture(int index) const {
        // Goes from the scene to the menu tagged with the cell, to its first item, to that item's
        // normal image. The result is null when the button is absent or is not built this way.
        auto* menu = scene->getChildByTag(Setting::TAG_BUTTON + Setting::cellOf(index));
        if (menu == nullptr || menu->getChildren().empty()) {
            return nullptr;
        }
        auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren().front());
        return item == nullptr ? nullptr : dynamic_cast<engine::Sprite*>(item->getNormalImage());
    }

    // A sprite on top of the picture counts as the cross; the caption is a label and is passed
    // over. A button that cannot be found is reported with ADD_FAILURE, because ASSERT macros
    // cannot be used in a function that returns a value.
    bool crossed(int index) const {
        auto* sprite = picture(index);
        if (sprite == nullptr) {
            ADD_FAILURE() << "no button for index " << index;
            return false;
        }
        for (auto* child : sprite->getChildren()) {
            if (dynamic_cast<engine::Sprite*>(child) != nullptr) {
                return true;
            }
        }
        return false;
    }

    // Null when no such window is open. The language, recommendation, unit and mission windows
    // share this tag, while the shop, the status window and the help layer have their own.
    Modal* window() const { return scene->getChildByTag<Modal*>(Setting::TAG_WINDOW); }

    Setting* scene = nullptr;
};

TEST_F(SettingTest, BuildsTheGridCaptionsAndCloseButtonAndSavesTheState) {
    // Set before open(), because building the scene is what saves it; the end of the test reads it
    // back.
    dm->setDiamond(321);
    open();

    for (int index : Setting::BUTTON_INDICES) {
        SCOPED_TRACE(index);
        const int cell = Setting::cellOf(index);
        auto* menu = scene->getChildByTag(Setting::TAG_BUTTON + cell);
        ASSERT_NE(menu, nullptr);
        // The same number serves as tag and as drawing order, so later cells lie above earlier
        // ones.
        EXPECT_EQ(menu->getLocalZOrder(), Setting::TAG_BUTTON + cell);
        auto* item = menu->getChildren().front();
        EXPECT_EQ(item->getPosition(), cellCentre(cell));
        std::string caption;
        for (auto* child : picture(index)->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                caption = label->getString();
            }
        }
        // The caption's key is "setting" followed by the index and not the cell, so button 3 shows
        // the text of "setting3".
        EXPECT_EQ(caption, TranslateManager::getInstance()->getString("setting" + std::to_string(index)));
    }
    // These indices have no button, and cellOf answers -1 for them.
    for (int unbuilt : {-1, 5, 7, 9, 11}) {
        EXPECT_EQ(Setting::cellOf(unbuilt), -1) << unbuilt;
    }
    for (int tag : {Setting::TAG_BACKGROUND, Setting::TAG_FRAME_TOP, Setting::TAG_FRAME_BOTTOM,
                    Setting::TAG_RECOMMEND, Setting::TAG_CLOSE, Setting::TAG_HEADER, Setting::TAG_INFO}) {
        EXPECT_NE(scene->getChildByTag(tag), nullptr) << tag;
    }
    // Nothing has been tapped yet: opening the scene plays this click itself. Tests that count
    // clicks therefore clear the list or note the count after open().
    EXPECT_EQ(countSound(assets::sound::kClick), 1u);

    // Building the scene wrote the state.
    DataManager::destroyInstance();
    // The old object is gone, so this instance can know the 321 only from what was saved.
    EXPECT_EQ(DataManager::getInstance()->getDiamond(), 321);
    // The fixture's pointer still refers to the destroyed object and must be replaced before
    // TearDown or another check uses it.
    dm = DataManager::getInstance();
}

TEST_F(SettingTest, CloseButtonGoesBackToThePuzzle) {
    open();
    tap(engine::Vec2(600 - 50, 1024 - 100));
    advance(kFrame);
    EXPECT_NE(dynamic_cast<Game*>(director()->getRunningScene()), nullptr);
}

TEST_F(SettingTest, MusicSwitchShowsTheCrossAndRestartsTheMusic) {
    setSwitch("key_sound", 0);
    AudioManager::getInstance()->playBGM(assets::music::kMain, true); // remembered, not heard
    open();
    EXPECT_TRUE(crossed(3));
    EXPECT_FALSE(crossed(4));

    tapIndex(3);
    EXPECT_EQ(getSwitch("key_sound"), 1);
    EXPECT_FALSE(crossed(3));
    // Switching the music on starts the track that was asked for while it was off.
    EXPECT_EQ(countSound(std::string("music:") + assets::music::kMain), 1u);

    tapIndex(3);
    EXPECT_EQ(getSwitch("key_sound"), 0);
    EXPECT_TRUE(crossed(3));
    // The count stays at one, because switching off starts no track.
    EXPECT_EQ(countSound(std::string("music:") + assets::music::kMain), 1u);
}

TEST_F(SettingTest, AnyNonZeroStoredValueCountsAsOn) {
    setSwitch("key_se", 7);
    open();
    EXPECT_FALSE(crossed(4));
    tapIndex(4);
    // One tap takes the stored 7 straight to 0; the switch writes off and does not count down.
    EXPECT_EQ(getSwitch("key_se"), 0);
}

TEST_F(SettingTest, EffectsSwitchedOffAreSilentAndSwitchedOnClick) {
    open();
    // Taken after open(), so only the clicks of the taps below are compared.
    const auto clicks = countSound(assets::sound::kClick);
    tapIndex(4);
    EXPECT_EQ(getSwitch("key_se"), 0);
    EXPECT_TRUE(crossed(4));
    // The new setting already applies to the tap that changes it: switching off is silent, and
    // switching on again adds one click.
    EXPECT_EQ(countSound(assets::sound::kClick), clicks);

    tapIndex(4);
    EXPECT_EQ(getSwitch("key_se"), 1);
    EXPECT_FALSE(crossed(4));
    EXPECT_EQ(countSound(assets::sound::kClick), clicks + 1);
}

TEST_F(SettingTest, ShopButtonOpensTheShopWithOneClick) {
    dm->receiveLoginBonus(); // the free-bonus offer: no time check
    open();
    // Removes the click of the scene's own opening. The one left to count covers both the button
    // and the shop window, so the two together may play just one.
    sounds->clear();
    tapIndex(1);
    EXPECT_NE(scene->getChildByTag<Shop*>(Setting::TAG_SHOP), nullptr);
    EXPECT_EQ(countSound(assets::sound::kClick), 1u);
}

TEST_F(SettingTest, WindowsOpenOverTheSceneWithTheirTags) {
    open();
    tapIndex(2);
    auto* status = scene->getChildByTag<Modal*>(Setting::TAG_STATUS);
    ASSERT_NE(status, nullptr);
    // The window takes every touch until it is closed.
    tapIndex(8);
    // The same tap opens the help layer further down, once the windows are closed, so it is the
    // open window that stops it here.
    EXPECT_EQ(scene->getChildByTag(Setting::TAG_HELP), nullptr);
    status->close(true);
    // Gives the closing window time to disappear; until then it could still take the next tap.
    advance(0.5f);

    tapIndex(6);
    auto* language = window();
    ASSERT_NE(language, nullptr);
    language->close(true);
    advance(0.5f);

    tapIndex(8);
    EXPECT_NE(scene->getChildByTag(Setting::TAG_HELP), nullptr);
}

TEST_F(SettingTest, RecommendationButtonOpensItsPicture) {
    open();
    // This button is not part of the indexed grid, so it is tapped at its own position, (480,
    // 494).
    tap(engine::Vec2(300 + 180, 512 - 18));
    advance(0.5f);
    ASSERT_NE(window(), nullptr);
    bool picture = false;
    for (auto* child : window()->getChildLayer()->getChildren()) {
        // The picture is told from the window's other children by being a sprite with a scale of
        // exactly 0.6.
        picture |= child->getScale() == 0.6f && dynamic_cast<engine::Sprite*>(child) != nullptr;
    }
    EXPECT_TRUE(picture);
}

// A board no deal would make: every cell a weapon of level 40.
void fillMarkedBoard(DataManager* dm) {
    dm->clearBoard();
    for (int cell = 0; cell < 25; ++cell) {
        dm->addCardStruct(cell, CardType::WEAPON, 40);
    }
}

// One card of level 40 is enough for true, so a false result means that none of the 25 marked
// cards is left.
bool boardIsMarked(DataManager* dm) {
    for (const auto& card : dm->getBoard()) {
        if (card.lv == 40) {
            return true;
        }
    }
    return false;
}

TEST_F(SettingTest, UnitWindowYesDealsANewBoardAndOpensTheUnits) {
    fillMarkedBoard(dm);
    open(); // saves the marked board
    tapIndex(0);
    ASSERT_NE(window(), nullptr);

    // The yes button lies to the right of the centre at (430, 472), and cancel mirrors it at (170,
    // 472).
    tap(engine::Vec2(300 + 130, 512 - 40));
    advance(kFrame);
    EXPECT_FALSE(boardIsMarked(dm));
    // The new deal must fill the whole board again, all 25 cells, and not just clear the marked
    // cards.
    EXPECT_EQ(dm->getBoard().size(), 25u);
    EXPECT_NE(dynamic_cast<Unit*>(director()->getRunningScene()), nullptr);
}

TEST_F(SettingTest, UnitWindowCancelLeavesEverythingAsItWas) {
    fillMarkedBoard(dm);
    open();
    tapIndex(0);
    ASSERT_NE(window(), nullptr);

    tap(engine::Vec2(300 - 130, 512 - 40));
    advance(0.5f);
    EXPECT_EQ(window(), nullptr);
    // The board in memory must still hold marked cards, so opening the window alone deals nothing;
    // only yes does.
    EXPECT_TRUE(boardIsMarked(dm));
    EXPECT_EQ(director()->getRunningScene(), scene);
}

// percent is the share of the 17 missions with the fraction cut off: 5 * 100 / 17 = 29.4 gives 29,
// and 16 * 100 / 17 = 94.1 gives 94.
struct MissionListCase {
    int progress;
    int percent;
};

// GoogleTest finds this by name and uses it to describe a case in its messages, instead of
// printing the raw bytes.
void PrintTo(const MissionListCase& c, std::ostream* out) {
    *out << c.progress << " of the missions done";
}

class SettingMissionListTest : public SettingTest, public ::testing::WithParamInterface<MissionListCase> {};

TEST_P(SettingMissionListTest, ShowsTheDoneMissionsAndTheCutOffPercentage) {
    const auto& param = GetParam();
    // Set before the mission window is opened, which fills its list from this value.
    dm->setMissionProgress(param.progress);
    open();
    tapIndex(10);
    ASSERT_NE(window(), nullptr);
    auto* layer = window()->getChildLayer();

    const std::string summary =
        TranslateManager::getInstance()->getString("comp_per") + " " + std::to_string(param.percent) + "%";
    bool summaryFound = false;
    for (auto* child : layer->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            summaryFound |= label->getString() == summary;
        }
    }
    EXPECT_TRUE(summaryFound) << summary;

    auto* list = dynamic_cast<engine::ScrollView*>(layer->getChildByTag(Setting::TAG_MISSION_LIST));
    ASSERT_NE(list, nullptr);
    // Labels are collected in the order of the list's children, which must be the order of
    // getMissionList for the comparison by position to work.
    std::vector<std::string> rows;
    for (auto* child : list->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            rows.push_back(label->getString());
        }
    }
    const auto missions = dm->getMissionList();
    // Stops here if the counts differ, so the loop below cannot read past the end of rows.
    ASSERT_EQ(rows.size(), missions.size());
    for (std::size_t k = 0; k < missions.size(); ++k) {
        SCOPED_TRACE(k);
        // With a progress of 5, the mission of order 4 shows its text and the one of order 5 is
        // still masked.
        if (missions[k].order < param.progress) {
            std::string detail = TranslateManager::getInstance()->getMissionDetail(missions[k].type);
            // The detail text has a %s where the target belongs, so the expected text is built the
            // same way, and no %s may remain in the row.
            Utils::strReplace(detail, "%s", std::to_string(missions[k].target));
            EXPECT_EQ(rows[k], detail);
            EXPECT_EQ(rows[k].find("%s"), std::string::npos);
        } else {
            // The mission in play (order == progress) is still locked.
            EXPECT_EQ(rows[k], "????????????");
        }
    }
}

// The cases cover no mission done, a few, all but one and all. The last argument names them done0,
// done5 and so on, since test names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Progress, SettingMissionListTest,
                         ::testing::Values(MissionListCase{0, 0}, MissionListCase{5, 29},
                                           MissionListCase{16, 94}, MissionListCase{17, 100}),
                         [](const auto& info) { return "done" + std::to_string(info.param.progress); });

} // namespace
