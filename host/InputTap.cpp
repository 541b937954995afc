/*
 * Puts one listener for touches and one for keys ahead of the game's, and plays scripted events in
 * through the director. Each touch or key is first held against passes(): a blocked live one is
 * stopped there, while one let through is handed to the sink on its way to the game. inject()
 * raises injecting_ around its dispatch, which is how scripted input gets past a block on live
 * input.
 */
#include "InputTap.h"

#include <climits>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "platform/DeviceTimeChecker.h"

namespace host {
namespace {

// Ahead of every listener of the game and the engine.
constexpr int kFirstPriority = INT_MIN + 1;

using Kind = InputEvent::Kind;

// Scripted touches get ids of their own, so a live touch (id 0 from the mouse)
// never ends or moves one of them in the director's list of touches.
constexpr int kScriptedTouchIds = 1 << 20;

} // namespace

InputTap::InputTap() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();

    touch_ = engine::EventListenerTouchOneByOne::create();
    // Claimed without swallowing, so the touch still goes on to the game.
    touch_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        if (!passes()) {
            e->stopPropagation();
            // A blocked touch is claimed too, so its moves and its end also come to this listener
            // and are stopped in follow().
            return true;
        }
        note(Kind::TouchBegan, t->getId(), t->getLocation(), 0);
        return true;
    };
    // Builds one callback per kind; kind is captured by value because the callback outlives this
    // call.
    auto follow = [this](Kind kind) {
        return [this, kind](engine::Touch* t, engine::Event* e) {
            if (!passes()) {
                e->stopPropagation();
                return;
            }
            note(kind, t->getId(), t->getLocation(), 0);
        };
    };
    touch_->onTouchMoved = follow(Kind::TouchMoved);
    touch_->onTouchEnded = follow(Kind::TouchEnded);
    touch_->onTouchCancelled = follow(Kind::TouchCancelled);
    dispatcher->addEventListenerWithFixedPriority(touch_.get(), kFirstPriority);

    keys_ = engine::EventListenerKeyboard::create();
    auto key = [this](Kind kind) {
        return [this, kind](engine::KeyCode code, engine::Event* e) {
            if (!passes()) {
                e->stopPropagation();
                return;
            }
            // Keys have no touch id or place, so the sink gets 0 and a default location.
            note(kind, 0, engine::Vec2(), static_cast<int>(code));
        };
    };
    keys_->onKeyPressed = key(Kind::KeyPressed);
    keys_->onKeyReleased = key(Kind::KeyReleased);
    dispatcher->addEventListenerWithFixedPriority(keys_.get(), kFirstPriority);
}

// The callbacks hold this, so the listeners must leave the dispatcher before the object goes.
InputTap::~InputTap() {
    if (engine::Director* director = engine::Director::peekInstance()) {
        director->getEventDispatcher()->removeEventListener(touch_.get());
        director->getEventDispatcher()->removeEventListener(keys_.get());
    }
}

void InputTap::note(Kind kind, int touchId, engine::Vec2 location, int key) const {
    if (sink_) {
        sink_(kind, touchId, location, key);
    }
}

void InputTap::inject(const InputEvent& event) {
    auto* director = engine::Director::getInstance();
    // While live input is blocked, only what is dispatched before the flag falls again gets
    // through.
    injecting_ = true;
    switch (event.kind) {
    case Kind::TouchBegan:
        // Script touch 2 goes out as 1048576 + 2 = 1048578; its moves and end add the same offset
        // and so match it.
        director->injectTouchBegan(kScriptedTouchIds + event.touchId, event.location);
        break;
    case Kind::TouchMoved:
        director->injectTouchMoved(kScriptedTouchIds + event.touchId, event.location);
        break;
    case Kind::TouchEnded:
        director->injectTouchEnded(kScriptedTouchIds + event.touchId, event.location);
        break;
    case Kind::TouchCancelled:
        director->injectTouchCancelled(kScriptedTouchIds + event.touchId, event.location);
        break;
    case Kind::KeyPressed:
        director->injectKeyPressed(static_cast<engine::KeyCode>(event.key));
        break;
    case Kind::KeyReleased:
        director->injectKeyReleased(static_cast<engine::KeyCode>(event.key));
        break;
    case Kind::Background:
        // Goes to the application directly, past both listeners, so the sink hears nothing of it.
        if (auto* app = engine::Application::getInstance()) {
            app->enterBackground();
        }
        break;
    case Kind::Foreground:
        if (auto* app = engine::Application::getInstance()) {
            app->enterForeground();
        }
        break;
    case Kind::TimeAnswer:
        DeviceTimeChecker::getInstance()->answer(static_cast<DeviceTimeCheckerResult>(event.answer));
        break;
    }
    injecting_ = false;
}

} // namespace host
