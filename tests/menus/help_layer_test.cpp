/*
 * Tests the paged help layer by tapping and swiping at screen coordinates in a running scene.
 * open() builds the layer, and each test then checks the page index, the tab flag and the arrows
 * once a page turn has come to rest. The arrows are updated by page turns and not by tab switches,
 * so several expectations depend on the order of the taps. The picture file names are checked
 * separately, without a scene.
 */
#include "menus/Help.h"

#include "ui/support/SceneTest.h"

#include "BuildConfig.h"

#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/TextureCache.h"
#include "engine/media/widgets/PageView.h"
#include "text/TranslateManager.h"

#include <string>
#include <vector>

namespace {

using scenetest::SceneTest;

// Menu items on the 600 x 1024 screen, centre (300, 512).
constexpr engine::Vec2 kRightArrow{570, 192};
constexpr engine::Vec2 kLeftArrow{30, 192};
constexpr engine::Vec2 kTab{300, 852};
constexpr engine::Vec2 kClose{530, 912};
constexpr float kSettle = 0.5f; // a page turn takes 0.3 s

class HelpTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The tables are set up and loaded before a layer is built, because the tests expect
        // labels that differ from their keys.
        scenetest::useStringTables();
        TranslateManager::getInstance()->load();
    }

    void open() {
        scene = engine::Scene::create();
        runScene(scene);
        help = Help::create();
        // An ASSERT leaves only the function it stands in, so it ends open() and not the test that
        // called it.
        ASSERT_NE(help, nullptr);
        scene->addChild(help, Help::TAG, Help::TAG);
        director()->step(kFrame);
    }

    engine::PageView* pages() const { return help->getPageView(); }
    // The arrows stay in the tree and are only hidden, so the lookup by tag has to succeed on each
    // page.
    bool leftShown() const { return help->getChildByTag(Help::LEFT_ARROW_TAG)->isVisible(); }
    bool rightShown() const { return help->getChildByTag(Help::RIGHT_ARROW_TAG)->isVisible(); }

    // Half a second outlasts the turn, so the index and the arrows are read at rest and not
    // halfway.
    void tapAndSettle(engine::Vec2 at) {
        tap(at);
        advance(kSettle);
    }

    engine::Scene* scene = nullptr;
    Help* help = nullptr;
};

TEST_F(HelpTest, OpensOnTheFirstPuzzlePageWithOnlyTheRightArrow) {
    open();
    EXPECT_EQ(help->getTabFlg(), 0);
    ASSERT_NE(pages(), nullptr);
    EXPECT_EQ(pages()->getPageCount(), 10);
    EXPECT_EQ(pages()->getCurrentPageIndex(), 0);
    EXPECT_FALSE(leftShown());
    EXPECT_TRUE(rightShown());

    // Every page shows its translated text, not the key.
    auto* translate = TranslateManager::getInstance();
    for (int i = 0; i < pages()->getPageCount(); ++i) {
        const std::string key = Help::pageKey(Help::PUZZLE_PREFIX, i);
        std::vector<std::string> texts;
        for (auto* child : pages()->getItem(i)->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                texts.push_back(label->getString());
            }
        }
        // The cast skips children that are not labels, so each page must hold exactly one text. It
        // is compared with the key as well as the translation, since a lookup that returned its
        // own key would pass the second comparison alone.
        ASSERT_EQ(texts.size(), 1u) << key;
        EXPECT_NE(texts[0], key);
        EXPECT_EQ(texts[0], translate->getString(key));
    }
}

TEST_F(HelpTest, ArrowsFollowPageTurnsAndKeepTheirStateAcrossATabSwitch) {
    open();
    tapAndSettle(kLeftArrow); // hidden: nothing happens
    EXPECT_EQ(pages()->getCurrentPageIndex(), 0);

    tapAndSettle(kRightArrow);
    EXPECT_EQ(pages()->getCurrentPageIndex(), 1);
    EXPECT_TRUE(leftShown());
    EXPECT_TRUE(rightShown());

    // Page 1 is already open, so the eight taps for i = 1 to 8 end on index 9, the last of ten
    // pages.
    for (int i = 1; i < 9; ++i) {
        tapAndSettle(kRightArrow);
    }
    EXPECT_EQ(pages()->getCurrentPageIndex(), 9);
    EXPECT_TRUE(leftShown());
    EXPECT_FALSE(rightShown());

    // Forgets the clicks of the arrow taps, so the count of one below belongs to the tab alone.
    sounds->clear();
    tapAndSettle(kTab);
    EXPECT_EQ(help->getTabFlg(), 1);
    EXPECT_EQ(pages()->getPageCount(), 5);
    EXPECT_EQ(pages()->getCurrentPageIndex(), 0);
    EXPECT_EQ(countSound("se/click.mp3"), 1u);
    EXPECT_TRUE(leftShown()) << "a tab switch leaves the arrows until the next page turn";
    EXPECT_FALSE(rightShown());

    // The only arrow shown goes back, never below the first page.
    tapAndSettle(kLeftArrow);
    EXPECT_EQ(pages()->getCurrentPageIndex(), 0);
    // A turn that stays on page 0 still updates the arrows: before it only the left one was shown,
    // after it only the right one.
    EXPECT_FALSE(leftShown());
    EXPECT_TRUE(rightShown());

    tapAndSettle(kTab);
    EXPECT_EQ(help->getTabFlg(), 0);
    EXPECT_EQ(pages()->getPageCount(), 10);
    EXPECT_EQ(help->getChildrenCount(), 8u) << "the old page view was replaced, not stacked";
}

TEST_F(HelpTest, SwipingTurnsPagesAndTheArrowsFollow) {
    open();
    director()->injectTouchBegan(0, engine::Vec2(450, 500));
    // The finger goes from x = 450 to 100 in seven moves, from 400 down in steps of 50, with a
    // frame before each. That is 350 units to the left, more than half of the 600 wide screen, and
    // turns one page.
    for (float x = 400; x >= 100; x -= 50) {
        director()->step(kFrame);
        director()->injectTouchMoved(0, engine::Vec2(x, 500));
    }
    director()->injectTouchEnded(0, engine::Vec2(100, 500));
    advance(kSettle);
    EXPECT_EQ(pages()->getCurrentPageIndex(), 1);
    EXPECT_TRUE(leftShown());
}

struct PictureCase {
    const char* prefix;
    int page;
    const char* locale;
    const char* file;
};

// The name is built from prefix and page, and the locale is added only for help_unit page 4. Page
// 3 with "ko" therefore gives help_unit_3.png, while page 4 with "en" gives help_unit_4_en.png.
TEST(HelpPictures, PagesUseTheirOwnFileAndTheLastUnitPageOnePerLocale) {
    const PictureCase cases[] = {
        {"help_puzzle", 0, "ja", "help/help_puzzle_0.png"},
        {"help_puzzle", 9, "en", "help/help_puzzle_9.png"},
        {"help_unit", 3, "ko", "help/help_unit_3.png"},
        {"help_unit", 4, "en", "help/help_unit_4_en.png"},
        {"help_unit", 4, "zh-tw", "help/help_unit_4_zh-tw.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Help::pictureFile(c.prefix, c.page, c.locale), c.file) << c.prefix << " " << c.page;
    }
    EXPECT_EQ(Help::pageKey("help_unit", 4), "help_unit_4");
}

TEST_F(HelpTest, TheLastUnitPageShowsThePictureOfTheCurrentLocale) {
    // Type 9 selects the locale "ja". It is set and loaded before open(), so the pages are built
    // in that language.
    dm->setLanguageType(9);
    TranslateManager::getInstance()->load();
    open();
    tapAndSettle(kTab);
    // Looked up after the tab tap, which brings in the unit pages. The sprite below must use this
    // very texture object, not just one that looks the same.
    auto* expected = engine::TextureCache::getInstance()->getTextureForKey("help/help_unit_4_ja.png");
    ASSERT_NE(expected, nullptr) << "the picture was loaded as a file";
    bool shown = false;
    for (auto* child : pages()->getItem(4)->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
            shown = shown || sprite->getTexture() == expected;
        }
    }
    EXPECT_TRUE(shown);
    // The translation table is shared by later tests, so the default language is put back.
    dm->setLanguageType(0);
    TranslateManager::getInstance()->load();
}

TEST_F(HelpTest, CloseButtonRemovesTheLayer) {
    open();
    sounds->clear();
    tap(kClose);
    director()->step(kFrame);
    // Asks the scene and not help, because that pointer may no longer be valid once the layer has
    // been removed.
    EXPECT_EQ(scene->getChildByTag(Help::TAG), nullptr);
    EXPECT_EQ(countSound("se/click.mp3"), 1u);
}

} // namespace
