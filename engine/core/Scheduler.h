#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

// Per-frame updates and keyed timers. Timers owned by a node run only while it is in
// the running scene; other owners (any pointer used as a key space) always run.
// Callbacks may schedule and unschedule anything, themselves included.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = static_cast<unsigned>(-1);

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // node->update(dt) every frame, in the order of scheduling.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // Fires after delay, then every interval seconds, repeat more times (REPEAT_FOREVER for
    // no end). A schedule under a key the owner already has replaces the old one.
    // The callback gets the time since its last call.
    void schedule(Callback callback, const void* owner, float interval, unsigned repeat, float delay,
                  const std::string& key, bool ownerIsNode = false);
    void scheduleOnce(Callback callback, const void* owner, float delay, const std::string& key,
                      bool ownerIsNode = false);
    void unschedule(const std::string& key, const void* owner);
    bool isScheduled(const std::string& key, const void* owner) const;
    void unscheduleAllForTarget(const void* owner);
    void unscheduleAll();

    // While paused, update() does nothing (the application in the background).
    void setPaused(bool paused) { paused_ = paused; }
    bool isPaused() const { return paused_; }
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

private:
    struct Timer {
        Callback callback;
        const void* owner;
        std::string key;
        float interval;
        float delay;
        unsigned repeat; // further calls after the first
        float elapsed = 0.0f;
        float sinceLast = 0.0f;
        bool firstDone = false;
        bool ownerIsNode = false;
        bool removed = false;
    };
    struct Update {
        Node* target;
        bool removed = false;
    };
    void compact();
    bool ownerActive(const Timer& timer) const;

    std::vector<Timer> timers_;
    std::vector<Timer> pendingTimers_;
    std::vector<Update> updates_;
    int updating_ = 0;
    bool paused_ = false;
    float timeScale_ = 1.0f;
};

} // namespace engine
