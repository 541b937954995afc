/*
 * Keeps one flat list of action and node pairs and steps it once per frame. Removals go through
 * finish, which empties a slot instead of erasing it, and compact later drops the empty slots
 * together. During update the list can grow but not shrink, so the index in that loop stays valid
 * whatever a callback adds or removes; other code has to skip slots whose action is null.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target) {
    assert(action != nullptr && target != nullptr);
    action->retain();
    target->retain();
    // Listed before it starts, with both references taken, so code run by startWithTarget can
    // already remove it.
    entries_.push_back(Entry{action, target});
    action->startWithTarget(target);
}

// Stops the action and hands both references to the release pool: a callback of the
// action may still be on the stack.
void ActionManager::finish(std::size_t index) {
    // A copy, because stop may add actions and a growing vector would leave a reference dangling.
    Entry entry = entries_[index];
    // Emptied before stop runs, so removing the same action from within stop finds no match and
    // cannot finish it twice.
    entries_[index].action = nullptr;
    holes_ = true;
    entry.action->stop();
    entry.action->autorelease();
    entry.target->autorelease();
}

void ActionManager::compact() {
    // A counter, not a flag: with nested updates only the outermost one erases slots.
    if (updating_ > 0 || !holes_) {
        return;
    }
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.action == nullptr; }),
        entries_.end());
    holes_ = false;
}

void ActionManager::removeAction(Action* action) {
    // Null would match an empty slot, and finish would then call stop on it.
    if (action == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].action == action) {
            finish(i);
            break;
        }
    }
    compact();
}

// Ends only the first match in the order of adding; others with the same tag run on.
void ActionManager::removeActionByTag(int tag, Node* target) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].action != nullptr && entries_[i].target == target &&
            entries_[i].action->getTag() == tag) {
            finish(i);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].action != nullptr && entries_[i].target == target &&
            entries_[i].action->getTag() == tag) {
            finish(i);
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // stop() of one action may run code that adds actions: index, do not iterate.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].action != nullptr && entries_[i].target == target) {
            finish(i);
        }
    }
    compact();
}

void ActionManager::removeAllActions() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].action != nullptr) {
            finish(i);
        }
    }
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& entry : entries_) {
        if (entry.action != nullptr && entry.target == target && entry.action->getTag() == tag) {
            return entry.action;
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [target](const Entry& e) {
        return e.action != nullptr && e.target == target;
    }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.action != nullptr; }));
}

void ActionManager::update(float dt) {
    ++updating_;
    // Actions added during this pass start stepping next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Action* action = entries_[i].action;
        // The null test must come first, since the node of an empty slot may already be freed.
        if (action == nullptr || !entries_[i].target->isRunning()) {
            continue;
        }
        action->step(dt);
        // If step removed the action, its slot is null by now and finish has already run; the
        // comparison prevents a second stop.
        if (entries_[i].action == action && action->isDone()) {
            finish(i);
        }
    }
    --updating_;
    compact();
}

} // namespace engine
