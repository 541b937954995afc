/*
 * Builds lists of sprite frames and steps a sprite through them over an action's normalised time.
 * Animate::create() takes its duration from the animation, then startWithTarget() resets the
 * per-run state, update() picks a frame and stop() puts back the earlier one. Frames are held by
 * reference, so a cloned animation has its own list but shares the frames in it.
 */
#include "engine/media/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"

namespace engine {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

// Frames go in through addSpriteFrame(), so null entries are dropped and do not add to the
// duration.
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames)
        a->addSpriteFrame(f);
    a->delay_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame)
        frames_.emplace_back(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    if (Texture* t = TextureCache::getInstance()->addImage(file))
        addSpriteFrame(SpriteFrame::create(
            t, Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height()))));
}

void Animation::addSpriteFrameWithName(const std::string& frameName) {
    addSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

Animation* Animation::clone() const {
    Animation* a = create();
    a->frames_ = frames_;
    a->delay_ = delay_;
    a->loops_ = loops_;
    a->restore_ = restore_;
    return a;
}

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    a->animation_ = animation;
    // The duration is worked out once here, while update() reads frames and loops live; change the
    // animation before creating the action, or the two disagree.
    a->initWithDuration(animation ? animation->getDuration() : 0.0f);
    a->autorelease();
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No step is -1, so the first update() sets a frame even at step 0.
    shown_ = -1;
    original_ = nullptr;
    if (auto* s = dynamic_cast<Sprite*>(target); s && animation_ && animation_->getRestoreOriginalFrame())
        original_ = s->getSpriteFrame();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_)
        return;
    const auto& frames = animation_->getFrames();
    if (frames.empty())
        return;
    const int n = static_cast<int>(frames.size());
    const int total = n * static_cast<int>(std::max(1u, animation_->getLoops()));
    // With 4 frames and 2 loops there are 8 steps: t = 0.6 gives 4.8, so step 4 and frame 0 of the
    // second loop. At t = 1 the product is 8, and the clamp keeps it on step 7, the last frame.
    const int step = std::clamp(static_cast<int>(std::floor(t * static_cast<float>(total))), 0, total - 1);
    const int index = step % n;
    if (step == shown_)
        return;
    shown_ = step;
    sprite->setSpriteFrame(frames[index].get());
}

void Animate::stop() {
    // original_ is set only when restoring was asked for at the start; target_ is read before the
    // base class stops.
    if (auto* s = dynamic_cast<Sprite*>(target_); s && original_)
        s->setSpriteFrame(original_.get());
    original_ = nullptr;
    ActionInterval::stop();
}

Animate* Animate::clone() const {
    return create(animation_ ? animation_->clone() : nullptr);
}

Animate* Animate::reverse() const {
    Animation* a = animation_ ? animation_->clone() : Animation::create();
    // Borrowed pointers; a still holds the frames until the new animation takes its own
    // references.
    std::vector<SpriteFrame*> frames;
    for (auto it = a->getFrames().rbegin(); it != a->getFrames().rend(); ++it)
        frames.push_back(it->get());
    Animation* r = Animation::createWithSpriteFrames(frames, a->getDelayPerUnit(), a->getLoops());
    r->setRestoreOriginalFrame(a->getRestoreOriginalFrame());
    return create(r);
}

} // namespace engine
