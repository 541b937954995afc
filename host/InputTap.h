#pragma once

#include <functional>

#include "InputScript.h"
#include "engine/core/Ref.h"

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
} // namespace engine

namespace host {

// Sees every touch and key before the game does. Recording passes them on
// untouched; replaying stops the live ones, so only the script's reach the game.
class InputTap {
public:
    using Sink = std::function<void(InputEvent::Kind kind, int touchId, engine::Vec2 location, int key)>;

    // Listens on the director's dispatcher from now on.
    InputTap();
    ~InputTap();
    InputTap(const InputTap&) = delete;
    InputTap& operator=(const InputTap&) = delete;

    void record(Sink sink) { sink_ = std::move(sink); }
    void blockLiveInput(bool block) { block_ = block; }

    // Dispatches a scripted touch or key; background and foreground go to the application.
    // Scripted touches keep ids apart from the mouse's, so a live click cannot end one.
    void inject(const InputEvent& event);

private:
    bool passes() const { return !block_ || injecting_; }
    void note(InputEvent::Kind kind, int touchId, engine::Vec2 location, int key) const;

    engine::RefPtr<engine::EventListenerTouchOneByOne> touch_;
    engine::RefPtr<engine::EventListenerKeyboard> keys_;
    Sink sink_;
    bool block_ = false;
    bool injecting_ = false;
};

} // namespace host
