#pragma once

#include "engine/core/Scene.h"
#include "shared/Tags.h"

// The menu scene: a three-by-three grid of picture buttons that open windows
// over it or switch the stored sound settings, and a close button back to the
// puzzle. Everything it shows is read from the state object and the stored
// settings; building it saves the state.
class Setting : public engine::Scene {
public:
    static constexpr int TAG_BACKGROUND = 0;
    static constexpr int TAG_FRAME_TOP = 335;
    static constexpr int TAG_FRAME_BOTTOM = 336;
    static constexpr int TAG_MISSION_LIST = 337;
    static constexpr int TAG_BUTTON = 343; // + cell
    static constexpr int TAG_RECOMMEND = 351;
    static constexpr int TAG_CLOSE = 365;
    static constexpr int TAG_WINDOW = tags::kWindow;
    static constexpr int TAG_HELP = 374;
    static constexpr int TAG_HEADER = tags::kHeader;
    static constexpr int TAG_SHOP = tags::kShop;
    static constexpr int TAG_STATUS = tags::kStatus;
    static constexpr int TAG_INFO = tags::kInformation;

    // The button indices that are built, in build order.
    static constexpr int BUTTON_INDICES[] = {0, 1, 2, 3, 4, 6, 8, 10};

    // Null if the scene cannot be initialised.
    static Setting* scene();

    // Grid cell of a button index, or -1 for an index that is not built.
    static int cellOf(int index);

    void showBtn(int index);
    void tapBtn(int index);
    void showUnitWindow();
    void showMission();

    float getCenterX() const { return centerX_; }
    float getCenterY() const { return centerY_; }

protected:
    Setting() = default;
    bool init() override;

private:
    void showRecommend();

    float centerX_ = 0.0f;
    float centerY_ = 0.0f;
};
