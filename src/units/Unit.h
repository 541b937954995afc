#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "state/BigIntFwd.h"
#include "state/GameTypes.h"
#include "shared/Tags.h"

class Modal;

namespace engine {
class Button;
class EventCustom;
class EventListenerCustom;
class Label;
class Layer;
class Node;
class ProgressTimer;
class ScrollView;
class Sprite;
} // namespace engine

// The character screen: the roster with level-ups and member markers, the
// three member slots, the gacha, the video-unlock gauge of unit 1 and the
// experience offer. Everything shown is read again from DataManager on each
// refresh; the only state of its own is the video cool-down timer.
class Unit : public engine::Scene {
public:
    // Scene children (tag = z-order).
    static constexpr int TAG_BG = 0;
    static constexpr int TAG_STRIP = 3;
    static constexpr int TAG_SLOT = 266; // + slot
    static constexpr int TAG_EXP_MOVIE_BTN = 332;
    static constexpr int TAG_TOTAL_ATK = 333;
    static constexpr int TAG_ROSTER = 337;
    static constexpr int TAG_RIGHT_ARROW = 341;
    static constexpr int TAG_LEFT_ARROW = 342;
    static constexpr int TAG_WINDOW = tags::kWindow;
    static constexpr int TAG_NOTICE_LABEL = 374;
    static constexpr int TAG_NOTICE_GO = 375;
    static constexpr int TAG_HEADER = tags::kHeader;
    static constexpr int TAG_INFO = tags::kInformation;

    // Roster children, + unit index.
    static constexpr int TAG_LVUP_BTN = 233;
    static constexpr int TAG_PICTURE = 244;
    static constexpr int TAG_STATUS = 255;
    static constexpr int TAG_SELECT = 288;
    static constexpr int TAG_LV = 299;
    static constexpr int TAG_BONUS = 310;
    static constexpr int TAG_NEW = 321;
    static constexpr int Z_GAUGE = 99999;

    // Inside a level-up button.
    static constexpr int TAG_COST = 334;

    static constexpr int UNLOCK_VIDEOS = 5;
    static constexpr float VIDEO_COOLDOWN = 300.0f;

    // Null when the scene cannot be initialised.
    static Unit* scene();

    void showScrollView();
    void showAllChara();
    void showChara(int i);
    void showLv(int i);
    void showBtn(int i);
    void showCost(int i);
    void showTotalAtkBonus();
    void showSlot();

    // The level-up button's action.
    void lvUp(int i);

    void showGachaBtn();
    void showGachaWindow();
    void showGachaWindowBtn(engine::Layer* layer);
    // The yes button's action: pays and draws, or refuses.
    void gacha();
    void gachaResult();
    void ShowADRewardGach();
    void showExpMovieBtn();
    void showExpWindow();
    // The lock button's action: asks for a video and starts the cool-down.
    void requestUnlockVideo();
    void NuvADOK(engine::EventCustom* event);

    void update(float dt) override;

    // The topmost open window; null when none is open.
    Modal* getWindow() const;
    engine::ScrollView* getRoster() const { return roster_; }
    float getVideoTimer() const { return videoTimer_; }

    // The video-unlock gauge's nodes; null until built.
    struct Gauge {
        engine::Label* countdown = nullptr;
        engine::Button* lock = nullptr;
        engine::Sprite* point1 = nullptr;
        engine::Sprite* point2 = nullptr;
        engine::Sprite* title = nullptr;
        engine::ProgressTimer* bar = nullptr;
        engine::Sprite* background = nullptr;
    };
    const Gauge& getGauge() const { return gauge_; }

    ~Unit() override;

protected:
    Unit() = default;
    bool init() override;

private:
    void showGauge();
    // Visibility of the gauge's nodes from the count and the timer.
    void showGaugeState();
    void showResult(engine::Layer* layer, int unit, const char* captionKey);
    void markNew(int unit);
    // Adds (a negative amount subtracts) experience through the header bar's counter.
    void addExp(const cpp_int& amount);
    void refreshDiamond();
    static void flash(engine::Node* label, engine::Color3B back);
    static void wiggle(engine::Node* box);

    float cx_ = 0.0f;
    float cy_ = 0.0f;
    engine::Vec2 origin_;
    engine::Size visible_;
    float videoTimer_ = VIDEO_COOLDOWN;
    Gauge gauge_;
    engine::ScrollView* roster_ = nullptr; // a child
    engine::EventListenerCustom* edokListener_ = nullptr;
};
