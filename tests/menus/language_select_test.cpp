/*
 * Tests the language window from its opening to the restart that a choice causes. open() sets a
 * language and loads its table before the window is built, because the window marks the current
 * language's row. Tapping another row must change the stored type, the manager's locale and, a
 * frame later, the running scene. Rows are tapped by screen position but inspected by walking the
 * window's menus, so the order of both must agree.
 */
#include "menus/SelectLanguage.h"

#include "ui/support/SceneTest.h"

#include "BuildConfig.h"

#include "app/Loading.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/widgets/Menu.h"
#include "puzzle/Game.h"
#include "text/TranslateManager.h"

#include <string>
#include <vector>

namespace {

using scenetest::SceneTest;

// Rows at the screen's centre plus 120, 40, -40 and -120.
engine::Vec2 row(int k) {
    // y grows upwards, so row 0 at y = 632 is the top one and row 3 at y = 392 the bottom one.
    return engine::Vec2(300, 512 + 120 - 80 * k);
}

class SelectLanguageTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scenetest::useStringTables();
    }

    void TearDown() override {
        // The manager outlives the state object: leave it on the default table.
        dm->setLanguageType(0);
        // Both calls come before the base TearDown, while dm is still in use by the fixture.
        TranslateManager::getInstance()->load();
        SceneTest::TearDown();
    }

    void open(int languageType) {
        dm->setLanguageType(languageType);
        TranslateManager::getInstance()->load();
        scene = engine::Scene::create();
        runScene(scene);
        window = SelectLanguage::create();
        scene->addChild(window, Modal::TAG, Modal::TAG);
        window->showWindow();
        advance(0.5f); // popped in
    }

    // The row's item; each button has a menu of its own in the window's layer.
    std::vector<engine::MenuItemSprite*> items() const {
        // Keeps only menus with a single sprite item and leaves out the close button by its tag.
        // The result follows the order of the children, and the tests compare entry k with row(k).
        std::vector<engine::MenuItemSprite*> found;
        for (auto* child : window->getChildLayer()->getChildren()) {
            if (child->getTag() != Modal::CLOSE_BUTTON_TAG && dynamic_cast<engine::Menu*>(child) != nullptr &&
                child->getChildrenCount() == 1) {
                if (auto* item = dynamic_cast<engine::MenuItemSprite*>(child->getChildren().front())) {
                    found.push_back(item);
                }
            }
        }
        return found;
    }

    // Returns the first label on the button's picture, or an empty string if there is none, so a
    // comparison fails instead of the test crashing.
    static std::string textOf(engine::MenuItemSprite* item) {
        for (auto* child : item->getNormalImage()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                return label->getString();
            }
        }
        return {};
    }

    engine::Scene* scene = nullptr;
    SelectLanguage* window = nullptr;
};

TEST_F(SelectLanguageTest, FourFixedButtonsAndTheCurrentOneIsCheckedAndDisabled) {
    open(9);
    EXPECT_EQ(window->getCurrentLanguageType(), 9);
    const auto list = items();
    ASSERT_EQ(list.size(), 4u);
    const std::vector<std::string> texts{"English", "繁體中文", "日本語", "한국어"};
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(texts[static_cast<std::size_t>(k)]);
        EXPECT_EQ(textOf(list[k]), texts[static_cast<std::size_t>(k)])
            << "shown untranslated in Japanese too";
        EXPECT_EQ(list[k]->getPosition(), row(k));
        auto* sprite = dynamic_cast<engine::Sprite*>(list[k]->getNormalImage());
        ASSERT_NE(sprite, nullptr);
        // open(9) chose Japanese, which is the third row.
        const bool current = k == 2;
        EXPECT_EQ(list[k]->isEnabled(), !current);
        // Both frames are checked on each button: the current one must show the check picture and
        // not the plain one, the others the reverse.
        EXPECT_EQ(sprite->isFrameDisplayed(frames->getSpriteFrameByName("window_button_check.png")), current);
        EXPECT_EQ(sprite->isFrameDisplayed(frames->getSpriteFrameByName("window_button_l.png")), !current);
    }

    // The row is disabled, so the tap must leave the scene and the language alone and play no
    // click.
    tap(row(2));
    advance(0.1f);
    EXPECT_EQ(director()->getRunningScene(), scene) << "the language in use cannot be chosen again";
    EXPECT_EQ(dm->getLanguageType(), 9);
    EXPECT_EQ(countSound("se/click.mp3"), 0u);
}

TEST_F(SelectLanguageTest, ChoosingChineseStoresItReloadsTheTableAndRestartsThroughLoading) {
    open(0);
    // Read before the tap, because choosing a language replaces the table this text comes from.
    const std::string englishTitle = TranslateManager::getInstance()->getString("help_puzzle_0");
    tap(row(1));
    EXPECT_EQ(dm->getLanguageType(), 1);
    EXPECT_EQ(TranslateManager::getInstance()->getLocale(), "zh-tw");
    const std::string chineseTitle = TranslateManager::getInstance()->getString("help_puzzle_0");
    EXPECT_NE(chineseTitle, englishTitle);
    // Differing from the English text shows that the table was reloaded; differing from the key
    // shows that the new one has this entry.
    EXPECT_NE(chineseTitle, "help_puzzle_0");
    EXPECT_EQ(countSound("se/click.mp3"), 1u);

    director()->step(kFrame); // the loading scene replaces the settings
    auto* loading = director()->getRunningScene();
    ASSERT_NE(loading, scene);
    ASSERT_EQ(loading->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<Loading*>(loading->getChildren().front()), nullptr);
    // Loading lasts a single frame here, and the next step leads on to the puzzle.
    director()->step(kFrame);
    EXPECT_NE(dynamic_cast<Game*>(director()->getRunningScene()), nullptr);
}

TEST_F(SelectLanguageTest, EveryRowStoresItsLanguage) {
    // The stored types do not follow the row order: the third row stores 9 and the fourth stores
    // 8.
    const int types[] = {0, 1, 9, 8};
    const char* locales[] = {"en", "zh-tw", "ja", "ko"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(locales[k]);
        // The row of the language in use cannot be tapped, so each pass starts from another one:
        // row 0 from type 1, the rest from type 0.
        open(k == 0 ? 1 : 0);
        tap(row(k));
        EXPECT_EQ(dm->getLanguageType(), types[k]);
        EXPECT_EQ(TranslateManager::getInstance()->getLocale(), locales[k]);
        // Drops this pass's scene and the change to the loading scene, so the next open() starts
        // from a new director. The scene and window pointers must not be used until then.
        engine::Director::resetInstance();
    }
}

} // namespace
