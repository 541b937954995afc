#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Canvas;

// The whole design area stays visible, scaled uniformly; the rest of the frame stays empty.
enum class ResolutionPolicy { ShowAll };

// Where frames go: a window, or nothing at all. Frame size is in pixels; screen
// coordinates are pixels from the top-left (y down), as window systems report them.
class View : public Ref {
public:
    const std::string& getViewName() const { return name_; }
    void setViewName(const std::string& name) { name_ = name; }
    virtual bool isHeadless() const = 0;

    virtual void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height,
                                 ResolutionPolicy policy = ResolutionPolicy::ShowAll);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    // With show-all the whole design area is visible: origin (0, 0), size = design size.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels per design unit, the same on both axes.
    float getScale() const { return scale_; }
    // The frame rectangle that shows the design area, in pixels from the bottom-left.
    Rect getViewportRect() const;
    // Design coordinates to frame pixels (bottom-left origin, y up).
    AffineTransform getDesignToFrameTransform() const;
    Vec2 convertScreenToDesign(const Vec2& screen) const;

    // Drawing target of this view, or null (headless).
    virtual Canvas* getCanvas() { return nullptr; }
    // Window plumbing for the frame loop; no-ops without a window.
    virtual void pollEvents() {}
    virtual void present() {}
    virtual bool windowShouldClose() const { return false; }
    virtual void close() {}

protected:
    View() = default;
    ~View() override = default;

private:
    void updateScale();

    std::string name_;
    Size frameSize_{600.0f, 1024.0f};
    Size designSize_{600.0f, 1024.0f};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    float scale_ = 1.0f;
};

// A view with a frame size and no window: tests, benchmarks, headless runs.
class HeadlessView : public View {
public:
    static HeadlessView* create(const std::string& name, float frameWidth, float frameHeight);
    bool isHeadless() const override { return true; }
    void close() override { closed_ = true; }
    bool windowShouldClose() const override { return closed_; }

private:
    HeadlessView() = default;
    bool closed_ = false;
};

} // namespace engine
