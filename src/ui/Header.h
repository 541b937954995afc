#pragma once

#include "engine/core/Layer.h"
#include "state/BigIntFwd.h"
#include "shared/Tags.h"

#include <memory>

namespace engine {
class EventListenerCustom;
class Label;
class Sprite;
class Button;
} // namespace engine

// The bar across the top of the puzzle, unit and setting scenes: the skill-point
// video button, the login-bonus badge, the shop and scene-switch icons, and the
// diamond and experience counters. Scenes add it with z-order and tag 376.
class Header : public engine::LayerColor {
public:
    static constexpr int TAG = tags::kHeader;
    static constexpr int TAG_BACKGROUND = 0;
    static constexpr int TAG_EXP = 1;
    static constexpr int TAG_EXP_LABEL = 3;
    static constexpr int TAG_DIAMOND_LABEL = 4;
    static constexpr int TAG_DIAMOND_MENU = 5;
    static constexpr int TAG_BUTTON = 6;
    static constexpr int TAG_SWITCH_MENU = 7;
    static constexpr int TAG_NEW = 8;
    static constexpr int TAG_VIDEO_WINDOW = tags::kWindow;
    static constexpr int TAG_SHOP = tags::kShop;
    // On the header's parent, so it is drawn above the scene's windows.
    static constexpr int TAG_DIAMOND = tags::kDiamondCounter;
    // Tag of the experience counting action on the header.
    static constexpr int ACTION_COUNT_EXP = 1;
    static constexpr float VIDEO_COOLDOWN = 300.0f;

    static Header* create();
    ~Header() override;

    // Background and video button; then the badge.
    void show();
    // Puzzle scene: menu icon (to the setting scene) and diamond icon (shop).
    void showMenu();
    // Unit scene: close icon (save, back to the puzzle) and diamond icon (shop).
    void showClose();

    void showDiamond();
    // Slides the diamond counter out to the right after the delay, unless kept.
    void hideDiamond(float delay);
    void setHideDiamondFlg(bool value) { hideDiamondFlg_ = value; }
    bool getHideDiamondFlg() const { return hideDiamondFlg_; }

    void showExp();
    // Adds the amount (may be negative) to the stored experience at once and
    // counts the shown value toward it over 0.98 s.
    void showExp(cpp_int amount);
    void setVisibleExp(bool visible);
    void hideExp();

    // The "new" badge while a login bonus is waiting.
    void videoMark();
    // Opens the skill-point video window.
    void showScene();

    float getVideoTimer() const { return videoTimer_; }
    // Set only while the video window is open.
    engine::Label* getCountdownLabel() const { return countdownLabel_; }
    engine::Button* getVideoButton() const { return videoButton_; }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

protected:
    Header();
    bool init() override;

private:
    engine::Sprite* getBackground() const;
    void addShopIcon(bool keepDiamond);
    void setExpText(const cpp_int& value);
    void refreshVideoWindow();
    void forgetVideoWindow();

    float centerX_ = 0.0f;
    float centerY_ = 0.0f;
    // Behind a pointer, so the includers of this header need not compile Boost's cpp_int.
    std::unique_ptr<cpp_int> shownExp_;
    bool hideDiamondFlg_ = true;
    float videoTimer_ = 0.0f;
    // Owned by the video window while it is open.
    engine::Label* countdownLabel_ = nullptr;
    engine::Button* videoButton_ = nullptr;
    engine::EventListenerCustom* listeners_[3] = {nullptr, nullptr, nullptr};
};
