/*
 * Delivers custom, keyboard and touch events to listeners in priority order while letting
 * callbacks add and remove listeners. Registration retains a listener; removal only marks it, and
 * flush() drops the marked entries and merges the new ones once no dispatch is running. A dispatch
 * walks a sorted snapshot from ordered() and tests each listener again just before calling it.
 * Listeners bound to a node keep their reference after removal, until releaseRetired() is called
 * for that node, they are registered again, or all listeners are removed.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    auto* touch = new Touch();
    touch->id_ = id;
    // All three places start equal, so a touch that has not moved yet shows no movement.
    touch->location_ = touch->previous_ = touch->start_ = location;
    touch->autorelease();
    return touch;
}

void Touch::moveTo(const Vec2& location) {
    // The order matters: going from (10,10) to (12,15) must leave (10,10) in previous_. start_
    // keeps the place where the touch began.
    previous_ = location_;
    location_ = location;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    // The pool owns the new listener, so it has to be registered or retained before the pool
    // drains.
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    auto* listener = new EventListenerCustom();
    listener->name_ = eventName;
    listener->callback_ = std::move(callback);
    listener->autorelease();
    return listener;
}

namespace {

// A listener has one registration; a second request keeps the first.
bool alreadyAdded(const EventListener* listener) {
    if (!listener->isRegistered()) {
        return false;
    }
    writeLog(LogChannel{"engine", "engine: "}, "listener already added; the second registration is ignored");
    return true;
}

// Draw order of the nodes that carry listeners: later drawn, later numbered.
void numberDrawOrder(Node* node, unsigned& counter, void (*assign)(Node*, unsigned)) {
    // Relies on the children being sorted by local z-order: those below zero are numbered first,
    // then the node, then the rest. With children at z -1 and 2, the first gets 1, the node 2 and
    // the second 3.
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberDrawOrder(children[i], counter, assign);
    }
    assign(node, ++counter);
    for (; i < children.size(); ++i) {
        numberDrawOrder(children[i], counter, assign);
    }
}

} // namespace

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::add(EventListener* listener) {
    const auto retired = std::find(retired_.begin(), retired_.end(), listener);
    if (retired != retired_.end()) {
        retired_.erase(retired); // its reference carries over
    } else {
        listener->retain();
    }
    listener->registered_ = true;
    listener->removed_ = false;
    // A listener that is registered again gets a new number and so goes behind its equals in the
    // sort.
    listener->order_ = ++nextOrder_;
    // The count lets removeEventListenersForTarget() skip the list scan for nodes without
    // listeners. During a dispatch the new listener waits in added_, so neither the running event
    // nor a nested one reaches it.
    if (listener->node_ != nullptr) {
        ++listener->node_->sceneGraphListeners_;
    }
    (dispatching_ > 0 ? added_ : listeners_).push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    assert(listener != nullptr && node != nullptr);
    if (listener == nullptr || node == nullptr || alreadyAdded(listener)) {
        return;
    }
    listener->node_ = node;
    // node_ is the live binding and is cleared on removal; owner_ outlasts it, so that flush() and
    // releaseRetired() still know whose listener it was.
    listener->owner_ = node;
    node->everListened_ = true;
    listener->fixedPriority_ = 0;
    add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    assert(listener != nullptr);
    assert(priority != 0 && "fixed priority 0 is the scene-graph band");
    if (listener == nullptr || alreadyAdded(listener)) {
        return;
    }
    listener->node_ = nullptr;
    listener->owner_ = nullptr;
    // Where asserts are compiled out, priority 0 counts as 1, which runs after the scene-graph
    // listeners.
    listener->fixedPriority_ = priority == 0 ? 1 : priority;
    add(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    auto* listener = EventListenerCustom::create(eventName, std::move(callback));
    // With the shared priority 1, custom listeners added here run in the order they were added.
    // The returned pointer is kept alive by the registration, not by the caller.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Only marks the listener and erases nothing, because callers run it while iterating over the
// lists. A second call for the same listener returns early, so the node's count drops once.
void EventDispatcher::remove(EventListener* listener) {
    if (!listener->registered_ || listener->removed_) {
        return;
    }
    listener->removed_ = true;
    listener->registered_ = false;
    if (listener->node_ != nullptr) {
        --listener->node_->sceneGraphListeners_;
        listener->node_ = nullptr;
    }
    dirty_ = true;
}

void EventDispatcher::flush() {
    // Snapshots hold bare pointers that depend on the lists' references, so nothing is dropped
    // during a dispatch. In nested dispatches the inner call returns here and the outermost one
    // does the work.
    if (dispatching_ > 0) {
        return;
    }
    if (dirty_) {
        auto keep = [this](EventListener* l) {
            if (!l->removed_) {
                return true;
            }
            // A node's listener moves to retired_ with its reference, so a pointer to it stays
            // valid and can be registered again.
            if (l->owner_ != nullptr) {
                retired_.push_back(l);
            } else {
                // The dispatch that removed it may still hold its closure on the stack.
                l->autorelease();
            }
            return false;
        };
        // keep() hands the reference on as it answers, which works because remove_if tests each
        // element exactly once.
        listeners_.erase(
            std::remove_if(listeners_.begin(), listeners_.end(), [&](EventListener* l) { return !keep(l); }),
            listeners_.end());
        added_.erase(std::remove_if(added_.begin(), added_.end(), [&](EventListener* l) { return !keep(l); }),
                     added_.end());
        dirty_ = false;
    }
    // Runs after added_ has been cleaned, so a listener both added and removed during one dispatch
    // does not get into listeners_.
    listeners_.insert(listeners_.end(), added_.begin(), added_.end());
    added_.clear();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener == nullptr) {
        return;
    }
    remove(listener);
    flush();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    // Both lists are searched, since a listener added during the current dispatch is still in
    // added_.
    for (auto* list : {&listeners_, &added_}) {
        for (EventListener* l : *list) {
            if (l->type_ == EventListener::Type::Custom &&
                static_cast<EventListenerCustom*>(l)->name_ == eventName) {
                remove(l);
            }
        }
    }
    flush();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (node == nullptr) {
        return;
    }
    // Guards only this node's scan; the children are visited either way.
    if (node->sceneGraphListeners_ > 0) {
        for (auto* list : {&listeners_, &added_}) {
            for (EventListener* l : *list) {
                if (l->node_ == node) {
                    remove(l);
                }
            }
        }
    }
    if (recursive) {
        for (Node* child : node->getChildren()) {
            removeEventListenersForTarget(child, true);
        }
    }
    flush();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto* list : {&listeners_, &added_}) {
        for (EventListener* l : *list) {
            remove(l);
        }
    }
    flush();
    // Outside a dispatch, the flush above has just moved the node-bound listeners here, so their
    // references go to the pool as well.
    for (EventListener* l : retired_) {
        l->owner_ = nullptr;
        l->autorelease();
    }
    retired_.clear();
}

void EventDispatcher::releaseRetired(Node* node) {
    // Matches on owner_, because node_ is already null in a retired listener. Listeners that are
    // still registered are not touched, so they have to be removed first.
    auto it = std::remove_if(retired_.begin(), retired_.end(), [node](EventListener* l) {
        if (l->owner_ != node) {
            return false;
        }
        l->owner_ = nullptr;
        l->autorelease();
        return true;
    });
    retired_.erase(it, retired_.end());
}

std::size_t EventDispatcher::getListenerCount() const {
    std::size_t count = 0;
    for (const auto* list : {&listeners_, &added_}) {
        for (const EventListener* l : *list) {
            // List sizes would not do: removed entries stay in the lists until the next flush.
            if (l->registered_) {
                ++count;
            }
        }
    }
    return count;
}

std::vector<EventListener*> EventDispatcher::ordered(EventListener::Type type,
                                                     const std::string* customName) {
    std::vector<EventListener*> result;
    bool sceneGraph = false;
    for (EventListener* l : listeners_) {
        if (l->removed_ || l->type_ != type) {
            continue;
        }
        if (customName != nullptr && static_cast<EventListenerCustom*>(l)->name_ != *customName) {
            continue;
        }
        if (l->node_ != nullptr) {
            // Listeners of a node outside the running scene are left out but stay registered, so
            // they hear events again once it runs.
            if (!l->node_->isRunning()) {
                continue;
            }
            sceneGraph = true;
        }
        result.push_back(l);
    }
    // The tree is walked only when a scene-graph listener takes part, and afresh for each such
    // dispatch, so changes in z-order or parentage count at once.
    if (sceneGraph && root_ != nullptr) {
        unsigned counter = 0;
        numberDrawOrder(root_, counter, [](Node* n, unsigned order) { n->drawOrder_ = order; });
    }
    // Band: fixed below zero, scene graph, fixed above zero.
    auto band = [](const EventListener* l) {
        return l->node_ != nullptr ? 1 : (l->fixedPriority_ < 0 ? 0 : 2);
    };
    // Fixed priorities -2 and -1 come first, then nodes from the last drawn to the first, then
    // fixed 1 and 4. So what is drawn on top hears an event before what lies beneath it. Ties go
    // to the earlier registration.
    std::stable_sort(result.begin(), result.end(), [&](const EventListener* a, const EventListener* b) {
        const int ba = band(a);
        const int bb = band(b);
        if (ba != bb) {
            return ba < bb;
        }
        if (ba == 1) {
            if (a->node_->drawOrder_ != b->node_->drawOrder_) {
                return a->node_->drawOrder_ > b->node_->drawOrder_;
            }
        } else if (a->fixedPriority_ != b->fixedPriority_) {
            return a->fixedPriority_ < b->fixedPriority_;
        }
        return a->order_ < b->order_;
    });
    return result;
}

namespace {

// Asked right before each call, because an earlier callback in the same dispatch may have removed
// or disabled the listener or taken its node out of the scene.
bool callable(const EventListener* l) {
    return l->isRegistered() && l->isEnabled() &&
           (l->getAssociatedNode() == nullptr || l->getAssociatedNode()->isRunning());
}

} // namespace

void EventDispatcher::dispatchEvent(Event* event) {
    if (!enabled_ || event == nullptr) {
        return;
    }
    switch (event->getType()) {
    case Event::Type::Custom: {
        auto* custom = static_cast<EventCustom*>(event);
        // Raised before the snapshot is taken and lowered after the last callback; flush() then
        // applies what the callbacks added and removed.
        ++dispatching_;
        for (EventListener* l : ordered(EventListener::Type::Custom, &custom->getEventName())) {
            if (!callable(l)) {
                continue;
            }
            auto* listener = static_cast<EventListenerCustom*>(l);
            event->currentTarget_ = listener->node_;
            if (listener->callback_) {
                listener->callback_(custom);
            }
            // Stopping skips the rest of the snapshot, but not the flush below.
            if (event->stopped_) {
                break;
            }
        }
        --dispatching_;
        flush();
        break;
    }
    case Event::Type::Keyboard: {
        auto* key = static_cast<EventKeyboard*>(event);
        ++dispatching_;
        for (EventListener* l : ordered(EventListener::Type::Keyboard, nullptr)) {
            if (!callable(l)) {
                continue;
            }
            auto* listener = static_cast<EventListenerKeyboard*>(l);
            event->currentTarget_ = listener->getAssociatedNode();
            const auto& callback = key->isPressed() ? listener->onKeyPressed : listener->onKeyReleased;
            if (callback) {
                callback(key->getKeyCode(), event);
            }
            if (event->stopped_) {
                break;
            }
        }
        --dispatching_;
        flush();
        break;
    }
    case Event::Type::Touch:
        // Touch events need the touch; see dispatchTouch.
        break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on the stack for this one dispatch, so a listener must not keep the pointer.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    EventKeyboard event(key, pressed);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, Touch* touch) {
    // Touches do not pass through dispatchEvent(), so the guards are repeated. An end that arrives
    // while disabled leaves its claim behind, and the next Began with that id clears it.
    if (!enabled_ || touch == nullptr) {
        return;
    }
    EventTouch event(code);
    dispatchTouchEvent(&event, touch);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event, Touch* touch) {
    const int id = touch->getId();
    const EventTouch::EventCode code = event->getEventCode();
    // Began is offered down the order, and a listener whose onTouchBegan returns true claims the
    // touch id. Later phases reach only claimants: if a listener claimed id 0 but not id 1, moves
    // of id 1 pass it by.
    ++dispatching_;
    for (EventListener* l : ordered(EventListener::Type::TouchOneByOne, nullptr)) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
        auto& claimed = listener->claimed_;
        const auto claim = std::find(claimed.begin(), claimed.end(), id);
        if (code == EventTouch::EventCode::Began) {
            if (claim != claimed.end()) {
                claimed.erase(claim); // a stale claim from a lost end
            }
            if (!callable(l) || !listener->onTouchBegan) {
                continue;
            }
            event->currentTarget_ = listener->getAssociatedNode();
            const bool took = listener->onTouchBegan(touch, event);
            // A listener that removed itself in its own callback gets no claim and swallows
            // nothing, so the touch goes on to the next one.
            if (took && listener->isRegistered()) {
                listener->claimed_.push_back(id);
                if (listener->swallow_) {
                    break;
                }
            }
        } else {
            if (claim == claimed.end()) {
                continue;
            }
            // Ended and Cancelled give up the claim before the callable test, so a listener
            // disabled in mid-touch does not keep it.
            if (code != EventTouch::EventCode::Moved) {
                claimed.erase(claim);
            }
            if (!callable(l)) {
                continue;
            }
            event->currentTarget_ = listener->getAssociatedNode();
            const auto& callback = code == EventTouch::EventCode::Moved   ? listener->onTouchMoved
                                   : code == EventTouch::EventCode::Ended ? listener->onTouchEnded
                                                                          : listener->onTouchCancelled;
            if (callback) {
                callback(touch, event);
            }
        }
        if (event->stopped_) {
            break;
        }
    }
    --dispatching_;
    flush();
}

} // namespace engine
