/*
 * Declares what can be run on a node: changes spread over time, changes that happen at once, and
 * containers that combine them. The action manager starts an action once, steps it with the frame
 * time until isDone holds and then stops it; containers have to make the same calls on the actions
 * inside them. Simple interval actions supply only update with a fraction, while containers
 * override step, because a child typed as FiniteTimeAction offers no update and can be driven only
 * with seconds. The fraction of dt that step hands back lets a sequence stay exact across the
 * border between two children.
 */
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager starts it with
// startWithTarget, advances it with step and calls stop when it is done or removed.
class Action : public Ref {
public:
    // Untagged actions all carry this value, so searching for or removing by -1 matches them.
    static constexpr int INVALID_TAG = -1;

    // Overrides narrow the return type, so a caller holding a concrete action gets that type back
    // without a cast.
    virtual Action* clone() const = 0;
    // Null where an action has no reverse.
    virtual Action* reverse() const { return nullptr; }

    // The manager has already listed the action when it calls this, so code run from here can find
    // or remove it.
    virtual void startWithTarget(Node* target);
    // Advances by dt and returns the part of dt not needed to finish (0 while running).
    virtual float step(float dt) = 0;
    // The manager asks only after a step, so an action already done at its start still gets one
    // step before it is finished.
    virtual bool isDone() const = 0;
    // Also called when an action is removed halfway, so an override cannot count on a last update
    // having taken place.
    virtual void stop();

    Node* getTarget() const { return target_; }
    // The node this action was run on; stays set after stop.
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    // The manager gives up its reference to the node after stop; read this later only if something
    // else keeps the node alive.
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a known duration: the only kind a sequence or spawn can hold.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // Not virtual and only stores the number, so calling it on a container leaves the durations of
    // its children as they are.
    void setDuration(float duration) { duration_ = duration; }
    FiniteTimeAction* clone() const override = 0;
    // MoveTo, ScaleTo, RotateTo, FadeTo, TintTo and Place keep a null result, so check it before
    // adding a reversed action anywhere.
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0.0f;
};

// Runs over a duration; subclasses implement update(t) with t going from 0 to 1.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    // t in 0..1 (1 exactly on the last step).
    virtual void update(float /*t*/) {}
    float getElapsed() const { return elapsed_; }

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    // State of one run, like done_: an object that is started a second time has to begin from zero
    // again.
    float elapsed_ = 0.0f;
    bool done_ = false;
};

// Happens at once; in a sequence it takes no time.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    // Takes no node; implementations reach it through target_, so startWithTarget has to come
    // first.
    virtual void execute() = 0;

    ActionInstant* clone() const override = 0;

protected:
    bool done_ = false;
};

// --- interval actions ---

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    // A relative move can be undone without knowing the node, by negating the offset: (30, -10) is
    // undone by (-30, 10).
    MoveBy* reverse() const override;

protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

private:
    Vec2 end_;
    // Known only once a node is given, since create takes none; the same action covers a different
    // path on each node.
    Vec2 start_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float endX_ = 1.0f, endY_ = 1.0f;
    float startX_ = 1.0f, startY_ = 1.0f;
};

// Uses the update of ScaleTo unchanged, so startWithTarget has to turn the factors into end
// scales: a node at scale 2 with factor 1.5 ends at 3.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;

private:
    float byX_ = 1.0f, byY_ = 1.0f;
};

// Turns the short way round to the given angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    float end_ = 0.0f;
    float start_ = 0.0f;
    // Signed turn from start_ to end_. From 350 to 10 degrees the short way is +20, not -340.
    float diff_ = 0.0f;
};

// Takes an amount instead of a goal, so more than half a turn can be asked for, which RotateTo
// cannot express.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    float delta_ = 0.0f;
    float start_ = 0.0f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    std::uint8_t end_ = 255;
    std::uint8_t start_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    // A covariant return type must be a complete class, and FadeOut is defined only further down,
    // so the shared base is used.
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    Color3B end_;
    Color3B start_;
};

// Toggles visibility `times` times over the duration, then restores the original.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // A blink removed halfway may have left the node hidden, and no last update follows to put the
    // visibility back.
    void stop() override;
    Blink* clone() const override;
    Blink* reverse() const override { return clone(); }

private:
    int times_ = 1;
    bool originalVisible_ = true;
};

// Keeps the empty update, so the node is left alone; its use is the time it takes up in a
// sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// Runs its actions one after the other. Time a finished step did not use goes to the next.
class Sequence : public ActionInterval {
public:
    // The cast rejects a RepeatForever at compile time, accepts a nullptr literal, and downcasts a
    // plain Action pointer without any run-time check.
    template <typename... Actions> static Sequence* create(Actions... actions) {
        // A vector argument prefers the non-template overload, so this does not call itself.
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    // Null entries are skipped.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions) {
        return create(actions);
    }

    void startWithTarget(Node* target) override;
    float step(float dt) override;
    // The manager knows only the outermost action, so stopping a child that is under way falls to
    // the container.
    void stop() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;

protected:
    ~Sequence() override;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::size_t current_ = 0;
    // Tells whether the child at current_ has been started. Children must start on their turn, not
    // together: a MoveTo in second place begins from where the first one left the node.
    bool currentStarted_ = false;
};

// Runs its actions together; done when the longest one is.
class Spawn : public ActionInterval {
public:
    template <typename... Actions> static Spawn* create(Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions) { return create(actions); }

    void startWithTarget(Node* target) override;
    // With children of 1 and 3 seconds the spawn lasts 3, and the shorter child is already done
    // for the last 2.
    float step(float dt) override;
    void stop() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

protected:
    ~Spawn() override;

private:
    std::vector<FiniteTimeAction*> actions_;
};

// The fixed count makes it finite, so unlike RepeatForever it can itself sit in a sequence or
// spawn.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

protected:
    ~Repeat() override;

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1;
    unsigned completed_ = 0;
};

// Never done; stop it by tag or with stopAllActions.
class RepeatForever : public Action {
public:
    // Having no duration, the class derives from Action directly; it can wrap a sequence but
    // cannot be put inside one.
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

protected:
    ~RepeatForever() override;

private:
    FiniteTimeAction* inner_ = nullptr;
};

// --- instant actions ---

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void execute() override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }

private:
    // Raw pointers captured by the function are not retained, so what they point to must live
    // until the action has run or been removed.
    std::function<void()> function_;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    void execute() override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }

private:
    std::function<void(Node*)> function_;
};

// Removes the target from its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    // Removing the target can end this very action while execute is on the stack; the manager's
    // deferred release keeps both objects alive meanwhile.
    void execute() override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override { return clone(); }

private:
    bool cleanup_ = true;
};

// Stores only the new position, not the old one, so there is nothing to build a reverse from.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void execute() override;
    Place* clone() const override;

private:
    Vec2 position_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void execute() override;
    Show* clone() const override;
    // Hide is not yet a complete class here, so the result is typed as the common base.
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void execute() override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

} // namespace engine
