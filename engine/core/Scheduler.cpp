/*
 * Drives per-frame updates and keyed timers from one update(dt) call. Removal marks entries first,
 * and timers added while callbacks run wait in a second list, so the running loops keep valid
 * positions; compact() then erases and merges once no update is in progress. Owners are plain
 * pointers and must be unscheduled before they die, as Node's destructor does.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

namespace {

// A timer may fire this much early, so summed frame times that fall a hair short of the due time
// do not cost an extra frame.
constexpr float kTimeEpsilon = 1e-4f;

} // namespace

void Scheduler::scheduleUpdate(Node* target) {
    for (const Update& u : updates_) {
        if (u.target == target && !u.removed) {
            return;
        }
    }
    updates_.push_back(Update{target});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (Update& u : updates_) {
        if (u.target == target) {
            u.removed = true;
        }
    }
    compact();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [target](const Update& u) { return u.target == target && !u.removed; });
}

void Scheduler::schedule(Callback callback, const void* owner, float interval, unsigned repeat, float delay,
                         const std::string& key, bool ownerIsNode) {
    // Owner and key together name a timer, so a live one under the same pair is replaced, not
    // doubled.
    unschedule(key, owner);
    Timer timer;
    timer.callback = std::move(callback);
    timer.owner = owner;
    timer.key = key;
    timer.interval = std::max(interval, 0.0f);
    timer.delay = std::max(delay, 0.0f);
    timer.repeat = repeat;
    timer.ownerIsNode = ownerIsNode;
    // Timers live in a vector; while callbacks run, new ones wait so none moves under them.
    (updating_ > 0 ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::scheduleOnce(Callback callback, const void* owner, float delay, const std::string& key,
                             bool ownerIsNode) {
    schedule(std::move(callback), owner, 0.0f, 0, delay, key, ownerIsNode);
}

void Scheduler::unschedule(const std::string& key, const void* owner) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (!t.removed && t.owner == owner && t.key == key) {
                t.removed = true;
            }
        }
    }
    compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* owner) const {
    for (const auto* list : {&timers_, &pendingTimers_}) {
        for (const Timer& t : *list) {
            if (!t.removed && t.owner == owner && t.key == key) {
                return true;
            }
        }
    }
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* owner) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (t.owner == owner) {
                t.removed = true;
            }
        }
    }
    for (Update& u : updates_) {
        if (u.target == owner) {
            u.removed = true;
        }
    }
    compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            t.removed = true;
        }
    }
    for (Update& u : updates_) {
        u.removed = true;
    }
    compact();
}

bool Scheduler::ownerActive(const Timer& timer) const {
    // The cast relies on the flag given at scheduling. Other owners count as active until
    // unscheduled.
    return !timer.ownerIsNode || static_cast<const Node*>(timer.owner)->isRunning();
}

void Scheduler::compact() {
    // Erasing or moving entries now would break the loops in update(), which calls this again when
    // it ends.
    if (updating_ > 0) {
        return;
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                  timers_.end());
    for (Timer& t : pendingTimers_) {
        if (!t.removed) {
            timers_.push_back(std::move(t));
        }
    }
    pendingTimers_.clear();
    updates_.erase(
        std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.removed; }),
        updates_.end());
}

void Scheduler::update(float dt) {
    if (paused_) {
        return;
    }
    dt *= timeScale_;
    ++updating_;

    // The count is fixed first, so targets added by a callback start next frame. Entries are
    // reached by index because such an addition may reallocate the vector.
    const std::size_t updateCount = updates_.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        Node* target = updates_[i].target;
        // The mark is tested before the target is touched, as a removed entry's node may already
        // be destroyed.
        if (!updates_[i].removed && target->isRunning()) {
            target->update(dt);
        }
    }

    const std::size_t timerCount = timers_.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Timer& t = timers_[i];
        // Skipped before any time is added, so a node's time outside the running scene does not
        // count.
        if (t.removed || !ownerActive(t)) {
            continue;
        }
        t.elapsed += dt;
        t.sinceLast += dt;
        // With interval 0.5, reaching 0.6 carries 0.1 over. Reaching 1.7 leaves 1.2, cut to 0.5,
        // so a long frame owes at most one further call.
        const float due = t.firstDone ? t.interval : t.delay;
        if (t.elapsed < due - kTimeEpsilon) {
            continue;
        }
        bool last;
        if (!t.firstDone) {
            t.firstDone = true;
            last = t.repeat == 0;
        } else if (t.repeat == REPEAT_FOREVER) {
            last = false;
        } else {
            // The first call is not counted: repeat 2 gives three calls in all.
            --t.repeat;
            last = t.repeat == 0;
        }
        // At most one call a frame; the remainder counts toward the next.
        t.elapsed = std::max(0.0f, std::min(t.elapsed - due, t.interval));
        // The callback gets the scaled time since its last call, not the interval: with 0.2 second
        // frames and a 0.5 delay, the first call receives 0.6.
        const float since = t.sinceLast;
        t.sinceLast = 0.0f;
        // Marked first, so the callback may schedule again under its own key.
        if (last) {
            t.removed = true;
        }
        t.callback(since);
    }

    --updating_;
    compact();
}

} // namespace engine
