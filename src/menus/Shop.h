#pragma once

#include "engine/core/Ref.h"
#include "platform/DeviceTimeChecker.h"
#include "ui/Modal.h"
#include "shared/Tags.h"

#include <memory>

namespace engine {
class EventCustom;
class EventListenerCustom;
class Node;
} // namespace engine

// The window that pays the diamond bonuses: the daily login bonus once the
// device clock has passed the time check, otherwise the free bonus for a
// video every few minutes. Openers add it with z-order and tag 395 and call
// createLayer() once.
class Shop : public Modal {
public:
    static constexpr int TAG = tags::kShop;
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

    void onEnter() override;
    void onExit() override;

    // True from the start of the time check until its answer.
    bool isChecking() const { return lock_.get() != nullptr; }

protected:
    Shop() = default;
    ~Shop() override;

private:
    // Pays once per window: a completion that arrives while it is closing pays nothing.
    bool canPay() const { return getCloseOkFlg(); }
    void removeLock();
    void payDiamonds(int amount);

    float windowCenterX_ = 0.0f;
    float windowCenterY_ = 0.0f;
    engine::RefPtr<engine::Node> lock_;
    // Tells a late time-check answer that the window is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    engine::EventListenerCustom* freeListener_ = nullptr;
    engine::EventListenerCustom* dailyListener_ = nullptr;
};
