#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"
#include "engine/core/View.h"

namespace engine {

class Canvas;
class Scene;

// Runs the frames. Engine thread only, except post().
class Director {
public:
    static Director* getInstance();
    // Tears the current director down (scene exited, pool drained) and starts a fresh one.
    static void resetInstance();
    // The current director without creating one (null before the first getInstance).
    static Director* peekInstance();

    // --- scenes ---
    // Enters the scene at once when none is running; otherwise as replaceScene.
    void runWithScene(Scene* scene);
    // The swap happens at the next frame's safe point; the last request of a frame wins.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getNextScene() const { return next_.get(); }

    // --- frame loop ---
    void setAnimationInterval(float seconds) { interval_ = seconds; }
    float getAnimationInterval() const { return interval_; }
    void startAnimation() { animating_ = true; }
    // While stopped, step only runs posted functions.
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    // Scheduler and actions stand still; drawing goes on.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // The running scene exits at the next step; after it, isEnded() is true.
    void end() { endRequested_ = true; }
    bool isEnded() const { return ended_; }

    // One frame: posted functions, scheduler, actions, pending scene swap, release pool,
    // then drawing when a canvas is attached.
    void step(float dt);
    // Draws the running scene as a frame does, without advancing time (screenshots).
    void draw();
    unsigned long long getTotalFrames() const { return frames_; }
    // Sum of the dt of every animated frame.
    double getTotalTime() const { return totalTime_; }

    // Runs fn on the engine thread at the start of the next step. Safe from any thread.
    void post(std::function<void()> fn);

    // --- view and resolution ---
    // Retains the view. Until one is set (getView() null), sizes come from a 600 x 1024
    // headless stand-in, so tests need no view.
    void setView(View* view);
    View* getView() const { return view_.get(); }
    void setDesignResolutionSize(float width, float height);
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getFrameSize() const;

    // Null detaches; without a canvas (nor one from the view) nothing is drawn.
    void setCanvas(Canvas* canvas) { canvas_ = canvas; }
    Canvas* getCanvas() const;

    // --- input, dispatched at once ---
    void injectTouchBegan(int id, const Vec2& designLocation);
    void injectTouchMoved(int id, const Vec2& designLocation);
    void injectTouchEnded(int id, const Vec2& designLocation);
    void injectTouchCancelled(int id, const Vec2& designLocation);
    // Screen pixels (top-left origin), mapped through the show-all viewport.
    void injectScreenTouchBegan(int id, const Vec2& screen);
    void injectScreenTouchMoved(int id, const Vec2& screen);
    void injectScreenTouchEnded(int id, const Vec2& screen);
    void injectKeyPressed(KeyCode key);
    void injectKeyReleased(KeyCode key);
    // A tap: began and ended at one place.
    void injectTap(const Vec2& designLocation, int id = 0);
    // The platform's background / foreground notices, forwarded to the application's
    // callbacks (nothing without an application).
    void injectEnterBackground();
    void injectEnterForeground();

    // --- subsystems ---
    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actions_; }
    EventDispatcher* getEventDispatcher() { return &dispatcher_; }

    ~Director();

private:
    Director();
    void runPosted();
    void exitRunningScene();
    void swapScene();
    void endNow();
    void dispatchTouch(EventTouch::EventCode code, int id, const Vec2& location);
    View& view() const { return view_ ? *view_ : *fallbackView_; }

    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher dispatcher_;

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    RefPtr<View> view_;
    RefPtr<View> fallbackView_;
    Canvas* canvas_ = nullptr;
    std::vector<std::pair<int, RefPtr<Touch>>> touches_;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;

    float interval_ = 1.0f / 30.0f;
    bool animating_ = true;
    bool paused_ = false;
    bool endRequested_ = false;
    bool ended_ = false;
    unsigned long long frames_ = 0;
    double totalTime_ = 0.0;
};

} // namespace engine
