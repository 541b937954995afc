/*
 * Opens the Help layer on a headless screen and works it with injected taps and swipes, checking
 * the page view, arrows, tab, pictures and close button. The fixture loads the string tables in
 * SetUp(), while each test calls open() itself, so that it can first change the language or the
 * view the layer is built with. Actions are followed by enough frames for a page turn to finish
 * before the page index and arrows are read. The picture file rule is checked separately, without
 * a scene.
 */
#include "menus/Help.h"

#include "ui/support/SceneTest.h"

#include "BuildConfig.h"

#include "engine/core/View.h"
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
// Mirrors the right arrow about the centre: 300 - 270 = 30 against 300 + 270 = 570.
constexpr engine::Vec2 kLeftArrow{30, 192};
// Straight above the centre: 512 + 340 = 852.
constexpr engine::Vec2 kTab{300, 852};
// Up and to the right of the centre: 300 + 230 = 530 and 512 + 400 = 912.
constexpr engine::Vec2 kClose{530, 912};
constexpr float kSettle = 0.5f; // a page turn takes 0.3 s

class HelpTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The tables must be reachable before load() reads them.
        scenetest::useStringTables();
        TranslateManager::getInstance()->load();
    }

    // Needed before any of the helpers below, which go through help. The closing step plays one
    // frame, so tests start from a layer that has already run.
    void open() {
        scene = engine::Scene::create();
        runScene(scene);
        help = Help::create();
        ASSERT_NE(help, nullptr);
        scene->addChild(help, Help::TAG, Help::TAG);
        director()->step(kFrame);
    }

    // Fetched on every call, because a tab switch replaces the page view and an older pointer
    // would no longer be the one shown.
    engine::PageView* pages() const { return help->getPageView(); }
    bool leftShown() const { return help->getChildByTag(Help::LEFT_ARROW_TAG)->isVisible(); }
    bool rightShown() const { return help->getChildByTag(Help::RIGHT_ARROW_TAG)->isVisible(); }

    // Waits longer than a page turn takes, so the index and the arrows read afterwards are final.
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
        // Exactly one label per page, so texts[0] below is certain to be the page's text.
        ASSERT_EQ(texts.size(), 1u) << key;
        // Checked apart from the next line, which alone would also pass if the lookup merely
        // handed the key back.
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

    // Eight more taps lead from page 1 to page 9, the last of the ten.
    for (int i = 1; i < 9; ++i) {
        tapAndSettle(kRightArrow);
    }
    EXPECT_EQ(pages()->getCurrentPageIndex(), 9);
    EXPECT_TRUE(leftShown());
    EXPECT_FALSE(rightShown());

    // Drops the clicks of the arrow taps, so that the single click counted below belongs to the
    // tab.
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
    // Seven moves from x = 400 down to 100, each after a frame of its own, so the finger travels
    // 350 units, more than half the 600 wide screen. That must turn one page and no more.
    for (float x = 400; x >= 100; x -= 50) {
        director()->step(kFrame);
        director()->injectTouchMoved(0, engine::Vec2(x, 500));
    }
    director()->injectTouchEnded(0, engine::Vec2(100, 500));
    advance(kSettle);
    EXPECT_EQ(pages()->getCurrentPageIndex(), 1);
    EXPECT_TRUE(leftShown());
}

// The inputs of Help::pictureFile and the path expected for them.
struct PictureCase {
    const char* prefix;
    int page;
    const char* locale;
    const char* file;
};

// Only unit page 4 carries the locale in its file name: with "en" it gives help_unit_4_en.png,
// while unit page 3 with "ko" stays help_unit_3.png. Needs no fixture, as the functions are called
// on the class itself.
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
    // Set and loaded before open(), so the layer is built in this language.
    dm->setLanguageType(9);
    TranslateManager::getInstance()->load();
    open();
    tapAndSettle(kTab);
    // Asks the cache instead of loading the file, so a result shows that the layer itself has
    // loaded it.
    auto* expected = engine::TextureCache::getInstance()->getTextureForKey("help/help_unit_4_ja.png");
    ASSERT_NE(expected, nullptr) << "the picture was loaded as a file";
    bool shown = false;
    // Index 4 is the last of the five unit pages. Any sprite on it may hold the picture, so the
    // check does not depend on the order of children.
    for (auto* child : pages()->getItem(4)->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
            shown = shown || sprite->getTexture() == expected;
        }
    }
    EXPECT_TRUE(shown);
    // Set back for later tests, with a reload so that the strings match the language again.
    dm->setLanguageType(0);
    TranslateManager::getInstance()->load();
}

// A 1080 x 2340 screen shows the 600 x 1024 design at 1.8 pixels a unit. Whatever the density,
// each page is one screen wide: a turn brings the whole page into view with the next one just
// past the right edge, and the page dots sit in view under the middle of the screen.
TEST_F(HelpTest, PagesAreOneScreenWideOnADenseScreen) {
    auto* view = engine::HeadlessView::create("dense", 1080, 2340);
    view->setDesignResolutionSize(600, 1024);
    // The view must be in place before open(), so that the layer is laid out for this screen.
    director()->setView(view);
    open();
    const engine::Vec2 origin = director()->getVisibleOrigin();
    const engine::Size visible = director()->getVisibleSize();
    ASSERT_EQ(pages()->getPageCount(), 10);
    // The first page, one in the middle and the last, where an error in page width would have
    // added up nine times.
    for (int page : {0, 1, 9}) {
        SCOPED_TRACE(page);
        pages()->scrollToPage(page);
        advance(kSettle);
        ASSERT_EQ(pages()->getCurrentPageIndex(), page);
        const engine::Vec2 left = pages()->getItem(page)->convertToWorldSpace(engine::Vec2(0, 0));
        EXPECT_NEAR(left.x, origin.x, 0.5f);
        // The last page has no neighbour to measure.
        if (page + 1 < pages()->getPageCount()) {
            const engine::Vec2 next = pages()->getItem(page + 1)->convertToWorldSpace(engine::Vec2(0, 0));
            EXPECT_NEAR(next.x, origin.x + visible.width, 0.5f);
        }
    }
    for (int dot : {0, 9}) {
        const engine::Vec2 at = pages()->convertToWorldSpace(pages()->indicatorDotCentre(dot));
        EXPECT_GT(at.x, origin.x) << dot;
        EXPECT_LT(at.x, origin.x + visible.width) << dot;
        EXPECT_GT(at.y, origin.y) << dot;
        EXPECT_LT(at.y, origin.y + visible.height) << dot;
    }
    // Halfway between the first and the last dot is the middle of the whole row, whatever the
    // spacing of the dots.
    const engine::Vec2 middle = (pages()->convertToWorldSpace(pages()->indicatorDotCentre(0)) +
                                 pages()->convertToWorldSpace(pages()->indicatorDotCentre(9))) *
                                0.5f;
    EXPECT_NEAR(middle.x, origin.x + visible.width / 2, 0.5f);
}

TEST_F(HelpTest, CloseButtonRemovesTheLayer) {
    open();
    sounds->clear();
    tap(kClose);
    director()->step(kFrame);
    // Looked up by tag and not through help, which may no longer point to a live layer once it is
    // removed.
    EXPECT_EQ(scene->getChildByTag(Help::TAG), nullptr);
    EXPECT_EQ(countSound("se/click.mp3"), 1u);
}

} // namespace
