/*
 * Fills a modal window with one button per language and marks the one in use. showWindow() reads
 * the stored language number, builds a row for each entry of choices(), and ties each button to
 * select(), which stores the choice, reloads the strings and leaves for the loading scene.
 */
#include "menus/SelectLanguage.h"

#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "shared/Navigator.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/widgets/Menu.h"
#include "state/DataManager.h"
#include "text/TranslateManager.h"

// The list is built once, on the first call. Its order is that of the rows and not of the numbers:
// Japanese (9) stands before Korean (8).
const std::vector<SelectLanguage::Choice>& SelectLanguage::choices() {
    static const std::vector<Choice> list{
        {"English", LanguageType::ENGLISH},
        {"繁體中文", LanguageType::CHINESE},
        {"日本語", LanguageType::JAPANESE},
        {"한국어", LanguageType::KOREAN},
    };
    return list;
}

SelectLanguage* SelectLanguage::create() {
    auto* window = new SelectLanguage();
    if (!window->init()) {
        delete window;
        return nullptr;
    }
    window->autorelease();
    return window;
}

engine::Label* SelectLanguage::getLabel(std::string text, int size) {
    return TranslateManager::getInstance()->getLabel(text, size, engine::Color3B(255, 251, 205));
}

void SelectLanguage::showWindow() {
    auto* director = engine::Director::getInstance();
    const auto origin = director->getVisibleOrigin();
    const auto visible = director->getVisibleSize();
    const float cx = origin.x + visible.width / 2;
    const float cy = origin.y + visible.height / 2;

    createWindow(engine::Size(visible.width, 400), true);
    setTitle("Language");
    currentLanguageType_ = DataManager::getInstance()->getLanguageType();

    const auto& rows = choices();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // A copy, so the button's callback keeps its own choice after the loop has ended.
        const Choice choice = rows[k];
        auto* button = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowButtonL);
        auto* label = getLabel(choice.text, 36);
        const engine::Size size = button->getContentSize();
        label->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        button->addChild(label);

        auto* item = engine::MenuItemSprite::create(button, button,
                                                    [this, choice](engine::Ref*) { select(choice.type); });
        // The current language's button is disabled, so tapping it cannot restart the game for
        // nothing.
        if (static_cast<int>(choice.type) == currentLanguageType_) {
            item->setEnabled(false);
            button->setSpriteFrame(assets::frame::kWindowButtonCheck);
            auto* mark = engine::Sprite::createWithSpriteFrameName(assets::frame::kWindowButtonL2);
            // Measured again because the new frame may differ in size from the one before.
            const engine::Size checked = button->getContentSize();
            mark->setPosition(engine::Vec2(checked.width / 2, checked.height / 2));
            button->addChild(mark);
        }
        // Four rows land at cy + 120, cy + 40, cy - 40 and cy - 120.
        item->setPosition(engine::Vec2(cx, cy + 120 - 80 * static_cast<float>(k)));
        auto* menu = engine::Menu::create(item);
        menu->setPosition(engine::Vec2::ZERO);
        getChildLayer()->addChild(menu);
    }
}

// The order matters: the choice is stored before the strings are reloaded, and the scene change
// comes last so that the new scenes are built with the new strings.
void SelectLanguage::select(LanguageType type) {
    AudioManager::getInstance()->playSE(assets::sound::kClick);
    DataManager::getInstance()->setLanguageType(static_cast<int>(type));
    TranslateManager::getInstance()->load();
    Navigator::getInstance()->goTo(Destination::Loading);
}
