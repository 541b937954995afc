#pragma once

#include "engine/core/Layer.h"
#include "shared/Tags.h"

#include <string>
#include <vector>

namespace engine {
class EventListenerCustom;
}

// Payload of the "addInfo" event (events::kAddInfo). The sender owns it; it only has to live
// until the dispatch returns.
struct InfoEntry {
    int type = 0; // 1: diamonds received
    std::string text;
    float seconds = 0.0f;
};

// Short notices near the bottom of the screen, requested through "addInfo".
// Newer notices stack above older ones; each counts down its own seconds.
class Information : public engine::Layer {
public:
    static constexpr int TAG = tags::kInformation;
    static constexpr int TYPE_DIAMOND = 1;

    static Information* create();

    // A notice of a type already listed restarts that one's time instead.
    void add(int type, std::string text, float seconds);
    void show();
    void update(float dt) override;

    const std::vector<InfoEntry>& getEntries() const { return entries_; }

    void onEnter() override;
    void onExit() override;

protected:
    Information() = default;
    bool init() override;

private:
    std::vector<InfoEntry> entries_; // oldest first
    engine::EventListenerCustom* addListener_ = nullptr;
};
