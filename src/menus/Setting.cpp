/*
 * Builds the settings scene: a grid of picture buttons between two frame lines, a close button
 * that leads to the puzzle, and a recommendation button. A grid button is known by its index:
 * cellOf() gives its place, showBtn() draws it, and tapBtn() acts on it by opening a window or
 * flipping a switch. The two sound switches live in the user defaults, so a button is redrawn from
 * there after its switch changes. Shop, status and modal windows are added to the scene first and
 * filled afterwards.
 */
#include "menus/Setting.h"

#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "shared/Navigator.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/io/UserDefault.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/Menu.h"
#include "engine/media/widgets/ScrollView.h"
#include "menus/Help.h"
#include "menus/SelectLanguage.h"
#include "menus/Shop.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"
#include "text/Utils.h"
#include "ui/Header.h"
#include "ui/Information.h"
#include "ui/Modal.h"
#include "ui/Status.h"

#include <iterator>
#include <string>

namespace {

constexpr const char* kMusicKey = "key_sound";
constexpr const char* kEffectsKey = "key_se";
// Height of the scrolled area in showMission(). Rows start 30 below its top and are 70 apart, so
// 18 rows fit, the last one centred at 30; a longer mission list needs a greater height.
constexpr float kMissionListHeight = 1250.0f;

TranslateManager* text() {
    return TranslateManager::getInstance();
}

void playClick() {
    AudioManager::getInstance()->playSE(assets::sound::kClick);
}

// A key that was never stored reads as 1, so music and effects are on until the player switches
// them off.
bool switchedOn(const char* key) {
    return engine::UserDefault::getInstance().getIntegerForKey(key, 1) != 0;
}

void storeSwitch(const char* key, bool on) {
    auto& settings = engine::UserDefault::getInstance();
    settings.setIntegerForKey(key, on ? 1 : 0);
    // The in-memory value stands even when the file cannot be written.
    (void)settings.flush();
}

// A frame picture with a caption centred on it.
engine::Sprite* captionedButton(const char* key, const engine::Color3B& tint) {
    auto* sprite = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowButton);
    sprite->setColor(tint);
    auto* caption = text()->getTLabel(key, 30);
    const auto size = sprite->getContentSize();
    // Child positions count from the sprite's lower left corner, so half its size is its middle.
    caption->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    sprite->addChild(caption);
    return sprite;
}

} // namespace

// The object is itself the scene, so no layer is wrapped in another scene here. The caller gets
// null when init() fails.
Setting* Setting::scene() {
    auto* scene = new Setting();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

// Cells count from 0, left to right and then down, and do not follow the order of the indices:
// index 8 takes cell 5, index 6 takes cell 6 and index 10 takes cell 7. An index outside the table
// gives -1, the same as one without a button.
int Setting::cellOf(int index) {
    // By index; indices 5, 7 and 9 have no button.
    static constexpr int kCells[] = {0, 1, 2, 3, 4, -1, 6, -1, 5, -1, 7};
    return index >= 0 && index < static_cast<int>(std::size(kCells)) ? kCells[index] : -1;
}

bool Setting::init() {
    if (!engine::Scene::init()) {
        return false;
    }
    playClick();

    // Invisible here: it only shows the diamond counter while the shop is open.
    addChild(Header::create(), TAG_HEADER, TAG_HEADER);

    auto* director = engine::Director::getInstance();
    const auto origin = director->getVisibleOrigin();
    const auto visible = director->getVisibleSize();
    // Set before showBtn() and showRecommend() run, since these and the windows opened later take
    // their positions from this centre.
    centerX_ = origin.x + visible.width / 2;
    centerY_ = origin.y + visible.height / 2;

    addChild(engine::LayerColor::create(engine::Color4B(26, 26, 26, 255)), TAG_BACKGROUND, TAG_BACKGROUND);

    auto* closeItem = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowX),
        engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowX), [](engine::Ref*) {
            playClick();
            Navigator::getInstance()->goTo(Destination::Puzzle);
        });
    closeItem->setPosition(engine::Vec2(origin.x + visible.width - 50, origin.y + visible.height - 100));
    auto* closeMenu = engine::Menu::create(closeItem);
    closeMenu->setPosition(engine::Vec2::ZERO);
    addChild(closeMenu, TAG_CLOSE, TAG_CLOSE);

    auto* top = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowWaku);
    top->setPosition(engine::Vec2(centerX_, centerY_ + 370));
    addChild(top, TAG_FRAME_TOP, TAG_FRAME_TOP);
    auto* bottom = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowWaku);
    bottom->setPosition(engine::Vec2(centerX_, centerY_ - 250));
    addChild(bottom, TAG_FRAME_BOTTOM, TAG_FRAME_BOTTOM);

    for (int index : BUTTON_INDICES) {
        showBtn(index);
    }
    showRecommend();
    addChild(Information::create(), TAG_INFO, TAG_INFO);

    DataManager::getInstance()->save();
    return true;
}

// Draws one grid button, or replaces it if it is already there, so it serves both the first build
// and the redraw after a switch changes. An index without a cell is ignored.
void Setting::showBtn(int index) {
    const int cell = cellOf(index);
    if (cell < 0) {
        return;
    }
    removeChildByTag(TAG_BUTTON + cell);

    auto* picture = engine::Sprite::createWithSpriteFrameName(assets::frame::setting(index));
    const auto size = picture->getContentSize();
    // Only the music (3) and effects (4) buttons can be crossed out. The state is read from the
    // stored switch, so a change must be stored before this method is called.
    const bool crossed = (index == 3 && !switchedOn(kMusicKey)) || (index == 4 && !switchedOn(kEffectsKey));
    if (crossed) {
        auto* cross = engine::Sprite::createWithSpriteFrameName(assets::frame::kSettingOff);
        cross->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        picture->addChild(cross);
    }

    auto* item =
        engine::MenuItemSprite::create(picture, picture, [this, index](engine::Ref*) { tapBtn(index); });
    // Three columns 180 apart and rows 150 apart. Index 8 has cell 5, so column 2 and row 1, which
    // puts it at (centerX_ + 180, centerY_ + 150).
    const int column = cell % 3;
    const int row = cell / 3;
    item->setPosition(engine::Vec2(centerX_ - 180 + 180 * column, centerY_ + 300 - 150 * row));
    auto* menu = engine::Menu::create(item);
    menu->setPosition(engine::Vec2::ZERO);
    // The tag is built from the cell and not from the index; the removal above relies on the same
    // sum.
    addChild(menu, TAG_BUTTON + cell, TAG_BUTTON + cell);

    // The caption is looked up by index ("setting8" for index 8) and hangs on the picture, so it
    // goes away with the button. The negative height places it below the picture's lower edge.
    auto* caption = text()->getTLabel("setting" + std::to_string(index), 20);
    caption->setPosition(engine::Vec2(size.width * 0.5f, -10));
    picture->addChild(caption);
}

// Cases that end in break reach the click at the bottom. Those that return stay silent here: the
// shop, a window that could not be created, and an index without an action.
void Setting::tapBtn(int index) {
    switch (index) {
    case 0:
        showUnitWindow();
        break;
    case 1: {
        auto* shop = Shop::create();
        if (shop == nullptr) {
            return;
        }
        addChild(shop, TAG_SHOP, TAG_SHOP);
        shop->createLayer();
        // The shop plays its own click when it enters.
        return;
    }
    case 2: {
        auto* status = Status::create();
        if (status == nullptr) {
            return;
        }
        addChild(status, TAG_STATUS, TAG_STATUS);
        status->createLayer();
        break;
    }
    case 3:
        // Switching on stores the flag before the music restarts, so code that reads the switch
        // while starting it already finds it on.
        if (switchedOn(kMusicKey)) {
            AudioManager::getInstance()->stopBackgroundMusic();
            storeSwitch(kMusicKey, false);
        } else {
            storeSwitch(kMusicKey, true);
            AudioManager::getInstance()->restartBGM();
        }
        showBtn(3);
        break;
    case 4:
        // Stored before the click, so switching effects off is silent and on is heard.
        storeSwitch(kEffectsKey, !switchedOn(kEffectsKey));
        showBtn(4);
        break;
    case 6: {
        auto* window = SelectLanguage::create();
        if (window == nullptr) {
            return;
        }
        // The window must be in the scene before showWindow() builds its rows.
        addChild(window, TAG_WINDOW, TAG_WINDOW);
        window->showWindow();
        break;
    }
    case 8:
        if (auto* help = Help::create()) {
            addChild(help, TAG_HELP, TAG_HELP);
        }
        break;
    case 10:
        showMission();
        break;
    default:
        return;
    }
    playClick();
}

// Asks for confirmation before the board is given up. Nothing changes until the player taps yes.
void Setting::showUnitWindow() {
    auto* window = Modal::create();
    if (window == nullptr) {
        return;
    }
    addChild(window, TAG_WINDOW, TAG_WINDOW);
    window->createWindow(engine::Size(768, 250), true);
    window->setTitle(text()->getString("setting0"));

    // The window is looked up by tag when the button is tapped, so the callback holds no pointer
    // to it and does nothing if no such window is open.
    auto* cancel = engine::MenuItemSprite::create(captionedButton("cancel", engine::Color3B(255, 126, 150)),
                                                  captionedButton("cancel", engine::Color3B(255, 126, 150)),
                                                  [this](engine::Ref*) {
                                                      if (auto* open = getChildByTag<Modal*>(TAG_WINDOW)) {
                                                          open->close(true);
                                                      }
                                                  });
    cancel->setPosition(engine::Vec2(centerX_ - 130, centerY_ - 40));
    // The board is cleared and set up again before the units scene is requested, so the change is
    // already made when that scene is built.
    auto* yes =
        engine::MenuItemSprite::create(captionedButton("yes", engine::Color3B::WHITE),
                                       captionedButton("yes", engine::Color3B::WHITE), [](engine::Ref*) {
                                           playClick();
                                           auto* dm = DataManager::getInstance();
                                           dm->clearBoard();
                                           dm->initBoard();
                                           Navigator::getInstance()->goTo(Destination::Units);
                                       });
    yes->setPosition(engine::Vec2(centerX_ + 130, centerY_ - 40));
    // The window's own layer takes the buttons and the warning, so they belong to the window and
    // not to the scene. It is fetched after createWindow() has run.
    auto* layer = window->getChildLayer();
    for (auto* item : {cancel, yes}) {
        auto* menu = engine::Menu::create(item);
        menu->setPosition(engine::Vec2::ZERO);
        layer->addChild(menu);
    }

    auto* warning = text()->getTLabel("unit_warning", 26);
    warning->setAlignment(engine::TextHAlignment::CENTER);
    warning->setPosition(engine::Vec2(centerX_, centerY_ + 50));
    layer->addChild(warning);
}

// Lists the missions in a scrolling window, one row each, with the share completed above them.
// Missions not yet done show the open icon and a row of question marks in place of their text.
void Setting::showMission() {
    auto* window = Modal::create();
    if (window == nullptr) {
        return;
    }
    addChild(window, TAG_WINDOW, TAG_WINDOW);
    window->createWindow(engine::Size(768, 800), true);
    window->setTitle("Completed Mission");
    auto* layer = window->getChildLayer();

    const auto visible = engine::Director::getInstance()->getVisibleSize();
    auto* list = engine::ScrollView::create();
    list->setDirection(engine::ScrollView::Direction::VERTICAL);
    list->setContentSize(engine::Size(visible.width, 730));
    list->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    list->setPosition(engine::Vec2(centerX_, centerY_ - 20));
    list->setBounceEnabled(true);
    list->setScrollBarWidth(5);
    list->setScrollBarPositionFromCorner(engine::Vec2(5, 5));
    list->setScrollBarColor(engine::Color3B::WHITE);
    list->setScrollBarOpacity(200);
    // The inner area is 1250 high against a view of 730, which is what makes the list scroll.
    list->setInnerContainerSize(engine::Size(list->getContentSize().width, kMissionListHeight));
    layer->addChild(list, TAG_MISSION_LIST, TAG_MISSION_LIST);

    auto* dm = DataManager::getInstance();
    const auto missions = dm->getMissionList();
    const int progress = dm->getMissionProgress();
    // The fraction is cut off, not rounded: 7 of 18 missions give 38.9 and show as 38%. An empty
    // list shows 0% and avoids a division by zero.
    const int percent =
        missions.empty() ? 0 : static_cast<int>(static_cast<float>(progress) / missions.size() * 100);
    auto* summary = text()->getLabel(text()->getString("comp_per") + " " + std::to_string(percent) + "%", 20);
    summary->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    summary->setPosition(engine::Vec2(centerX_ + 270, centerY_ + 370));
    layer->addChild(summary);

    const auto suffixes = dm->getMissionIconSuffix();
    // Rows are placed in the list's own coordinates, so the middle comes from its width and not
    // from centerX_.
    const float middle = list->getContentSize().width * 0.5f;
    for (std::size_t k = 0; k < missions.size(); ++k) {
        const Mission& mission = missions[k];
        // Heights count from the bottom of the inner area, so the first row is at 1220, the second
        // at 1150, and so on down.
        const float y = kMissionListHeight - 30 - 70 * static_cast<float>(k);
        std::string icon = assets::frame::kMissionOpenIcon;
        std::string detail = "????????????";
        // The mission's own order decides, not its row: with a progress of 3, a mission of order 2
        // is done and one of order 3 is still open.
        const bool done = mission.order < progress;
        // A type without a suffix keeps the open icon, even though the mission is done and its
        // text is shown.
        if (done && mission.type >= 0 && mission.type < static_cast<int>(suffixes.size())) {
            icon = assets::frame::missionDoneIcon(suffixes[mission.type]);
        }
        if (done) {
            detail = text()->getMissionDetail(mission.type);
            // Changes the text in place: a target of 50 turns "%s" into "50".
            Utils::strReplace(detail, "%s", std::to_string(mission.target));
        }
        auto* sprite = engine::Sprite::createWithSpriteFrameName(icon);
        sprite->setPosition(engine::Vec2(middle - 230, y));
        list->addChild(sprite);
        auto* label = text()->getLabel(detail, 26);
        // Anchored at the left edge so that texts of different lengths start in one column beside
        // the icons.
        label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        label->setWidth(420);
        label->setPosition(engine::Vec2(middle - 170, y));
        list->addChild(label);
    }
}

// The button is not part of the indexed grid, but it fills the place of the unused cell 8, which
// would be at (centerX_ + 180, centerY_). Its window is made anew on each tap and shares
// TAG_WINDOW with the other modal windows.
void Setting::showRecommend() {
    auto* button = engine::Button::create(assets::file::kWeixin);
    button->setScale(0.61f);
    button->setPosition(engine::Vec2(centerX_ + 180, centerY_ - 18));
    button->addClickEventListener([this](engine::Ref*) {
        auto* window = Modal::create();
        if (window == nullptr) {
            return;
        }
        addChild(window, TAG_WINDOW, TAG_WINDOW);
        window->createWindow(engine::Size(768, 850), true);
        auto* picture = engine::Sprite::create(assets::file::kWeixinTuijian);
        picture->setScale(0.6f);
        picture->setPosition(engine::Vec2(centerX_, centerY_ + 35));
        // Added to the window's layer, so the picture belongs to the window that shows it.
        window->getChildLayer()->addChild(picture);
    });
    addChild(button, TAG_RECOMMEND, TAG_RECOMMEND);
}
