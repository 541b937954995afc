#pragma once

#include <string>

#include "engine/media/Sprite.h"
#include "engine/media/widgets/Widget.h"

namespace engine {

// A button with normal, pressed and disabled looks. A look that was never loaded falls back
// to the normal one. With zoom on press, the look shown while held grows by the zoom scale.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // Empty names leave that look unloaded.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // The look sprites, to tint or scale them.
    Sprite* getRendererNormal() const { return normal_.get(); }
    Sprite* getRendererClicked() const { return pressed_.get(); }
    Sprite* getRendererDisabled() const { return disabled_.get(); }

    // Off by default: a press only swaps the look.
    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return zoomOnPress_; }
    // Extra scale while pressed: 0.1 shows the look at 110 %.
    void setZoomScale(float scale);
    float getZoomScale() const { return zoomScale_; }

    void setEnabled(bool enabled) override;

protected:
    Button() = default;
    void onPressStateChanged() override;

private:
    enum class Look { Normal, Pressed, Disabled };
    Sprite* loadLook(RefPtr<Sprite>& slot, const std::string& name, TextureResType type);
    void place(Sprite* look);
    void updateContentSize();
    void showLook(Look look);

    RefPtr<Sprite> normal_, pressed_, disabled_;
    bool pressedLoaded_ = false, disabledLoaded_ = false;
    bool zoomOnPress_ = false;
    float zoomScale_ = 0.1f;
    // The scales the looks had before a press zoomed them.
    float normalScale_ = 1.0f, pressedScale_ = 1.0f;
    bool zoomed_ = false;
};

} // namespace engine
