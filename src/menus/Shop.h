#pragma once

#include "platform/DeviceTimeChecker.h"
#include "ui/Modal.h"

namespace engine {
class EventCustom;
class EventListenerCustom;
} // namespace engine

// The window that pays the diamond bonuses: the daily login bonus once the
// device clock has passed the time check, otherwise the free bonus for a
// video every few minutes. Openers add it with z-order and tag 395 and call
// createLayer() once.
class Shop : public Modal {
public:
    static constexpr int TAG = 395;
    static constexpr int LOGIN_BONUS = 10;
    static constexpr int LOGIN_BONUS_VIDEO = 20;
    static constexpr int FREE_BONUS = 5;
    static constexpr const char* LOADING_NAME = "loading";
    static constexpr const char* FREE_BUTTON_NAME = "freebtn";
    // Names of the login-bonus buttons and the error plate in the child layer.
    static constexpr const char* SINGLE_BUTTON_NAME = "singlebtn";
    static constexpr const char* DOUBLE_BUTTON_NAME = "doublebtn";
    static constexpr const char* ERROR_PLATE_NAME = "errorplate";

    static Shop* create();

    void createLayer();
    void ShowaAndroidLoginBonus(DeviceTimeCheckerResult result);
    void showAndroidFreeBonus();
    void showAndroidFreeBonusBtn();
    void receveLoginBonus(bool withVideo);
    void receveFreeBonus();
    void NuvADOK(engine::EventCustom* event);
    void NuvADOK2(engine::EventCustom* event);

    float getWindowCenterX() const { return windowCenterX_; }
    float getWindowCenterY() const { return windowCenterY_; }

    void onEnter() override;
    void onExit() override;

protected:
    Shop() = default;

private:
    float windowCenterX_ = 0.0f;
    float windowCenterY_ = 0.0f;
};
