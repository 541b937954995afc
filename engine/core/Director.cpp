/*
 * Runs one frame at a time and keeps the scene that is on stage. A step runs posted functions,
 * handles a requested end, advances timers and then actions, swaps in a waiting scene, drains the
 * release pool and draws. Because swapping and draining come after the callbacks, game code can
 * replace scenes and remove nodes while they are still in use. Touches and keys enter through the
 * inject methods and go straight to the dispatcher, with one Touch object kept per id until it
 * ends or is cancelled.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Canvas.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

Director* g_director = nullptr;

// Fills the frame outside the design area with black, as the show-all policy leaves it.
void drawLetterbox(Canvas& canvas, const Size& frame, const Rect& design) {
    // Left, right, bottom, top. For an 800x600 frame with the design area at x 100 to 700, the
    // first two are 100 wide and the others have no height.
    const Rect strips[] = {
        {0.0f, 0.0f, design.getMinX(), frame.height},
        {design.getMaxX(), 0.0f, frame.width - design.getMaxX(), frame.height},
        {0.0f, 0.0f, frame.width, design.getMinY()},
        {0.0f, design.getMaxY(), frame.width, frame.height - design.getMaxY()},
    };
    const Color4B black{0, 0, 0, 255};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    for (const Rect& r : strips) {
        // Also drops strips whose size is zero or slightly negative from rounding.
        if (r.size.width < 0.5f || r.size.height < 0.5f) {
            continue;
        }
        const Vertex quad[] = {
            {{r.getMinX(), r.getMinY()}, black, {0.0f, 0.0f}},
            {{r.getMaxX(), r.getMinY()}, black, {1.0f, 0.0f}},
            {{r.getMaxX(), r.getMaxY()}, black, {1.0f, 1.0f}},
            {{r.getMinX(), r.getMaxY()}, black, {0.0f, 1.0f}},
        };
        canvas.drawTriangles(nullptr, quad, 4, indices, 6, BlendMode::Alpha);
    }
}

} // namespace

Director* Director::getInstance() {
    if (g_director == nullptr) {
        g_director = new Director();
    }
    return g_director;
}

// Never creates a director, so destructors that run after the reset get null instead of bringing
// up a new one.
Director* Director::peekInstance() {
    return g_director;
}

void Director::resetInstance() {
    if (g_director == nullptr) {
        return;
    }
    // Torn down while still current: destructors of nodes reach it through peekInstance.
    // The tree dies before the listeners, so a destructor may still remove its own.
    g_director->endNow();
    g_director->scheduler_.unscheduleAll();
    g_director->actions_.removeAllActions();
    g_director->touches_.clear();
    // Cleared again, because exit hooks run by endNow may have asked for another scene.
    g_director->next_ = nullptr;
    ReleasePool::getInstance()->drain();
    g_director->dispatcher_.removeAllEventListeners();
    g_director->view_ = nullptr;
    g_director->fallbackView_ = nullptr;
    ReleasePool::getInstance()->drain();
    delete g_director;
    g_director = nullptr;
    // Frees what the director's own destruction put into the pool.
    ReleasePool::getInstance()->drain();
}

Director::Director() {
    // Stands in until setView is called, so sizes can be read and a design resolution set without
    // a window.
    fallbackView_ = HeadlessView::create("headless", 600.0f, 1024.0f);
}

Director::~Director() = default;

void Director::runWithScene(Scene* scene) {
    if (scene == nullptr) {
        return;
    }
    // With a scene on stage or waiting, this becomes a replacement and takes effect in step, not
    // in the middle of the caller's work.
    if (running_ || next_) {
        replaceScene(scene);
        return;
    }
    // Clearing both flags lets a director that has ended run again.
    ended_ = false;
    endRequested_ = false;
    running_ = scene;
    dispatcher_.setSceneRoot(scene);
    scene->onEnter();
    // onEnter is game code; the second hook is sent only if the scene is still the running one.
    if (running_.get() == scene) {
        scene->onEnterTransitionDidFinish();
    }
}

void Director::replaceScene(Scene* scene) {
    if (scene != nullptr) {
        // The last request before the swap wins; a scene asked for earlier is dropped without
        // entering.
        next_ = scene;
    }
}

// The running scene leaves the stage: exit hooks, then its actions and schedules stop.
void Director::exitRunningScene() {
    if (!running_) {
        return;
    }
    // A local reference keeps the scene alive through all three calls, even if a hook changes
    // running_.
    RefPtr<Scene> outgoing = running_;
    outgoing->onExitTransitionDidStart();
    outgoing->onExit();
    outgoing->cleanup();
}

void Director::swapScene() {
    if (!next_) {
        return;
    }
    RefPtr<Scene> incoming = next_;
    // Cleared before any hook runs, so a replaceScene call made inside one is kept for the next
    // step.
    next_ = nullptr;
    exitRunningScene();
    running_ = incoming;
    dispatcher_.setSceneRoot(incoming.get());
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::endNow() {
    endRequested_ = false;
    // A scene still waiting is dropped and never entered.
    next_ = nullptr;
    exitRunningScene();
    running_ = nullptr;
    dispatcher_.setSceneRoot(nullptr);
    ended_ = true;
    if (view_) {
        view_->close();
    }
}

void Director::post(std::function<void()> fn) {
    if (!fn) {
        return;
    }
    // The lock lets other threads hand work to the thread that calls step.
    std::lock_guard<std::mutex> lock(postMutex_);
    posted_.push_back(std::move(fn));
}

void Director::runPosted() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        // Taken out under the lock but run without it, so a function may post again without
        // deadlock; the new one waits for the next step.
        batch.swap(posted_);
    }
    for (auto& fn : batch) {
        fn();
    }
}

void Director::step(float dt) {
    // Comes before the checks below, so posted work runs even while the director is paused or
    // ended.
    runPosted();
    if (endRequested_) {
        endNow();
        ReleasePool::getInstance()->drain();
        return;
    }
    if (ended_ || !animating_) {
        // Drained on idle steps too, or released objects would pile up.
        ReleasePool::getInstance()->drain();
        return;
    }
    dt = std::max(dt, 0.0f);
    // Pausing holds back only time, timers and actions; scenes still swap and the frame is still
    // drawn.
    if (!paused_) {
        totalTime_ += dt;
        // Timers go first, so an action added by a timer callback is already stepped in this same
        // frame.
        scheduler_.update(dt);
        actions_.update(dt);
    }
    // The one safe point of the frame: scenes swap, released objects die.
    swapScene();
    ReleasePool::getInstance()->drain();
    draw();
    ++frames_;
}

void Director::draw() {
    Canvas* canvas = getCanvas();
    if (canvas == nullptr || !running_) {
        return;
    }
    canvas->beginFrame();
    // Show-all leaves the strips beside the design area empty, whatever the scene draws.
    canvas->pushClipRect(view().getViewportRect());
    running_->visit(*canvas, view().getDesignToFrameTransform(), 255, Color3B::WHITE);
    canvas->popClipRect();
    // Not every renderer clips triangles, so the strips are also painted over.
    drawLetterbox(*canvas, view().getFrameSize(), view().getViewportRect());
    canvas->endFrame();
}

Canvas* Director::getCanvas() const {
    // A canvas set on the director takes precedence over the one of the view.
    if (canvas_ != nullptr) {
        return canvas_;
    }
    return view_ ? view_->getCanvas() : nullptr;
}

void Director::setView(View* view) {
    if (view == nullptr) {
        return;
    }
    // A design resolution set before the view existed carries over.
    if (!view_) {
        // Only the first view takes this over; a later replacement keeps its own design
        // resolution.
        const Size design = fallbackView_->getDesignResolutionSize();
        if (view->getDesignResolutionSize() != design) {
            view->setDesignResolutionSize(design.width, design.height);
        }
    }
    view_ = view;
}

void Director::setDesignResolutionSize(float width, float height) {
    view().setDesignResolutionSize(width, height, ResolutionPolicy::ShowAll);
}

Size Director::getWinSize() const {
    return view().getDesignResolutionSize();
}

Size Director::getVisibleSize() const {
    return view().getVisibleSize();
}

Vec2 Director::getVisibleOrigin() const {
    return view().getVisibleOrigin();
}

Size Director::getFrameSize() const {
    return view().getFrameSize();
}

void Director::dispatchTouch(EventTouch::EventCode code, int id, const Vec2& location) {
    if (ended_) {
        return;
    }
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [id](const auto& entry) { return entry.first == id; });
    RefPtr<Touch> touch;
    if (code == EventTouch::EventCode::Began) {
        touch = Touch::create(id, location);
        // A second began for an id takes over its entry, so each id has at most one.
        if (it != touches_.end()) {
            it->second = touch;
        } else {
            touches_.emplace_back(id, touch);
        }
    } else {
        if (it == touches_.end()) {
            return; // never began (or began before a reset)
        }
        touch = it->second;
        touch->moveTo(location);
        // Erased before dispatch, so a listener can begin a new touch with the same id; the local
        // reference keeps this one alive.
        if (code != EventTouch::EventCode::Moved) {
            touches_.erase(it);
        }
    }
    dispatcher_.dispatchTouch(code, touch.get());
}

void Director::injectTouchBegan(int id, const Vec2& designLocation) {
    dispatchTouch(EventTouch::EventCode::Began, id, designLocation);
}

void Director::injectTouchMoved(int id, const Vec2& designLocation) {
    dispatchTouch(EventTouch::EventCode::Moved, id, designLocation);
}

void Director::injectTouchEnded(int id, const Vec2& designLocation) {
    dispatchTouch(EventTouch::EventCode::Ended, id, designLocation);
}

void Director::injectTouchCancelled(int id, const Vec2& designLocation) {
    dispatchTouch(EventTouch::EventCode::Cancelled, id, designLocation);
}

// The screen variants only convert the position, then take the same path as design touches.
void Director::injectScreenTouchBegan(int id, const Vec2& screen) {
    injectTouchBegan(id, view().convertScreenToDesign(screen));
}

void Director::injectScreenTouchMoved(int id, const Vec2& screen) {
    injectTouchMoved(id, view().convertScreenToDesign(screen));
}

void Director::injectScreenTouchEnded(int id, const Vec2& screen) {
    injectTouchEnded(id, view().convertScreenToDesign(screen));
}

void Director::injectKeyPressed(KeyCode key) {
    if (!ended_) {
        dispatcher_.dispatchKey(key, true);
    }
}

void Director::injectKeyReleased(KeyCode key) {
    if (!ended_) {
        dispatcher_.dispatchKey(key, false);
    }
}

// Press and release are dispatched with no frame between them, so no timer or action advances in
// the meantime.
void Director::injectTap(const Vec2& designLocation, int id) {
    injectTouchBegan(id, designLocation);
    injectTouchEnded(id, designLocation);
}

// Goes through the application so that its background flag stays right; without an application
// nothing happens.
void Director::injectEnterBackground() {
    if (Application* app = Application::getInstance()) {
        app->enterBackground();
    }
}

void Director::injectEnterForeground() {
    if (Application* app = Application::getInstance()) {
        app->enterForeground();
    }
}

} // namespace engine
