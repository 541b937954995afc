#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Node;

// Location in design coordinates (y up).
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(const Vec2& location);

private:
    Touch() = default;
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

class Event {
public:
    enum class Type { Touch, Keyboard, Custom };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    friend class EventDispatcher;
    Type type_;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

class EventTouch : public Event {
public:
    enum class EventCode { Began, Moved, Ended, Cancelled };
    explicit EventTouch(EventCode code) : Event(Type::Touch), code_(code) {}
    EventCode getEventCode() const { return code_; }

private:
    EventCode code_;
};

// Our own key codes. Escape and Backspace on the desktop both arrive as Back.
enum class KeyCode : int {
    None = 0,
    Enter = 1,
    Space = 2,
    Left = 3,
    Right = 4,
    Up = 5,
    Back = 6,
    Down = 7,
    Menu = 8,
    Tab = 9,
    Other = 100,
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

// The payload belongs to the sender and lives only during the dispatch.
class EventCustom : public Event {
public:
    explicit EventCustom(std::string name) : Event(Type::Custom), name_(std::move(name)) {}
    const std::string& getEventName() const { return name_; }
    void setUserData(void* data) { data_ = data; }
    void* getUserData() const { return data_; }

private:
    std::string name_;
    void* data_ = nullptr;
};

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Custom };

    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The node for scene-graph priority, else null.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool removed_ = false;
    Node* node_ = nullptr;
    // The node of a scene-graph registration; kept after removal, see retired_.
    Node* owner_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long long order_ = 0;
};

// A touch is offered to listeners in order until one's onTouchBegan returns true; that
// listener claims it and gets its moves and end. A swallowing claimer stops the offer.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<int> claimed_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return name_; }

private:
    EventListenerCustom() : EventListener(Type::Custom) {}
    friend class EventDispatcher;
    std::string name_;
    std::function<void(EventCustom*)> callback_;
};

// Order of listeners: fixed priority below zero (lowest first), then scene-graph ones (the
// node drawn on top first), then fixed priority above zero. Listeners added during a
// dispatch take part from the next dispatch; removed ones are not called again.
// Scene-graph listeners are removed when their node leaves the running scene, and wait
// while the node is not yet in it.
class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The dispatcher retains the listener. A listener belongs to one registration only.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (reserved for scene-graph order).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Fixed priority 1; the returned listener is owned by the dispatcher.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(const std::string& eventName);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    void dispatchTouch(EventTouch::EventCode code, Touch* touch);
    void dispatchKey(KeyCode key, bool pressed);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    std::size_t getListenerCount() const;
    // The scene that defines scene-graph order (the director sets it).
    void setSceneRoot(Node* root) { root_ = root; }
    // Called by a dying node: frees the removed listeners it may still hold handles to.
    void releaseRetired(Node* node);

private:
    void add(EventListener* listener);
    void remove(EventListener* listener);
    std::vector<EventListener*> ordered(EventListener::Type type, const std::string* customName);
    void flush();
    void dispatchTouchEvent(EventTouch* event, Touch* touch);

    std::vector<EventListener*> listeners_;
    std::vector<EventListener*> added_;
    // Removed scene-graph listeners stay allocated while their node lives, so a handle the
    // node keeps (to remove it in onExit or its destructor) never dangles.
    std::vector<EventListener*> retired_;
    int dispatching_ = 0;
    bool dirty_ = false;
    bool enabled_ = true;
    unsigned long long nextOrder_ = 0;
    Node* root_ = nullptr;
};

} // namespace engine
