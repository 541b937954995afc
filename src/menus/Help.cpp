/*
 * Builds a full-screen help layer whose pages can be swapped between two sets. init() lays down
 * the dimming colour, the background, the buttons and the first page view; after that changeTab()
 * replaces the view through showPageView(), while turnPage() only scrolls it. The view's listener
 * calls arrowVisible(), which finds the view and both arrows by tag. tabFlg_ records which set is
 * on show.
 */
#include "menus/Help.h"

#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "engine/core/Director.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "engine/media/widgets/Menu.h"
#include "engine/media/widgets/PageView.h"
#include "platform/Nuvmanager.h"
#include "text/TranslateManager.h"

#include <cstdio>

namespace {

// Screen measures in design units, taken afresh by each caller so that init() and showPageView()
// place things on the same centre.
struct Frame {
    engine::Vec2 origin;
    engine::Size visible;
    engine::Vec2 centre;
    // The whole design-space frame, letterbox strips included.
    engine::Size full;
};

// The full size counts the origin twice, once for the strip on each side. With origin (0, 100) and
// a visible size of 768 x 1024, the centre is at y 612 and the full height is 1224.
Frame frame() {
    auto* director = engine::Director::getInstance();
    Frame f;
    f.origin = director->getVisibleOrigin();
    f.visible = director->getVisibleSize();
    f.centre = engine::Vec2(f.origin.x + f.visible.width / 2, f.origin.y + f.visible.height / 2);
    f.full = engine::Size(2 * f.origin.x + f.visible.width, 2 * f.origin.y + f.visible.height);
    return f;
}

// The menu sits at zero so that an item's position can be given directly in the layer's
// coordinates.
engine::Menu* menuOf(engine::MenuItem* item) {
    auto* menu = engine::Menu::create(item);
    menu->setPosition(engine::Vec2::ZERO);
    return menu;
}

// Makes a separate sprite for the normal and the selected state. The callback may be left out, as
// for the two faces of the tab toggle, where the toggle itself reacts.
engine::MenuItemSprite* frameItem(const char* frameName, engine::MenuItem::Callback callback = nullptr) {
    return engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(frameName),
                                          engine::Sprite::createWithSpriteFrameName(frameName),
                                          std::move(callback));
}

void playClick() {
    AudioManager::getInstance()->playSE(assets::sound::kClick);
}

} // namespace

Help* Help::create() {
    auto* help = new Help();
    if (!help->init()) {
        delete help;
        return nullptr;
    }
    help->autorelease();
    return help;
}

bool Help::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    const Frame f = frame();
    const float cx = f.centre.x;
    const float cy = f.centre.y;

    addChild(engine::LayerColor::create(engine::Color4B(70, 70, 70, 200)), 0, 0);

    auto* texture = engine::TextureCache::getInstance()->addImage(assets::file::kWindowBg2);
    // Repeat lets the sprite's rectangle, which is as large as the full frame, run past the edges
    // of the texture and tile it.
    if (texture != nullptr) {
        texture->setLinearFilter(true);
        texture->setRepeat(true);
    }
    auto* background =
        texture != nullptr
            ? engine::Sprite::createWithTexture(texture, engine::Rect(0, 0, f.full.width, f.full.height))
            : engine::Sprite::create(assets::file::kWindowBg2);
    background->setPosition(f.centre);
    addChild(background, 0, 0);

    // Removal comes last because it can release this layer; nothing after it may touch a member.
    auto* close = frameItem(assets::frame::kWindowX, [this](engine::Ref*) {
        playClick();
        removeFromParent();
    });
    close->setPosition(engine::Vec2(f.origin.x + f.visible.width - 70, cy + 400));
    addChild(menuOf(close), CLOSE_MENU_TAG, CLOSE_MENU_TAG);

    // The first face belongs to tabFlg_ 0. changeTab() flips that flag itself and does not ask the
    // toggle, so both have to start on the puzzle side.
    auto* tab = engine::MenuItemToggle::createWithCallback([this](engine::Ref*) { changeTab(); },
                                                           frameItem(assets::frame::kHelpTab0),
                                                           frameItem(assets::frame::kHelpTab1));
    tab->setPosition(engine::Vec2(cx, cy + 340));
    addChild(menuOf(tab), TAB_MENU_TAG, TAB_MENU_TAG);

    auto* title = TranslateManager::getInstance()->getLabel("Help", 40);
    title->setPosition(engine::Vec2(cx, cy + 400));
    addChild(title, TITLE_TAG, TITLE_TAG);

    // The view is added before the arrows exist, which is why arrowVisible() has to cope with
    // missing arrows.
    showPageView(PUZZLE_PREFIX);

    auto* leftImage = engine::Sprite::createWithSpriteFrameName(assets::frame::kArrow);
    leftImage->setFlippedX(true);
    auto* leftSelected = engine::Sprite::createWithSpriteFrameName(assets::frame::kArrow);
    leftSelected->setFlippedX(true);
    auto* left =
        engine::MenuItemSprite::create(leftImage, leftSelected, [this](engine::Ref*) { turnPage(-1); });
    left->setPosition(engine::Vec2(f.origin.x + 30, cy - 320));
    auto* leftMenu = menuOf(left);
    // The view opens on its first page, so there is nothing to the left yet; from then on
    // arrowVisible() decides.
    leftMenu->setVisible(false);
    addChild(leftMenu, LEFT_ARROW_TAG, LEFT_ARROW_TAG);

    auto* right = frameItem(assets::frame::kArrow, [this](engine::Ref*) { turnPage(1); });
    right->setPosition(engine::Vec2(f.origin.x + f.visible.width - 30, cy - 320));
    addChild(menuOf(right), RIGHT_ARROW_TAG, RIGHT_ARROW_TAG);
    return true;
}

// A prefix other than UNIT_PREFIX counts as the puzzle set, here as well as in pictureFile().
int Help::pageCount(const std::string& prefix) {
    return prefix == UNIT_PREFIX ? assets::kHelpUnitPages : assets::kHelpPuzzlePages;
}

// Pages count from zero, so the third unit page is "help_unit_2". The key names the page's text in
// the string table; a result longer than 63 characters would be cut.
std::string Help::pageKey(const std::string& prefix, int page) {
    char key[64];
    std::snprintf(key, sizeof key, "%s_%d", prefix.c_str(), page);
    return key;
}

// With 5 unit pages, pages 0 to 3 come from helpUnit() and page 4 from helpUnit4(), the one case
// where the locale matters.
std::string Help::pictureFile(const std::string& prefix, int page, const std::string& locale) {
    if (prefix != UNIT_PREFIX) {
        return assets::file::helpPuzzle(page);
    }
    return page == assets::kHelpUnitPages - 1 ? assets::file::helpUnit4(locale)
                                              : assets::file::helpUnit(page);
}

// Gives null when no child has the tag or when that child is not a page view, so callers check it.
engine::PageView* Help::getPageView() const {
    return dynamic_cast<engine::PageView*>(getChildByTag(PAGE_VIEW_TAG));
}

// The old view goes first, so that one child at most carries PAGE_VIEW_TAG and getPageView() finds
// the new one.
void Help::showPageView(std::string prefix) {
    removeChildByTag(PAGE_VIEW_TAG);

    const Frame f = frame();
    const float cx = f.centre.x;
    const float cy = f.centre.y;
    auto* translate = TranslateManager::getInstance();
    const std::string locale = translate->getLocale();

    auto* view = engine::PageView::create();
    view->setTouchEnabled(true);
    // The frame in design units, not device pixels: in pixels a page would be wider
    // than the screen on every display denser than the design.
    view->setContentSize(f.full);
    view->setIndicatorEnabled(true);
    view->setIndicatorSelectedIndexColor(engine::Color3B::BLACK);
    view->setIndicatorSpaceBetweenIndexNodes(5);
    view->addEventListener([this](engine::Ref*, engine::PageView::EventType) { arrowVisible(); });

    const int pages = pageCount(prefix);
    // A page is as large as the full frame, so its children can use the same centre as the layer.
    // The page number picks both the text and the picture.
    for (int i = 0; i < pages; ++i) {
        const std::string key = pageKey(prefix, i);
        auto* page = engine::Layout::create();

        // A sprite without a picture, given a rectangle and a colour, serves as the flat strip
        // behind the text.
        auto* panel = engine::Sprite::create();
        panel->setTextureRect(engine::Rect(0, 0, Nuvmanager::getInstance()->designWidth, 300));
        panel->setColor(engine::Color3B(114, 165, 180));
        panel->setOpacity(200);
        panel->setName("win");
        panel->setPosition(engine::Vec2(cx, cy - 130));
        page->addChild(panel);

        // The strip is 300 high around cy - 130, so it reaches from cy - 280 to cy + 20; the two
        // edge lines lie 10 units inside those ends.
        for (float y : {cy + 10, cy - 270}) {
            auto* edge = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowWaku);
            edge->setPosition(engine::Vec2(cx, y));
            page->addChild(edge);
        }

        auto* text = translate->getTLabel(key, 26);
        text->setWidth(300);
        text->setPosition(engine::Vec2(cx - 120, cy - 120));
        page->addChild(text);

        auto* picture = engine::Sprite::create(pictureFile(prefix, i, locale));
        picture->setPosition(engine::Vec2(cx, cy));
        page->addChild(picture);

        view->addPage(page);
    }
    addChild(view, PAGE_VIEW_TAG, PAGE_VIEW_TAG);
}

// With 5 pages, index 0 hides the left arrow and index 4 the right one; a single page would hide
// both.
void Help::arrowVisible() {
    auto* view = getPageView();
    if (view == nullptr) {
        return;
    }
    const int current = view->getCurrentPageIndex();
    const int count = view->getPageCount();
    if (auto* left = getChildByTag(LEFT_ARROW_TAG)) {
        left->setVisible(current > 0);
    }
    if (auto* right = getChildByTag(RIGHT_ARROW_TAG)) {
        right->setVisible(current < count - 1);
    }
}

void Help::changeTab() {
    if (tabFlg_ == 0) {
        tabFlg_ = 1;
        showPageView(UNIT_PREFIX);
    } else {
        tabFlg_ = 0;
        showPageView(PUZZLE_PREFIX);
    }
    playClick();
}

// Starts the scroll and leaves the arrows to the view's listener.
void Help::turnPage(int delta) {
    if (auto* view = getPageView()) {
        // The page view clamps the index to its pages.
        view->scrollToPage(view->getCurrentPageIndex() + delta);
    }
}
