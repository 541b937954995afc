#pragma once

#include "engine/core/Layer.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "shared/Tags.h"

#include <functional>
#include <string>

// Base of every pop-up window: a full-screen layer that dims and blocks what
// is below, with a framed window in a child layer that pops in and shrinks
// away on close. Openers add it (usually with z-order and tag 373), call
// createWindow, then fill getChildLayer().
class Modal : public engine::LayerColor {
public:
    static constexpr int TAG = tags::kWindow;
    static constexpr int CLOSE_BUTTON_TAG = 10000;

    static Modal* create();

    virtual void createWindow(engine::Size size, bool closeButton);
    virtual void createWindow(engine::Size size, engine::Vec2 center, bool closeButton);

    // After createWindow; the text is shown as it stands.
    void setTitle(std::string text);
    // Only on a window built with a close button.
    void setVisibleCloseBtn(bool visible);
    void setTapClose(bool value) { tapClose_ = value; }
    void setCloseSE(bool value) { closeSE_ = value; }
    void setCloseCallback(std::function<void()> callback) { closeCallback_ = std::move(callback); }
    // Take effect only before createWindow.
    void setWindowOpacity(int opacity) { windowOpacity_ = opacity; }
    void setWindowColor(engine::Color3B color) { windowColor_ = color; }

    engine::Layer* getChildLayer() const { return childLayer_.get(); }
    bool getCloseOkFlg() const { return closeOk_; }
    bool getTapClose() const { return tapClose_; }

    // Puts a new, empty, unscaled child layer in place of the current one.
    void initLayer();
    // A window closes once; later calls do nothing.
    void close(bool callCallback);

    // True while the window or its contents run an action (pop-in, close).
    bool isAnimating() const;

protected:
    Modal() = default;
    bool init() override;

private:
    void onTapEnded(const engine::Vec2& location);
    engine::Node* createCloseButton(engine::Vec2 edge);

    // Held past its removal by the close animation, so late calls stay safe.
    engine::RefPtr<engine::Layer> childLayer_;
    std::function<void()> closeCallback_;
    bool closeOk_ = true;
    bool tapClose_ = true;
    bool closeSE_ = true;
    int windowOpacity_ = 200;
    engine::Color3B windowColor_{114, 165, 180};
};
