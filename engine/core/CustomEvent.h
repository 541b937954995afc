#pragma once

#include <utility>

#include "engine/core/EventDispatcher.h"

namespace engine {

// A custom event's name together with the type of its payload, so a sender and its
// listeners cannot disagree on what the pointer holds. The payload belongs to the
// sender and lives only during the dispatch. CustomEvent<void> carries none.
template <typename Payload>
struct CustomEvent {
    const char* name;
};

template <typename Payload>
void dispatchEvent(EventDispatcher* dispatcher, const CustomEvent<Payload>& event, const Payload& payload) {
    dispatcher->dispatchCustomEvent(event.name, const_cast<Payload*>(&payload));
}

inline void dispatchEvent(EventDispatcher* dispatcher, const CustomEvent<void>& event) {
    dispatcher->dispatchCustomEvent(event.name);
}

// The callback takes the payload as const Payload&; a dispatch under the same name
// without one (from code that sends bare names) is not passed on.
template <typename Payload, typename Callback>
EventListenerCustom* listenToEvent(EventDispatcher* dispatcher, const CustomEvent<Payload>& event,
                                   Callback callback) {
    return dispatcher->addCustomEventListener(event.name, [callback = std::move(callback)](EventCustom* e) {
        if (const auto* payload = static_cast<const Payload*>(e->getUserData())) {
            callback(*payload);
        }
    });
}

// The callback takes nothing.
template <typename Callback>
EventListenerCustom* listenToEvent(EventDispatcher* dispatcher, const CustomEvent<void>& event, Callback callback) {
    return dispatcher->addCustomEventListener(event.name,
                                              [callback = std::move(callback)](EventCustom*) { callback(); });
}

} // namespace engine
