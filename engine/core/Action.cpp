/*
 * Changes nodes over time: moves, scales, turns, fades, tints and blinks, plus composites that
 * chain, overlap or repeat other actions. An action is started on a target and then fed frame
 * times through step, which turns them into a progress up to 1 for update and returns the time it
 * did not need. Sequence and the repeating actions hand that leftover to the next child, so no
 * time is lost at the joints. Stopping clears target_, and composites read a null target_ after
 * calling a child as the sign that they were stopped meanwhile. Factories return autoreleased
 * objects, so a holder must retain what it keeps.
 */
#include "engine/core/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine {

namespace {

// Frame times summed in float land a hair short of the exact duration; treat that as done
// so a 0.1 s step at 30 frames per second takes three frames, not four.
constexpr float kTimeEpsilon = 1e-4f;

template <typename T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// The difference is taken in float so that it can be negative, and the result is rounded rather
// than cut: 255 to 0 at t = 0.5 gives 127.5, stored as 128. Callers keep t at 1 or below, as a
// larger value could leave the byte range.
std::uint8_t lerpByte(std::uint8_t from, std::uint8_t to, float t) {
    return static_cast<std::uint8_t>(std::lround(from + (static_cast<float>(to) - from) * t));
}

// Entries are not checked for null, so lists go through withoutNulls first. An action listed twice
// is retained twice, which releaseAll balances.
void retainAll(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* action : actions) {
        action->retain();
    }
}

void releaseAll(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* action : actions) {
        action->release();
    }
}

std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> result;
    result.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (action != nullptr) {
            result.push_back(action);
        }
    }
    return result;
}

} // namespace

// Both pointers start out equal, but stop clears only target_, so originalTarget_ still names the
// node afterwards.
void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

// A negative duration becomes zero, which step completes on its first call.
bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(duration, 0.0f);
    elapsed_ = 0.0f;
    done_ = false;
    return true;
}

// Resetting the progress here lets one object run many times, which Repeat and RepeatForever rely
// on.
void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0f;
    done_ = false;
}

// Returns the part of dt that lies beyond the end. With a duration of 0.5 and 0.4 elapsed, a dt of
// 0.2 calls update(1) and returns 0.1. Once done, the whole dt comes back untouched.
float ActionInterval::step(float dt) {
    if (done_) {
        return dt;
    }
    elapsed_ += dt;
    if (elapsed_ >= duration_ - kTimeEpsilon) {
        done_ = true;
        update(1.0f);
        return std::max(0.0f, elapsed_ - duration_);
    }
    // A zero duration has already taken the branch above, so this never divides by zero.
    update(elapsed_ / duration_);
    return 0.0f;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

// An instant action uses no time, so the full dt goes back to the caller and the next action in a
// Sequence runs in the same frame.
float ActionInstant::step(float dt) {
    if (!done_) {
        // Marked done before execute, so a callback that leads back into step cannot run the
        // action twice.
        done_ = true;
        execute();
    }
    return dt;
}

// --- MoveBy / MoveTo ---

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->delta_ = delta;
    return autoreleased(action);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ holds the position this action last wrote; update compares the node against it to
    // find moves made by others.
    start_ = previous_ = target->getPosition();
}

// Example with a delta of 10 from 0: at t = 0.5 the node is put at 5. If something else then moves
// it to 8, start_ becomes 3 and t = 0.6 gives 9.
void MoveBy::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    // Moves made by others meanwhile are kept, so two MoveBy on one node add up.
    start_ += target_->getPosition() - previous_;
    previous_ = start_ + delta_ * t;
    target_->setPosition(previous_);
}

// Only the settings are copied, not the progress or the start position, so the copy begins afresh
// on whatever node it is given.
MoveBy* MoveBy::clone() const {
    return MoveBy::create(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
    return MoveBy::create(duration_, -delta_);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->end_ = position;
    return autoreleased(action);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not in create, so a MoveTo inside a Sequence sets off from where the
    // earlier actions left the node.
    start_ = target->getPosition();
}

// Positions are computed from start_ alone, so moves made by others in between are overwritten,
// unlike in MoveBy. The last step writes end_ itself to avoid a rounding remainder.
void MoveTo::update(float t) {
    if (target_ != nullptr) {
        target_->setPosition(t >= 1.0f ? end_ : start_ + (end_ - start_) * t);
    }
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(duration_, end_);
}

// --- ScaleTo / ScaleBy ---

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    return autoreleased(action);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    if (t >= 1.0f) {
        target_->setScale(endX_, endY_);
    } else {
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
    }
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(duration_, endX_, endY_);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration);
    action->byX_ = scaleX;
    action->byY_ = scaleY;
    return autoreleased(action);
}

// The base call must come first because it fills startX_ and startY_. A factor of 2 on a scale of
// 1.5 ends at 3, and ScaleTo::update does the rest. Under Repeat the factor applies anew each
// round: 1, 2, 4.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(duration_, byX_, byY_);
}

// The opposite of a factor is its inverse, so 4 becomes 0.25. Zero has no inverse and stays zero,
// which avoids an infinite scale.
ScaleBy* ScaleBy::reverse() const {
    return ScaleBy::create(duration_, byX_ != 0.0f ? 1.0f / byX_ : 0.0f, byY_ != 0.0f ? 1.0f / byY_ : 0.0f);
}

// --- RotateTo / RotateBy ---

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->end_ = degrees;
    return autoreleased(action);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Picks the shorter way round. From 350 to 10 the difference is -340, which becomes +20; a
    // difference of exactly 180 keeps its sign.
    diff_ = std::fmod(end_ - start_, 360.0f);
    if (diff_ > 180.0f) {
        diff_ -= 360.0f;
    } else if (diff_ < -180.0f) {
        diff_ += 360.0f;
    }
}

// Turning from 350 to 10 passes through values up to 370, and the last step then writes 10, so the
// node ends with the requested number.
void RotateTo::update(float t) {
    if (target_ != nullptr) {
        target_->setRotation(t >= 1.0f ? end_ : start_ + diff_ * t);
    }
}

RotateTo* RotateTo::clone() const {
    return RotateTo::create(duration_, end_);
}

// The angle is not shortened as in RotateTo: 720 makes two full turns.
RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->delta_ = degrees;
    return autoreleased(action);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_ != nullptr) {
        target_->setRotation(start_ + delta_ * t);
    }
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(duration_, delta_);
}

RotateBy* RotateBy::reverse() const {
    return RotateBy::create(duration_, -delta_);
}

// --- fades and tint ---

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration);
    action->end_ = opacity;
    return autoreleased(action);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_ != nullptr) {
        // The start opacity was read from the node, so FadeIn and FadeOut also run from the
        // current value and not from a fixed 0 or 255.
        target_->setOpacity(lerpByte(start_, end_, std::min(t, 1.0f)));
    }
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(duration_, end_);
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    action->end_ = 255;
    return autoreleased(action);
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(duration_);
}

// Reversing leads to opacity 0, not to the opacity the node had before the fade in.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->end_ = 0;
    return autoreleased(action);
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(duration_);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->end_ = color;
    return autoreleased(action);
}

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return create(duration, Color3B(r, g, b));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_ != nullptr) {
        // Clamped once for the three channels, since lerpByte does not limit its result.
        t = std::min(t, 1.0f);
        target_->setColor(Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                                  lerpByte(start_.b, end_.b, t)));
    }
}

TintTo* TintTo::clone() const {
    return TintTo::create(duration_, end_);
}

// --- Blink / DelayTime ---

Blink* Blink::create(float duration, int times) {
    auto* action = new Blink();
    action->initWithDuration(duration);
    // At least one blink, because update divides by times_.
    action->times_ = std::max(times, 1);
    return autoreleased(action);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Remembered so that both the normal end and an early stop can restore it.
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    const float slice = 1.0f / static_cast<float>(times_);
    const float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2.0f);
}

// Without this a blink stopped in its hidden half would leave the node invisible. It has to happen
// before the base stop, which clears target_.
void Blink::stop() {
    if (target_ != nullptr) {
        target_->setVisible(originalVisible_);
    }
    ActionInterval::stop();
}

Blink* Blink::clone() const {
    return Blink::create(duration_, times_);
}

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    return autoreleased(action);
}

DelayTime* DelayTime::clone() const {
    return DelayTime::create(duration_);
}

DelayTime* DelayTime::reverse() const {
    return clone();
}

// --- Sequence ---

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    sequence->actions_ = withoutNulls(actions);
    // The children come autoreleased, so the sequence takes its own reference to each and gives it
    // back in the destructor.
    retainAll(sequence->actions_);
    float total = 0.0f;
    for (const FiniteTimeAction* action : sequence->actions_) {
        total += action->getDuration();
    }
    sequence->initWithDuration(total);
    return autoreleased(sequence);
}

Sequence::~Sequence() {
    releaseAll(actions_);
}

// No child is started here. Each one starts in step when its turn comes, so it reads its start
// values after the previous child has finished.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Passes dt through as many children as it covers. With two delays of 0.1 and a dt of 0.15, the
// first returns 0.05 and the second spends it. The children decide when the sequence is done, not
// elapsed_; an empty sequence finishes at once and returns the whole dt.
float Sequence::step(float dt) {
    if (done_) {
        return dt;
    }
    elapsed_ += dt;
    float remaining = dt;
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        if (!currentStarted_) {
            // Set before the child starts, so that a stop arriving during the start also reaches
            // this child.
            currentStarted_ = true;
            action->startWithTarget(target_);
        }
        remaining = action->step(remaining);
        // A step may stop this sequence (its node removed, stopAllActions from a callback).
        if (target_ == nullptr) {
            return 0.0f;
        }
        if (!action->isDone()) {
            return 0.0f;
        }
        action->stop();
        ++current_;
        currentStarted_ = false;
    }
    done_ = true;
    return remaining;
}

void Sequence::stop() {
    // Only the current child can be running: earlier ones were stopped in step and later ones have
    // not begun. The flag is cleared before the child's stop so a nested call does not stop it
    // again.
    if (currentStarted_ && current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        currentStarted_ = false;
        action->stop();
    }
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions_.size());
    for (const FiniteTimeAction* action : actions_) {
        copies.push_back(action->clone());
    }
    return Sequence::create(copies);
}

// Reverses each child as well as their order: A, B becomes reversed B, reversed A. One child
// without a reverse makes the whole result null; the copies made so far are autoreleased and need
// no cleanup here.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(actions_.size());
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* action = (*it)->reverse();
        if (action == nullptr) {
            return nullptr;
        }
        reversed.push_back(action);
    }
    return Sequence::create(reversed);
}

// --- Spawn ---

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    spawn->actions_ = withoutNulls(actions);
    retainAll(spawn->actions_);
    // The longest child sets the length: members of 0.2 and 0.5 give 0.5.
    float longest = 0.0f;
    for (const FiniteTimeAction* action : spawn->actions_) {
        longest = std::max(longest, action->getDuration());
    }
    spawn->initWithDuration(longest);
    return autoreleased(spawn);
}

Spawn::~Spawn() {
    releaseAll(actions_);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (FiniteTimeAction* action : actions_) {
        action->startWithTarget(target);
        // Starting a member may stop this spawn; the remaining members must then not be started on
        // the old target.
        if (target_ == nullptr) {
            return;
        }
    }
}

// Gives the same dt to every unfinished member, and their leftovers are dropped. The return value
// comes from the spawn's own clock: a length of 0.5 reached at 0.6 returns 0.1.
float Spawn::step(float dt) {
    if (done_) {
        return dt;
    }
    elapsed_ += dt;
    const bool finished = elapsed_ >= duration_ - kTimeEpsilon;
    for (FiniteTimeAction* action : actions_) {
        if (action->isDone()) {
            continue;
        }
        // On the last frame every member finishes, whatever its own rounding says.
        action->step(finished ? std::max(dt, action->getDuration()) : dt);
        if (target_ == nullptr) {
            return 0.0f;
        }
        // A short member is stopped as soon as it is done, while longer ones go on; the isDone
        // test above skips it in later frames.
        if (action->isDone()) {
            action->stop();
        }
    }
    if (!finished) {
        return 0.0f;
    }
    done_ = true;
    return std::max(0.0f, elapsed_ - duration_);
}

void Spawn::stop() {
    for (FiniteTimeAction* action : actions_) {
        // A null target means the member was never started, as after an early return from
        // startWithTarget, or is already stopped.
        if (!action->isDone() && action->getTarget() != nullptr) {
            action->stop();
        }
    }
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions_.size());
    for (const FiniteTimeAction* action : actions_) {
        copies.push_back(action->clone());
    }
    return Spawn::create(copies);
}

// Members run side by side, so their order is kept. As in Sequence, one member without a reverse
// makes the result null.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(actions_.size());
    for (const FiniteTimeAction* action : actions_) {
        FiniteTimeAction* r = action->reverse();
        if (r == nullptr) {
            return nullptr;
        }
        reversed.push_back(r);
    }
    return Spawn::create(reversed);
}

// --- Repeat / RepeatForever ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (action == nullptr) {
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->inner_ = action;
    action->retain();
    repeat->times_ = times;
    // A body of 0.5 repeated 3 times lasts 1.5.
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    return autoreleased(repeat);
}

Repeat::~Repeat() {
    inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    // With zero repeats the body is never started, and step finishes at once without touching it.
    if (times_ > 0) {
        inner_->startWithTarget(target);
    }
}

// Time left over from one round flows into the next: a body of 0.1 and a dt of 0.25 complete two
// rounds and put 0.05 into the third. An instant body returns its dt unused, so its rounds all run
// within one step.
float Repeat::step(float dt) {
    if (done_) {
        return dt;
    }
    if (times_ == 0) {
        done_ = true;
        return dt;
    }
    elapsed_ += dt;
    float remaining = dt;
    for (;;) {
        remaining = inner_->step(remaining);
        if (target_ == nullptr) {
            return 0.0f;
        }
        if (!inner_->isDone()) {
            return 0.0f;
        }
        inner_->stop();
        // Counted before the restart, so the body is not started again after its last round.
        if (++completed_ >= times_) {
            done_ = true;
            return remaining;
        }
        inner_->startWithTarget(target_);
        if (target_ == nullptr) {
            return 0.0f;
        }
    }
}

void Repeat::stop() {
    // The body has already been stopped when the repeat is done, and was never started when times_
    // is zero.
    if (!done_ && times_ > 0 && inner_->getTarget() != nullptr) {
        inner_->stop();
    }
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    return Repeat::create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    // Each round runs the reversed body, so the count stays the same. A body without a reverse
    // gives null.
    FiniteTimeAction* reversed = inner_->reverse();
    return reversed != nullptr ? Repeat::create(reversed, times_) : nullptr;
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (action == nullptr) {
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->inner_ = action;
    action->retain();
    return autoreleased(repeat);
}

RepeatForever::~RepeatForever() {
    inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

float RepeatForever::step(float dt) {
    float remaining = dt;
    for (;;) {
        remaining = inner_->step(remaining);
        if (target_ == nullptr || !inner_->isDone()) {
            return 0.0f;
        }
        inner_->stop();
        // Restarted before the exit test, so the body is already running when the next frame steps
        // it.
        inner_->startWithTarget(target_);
        // An instant body runs once a frame instead of spinning.
        if (target_ == nullptr || remaining <= 0.0f || inner_->getDuration() <= kTimeEpsilon) {
            return 0.0f;
        }
    }
}

void RepeatForever::stop() {
    if (inner_->getTarget() != nullptr) {
        inner_->stop();
    }
    Action::stop();
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* reversed = inner_->reverse();
    return reversed != nullptr ? RepeatForever::create(reversed) : nullptr;
}

// --- instant actions ---

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->function_ = std::move(function);
    return autoreleased(action);
}

void CallFunc::execute() {
    // An empty function is allowed and makes the action do nothing.
    if (function_) {
        function_();
    }
}

CallFunc* CallFunc::clone() const {
    // Copying the std::function copies its captures too: values held by the lambda are duplicated,
    // while captured pointers and references still lead to the same objects.
    return CallFunc::create(function_);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN();
    action->function_ = std::move(function);
    return autoreleased(action);
}

void CallFuncN::execute() {
    if (function_) {
        function_(target_);
    }
}

CallFuncN* CallFuncN::clone() const {
    return CallFuncN::create(function_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->cleanup_ = cleanup;
    return autoreleased(action);
}

void RemoveSelf::execute() {
    if (target_ != nullptr) {
        // Removal may stop the composite that is running this action, in which case the actions
        // placed after it in a Sequence do not run.
        target_->removeFromParentAndCleanup(cleanup_);
    }
}

RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(cleanup_);
}

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->position_ = position;
    return autoreleased(action);
}

void Place::execute() {
    if (target_ != nullptr) {
        target_->setPosition(position_);
    }
}

Place* Place::clone() const {
    return Place::create(position_);
}

Show* Show::create() {
    return autoreleased(new Show());
}

void Show::execute() {
    if (target_ != nullptr) {
        target_->setVisible(true);
    }
}

Show* Show::clone() const {
    return Show::create();
}

// Show and Hide are each other's reverse whatever the node's visibility was before, since neither
// remembers it.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}

void Hide::execute() {
    if (target_ != nullptr) {
        target_->setVisible(false);
    }
}

Hide* Hide::clone() const {
    return Hide::create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

} // namespace engine
