/*
 * Tests that a typed listener hears a typed dispatch through the director's dispatcher, with its
 * payload intact, and that a dispatch by bare name under the same name passes it by.
 */
#include "engine/core/CustomEvent.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Notice {
    int type = 0;
    std::string text;
};

constexpr engine::CustomEvent<Notice> kNotice{"notice"};
constexpr engine::CustomEvent<void> kPing{"ping"};

using CustomEventTest = enginetest::EngineTest;

TEST_F(CustomEventTest, ATypedListenerGetsTheSendersPayloadAndSkipsADispatchWithout) {
    auto* dispatcher = director->getEventDispatcher();
    std::vector<std::string> heard;
    engine::listenToEvent(dispatcher, kNotice,
                          [&](const Notice& n) { heard.push_back(std::to_string(n.type) + " " + n.text); });
    engine::listenToEvent(dispatcher, kPing, [&] { heard.push_back("ping"); });

    engine::dispatchEvent(dispatcher, kNotice, Notice{1, "got 10"});
    engine::dispatchEvent(dispatcher, kPing);
    // The same name from code that sends bare names, with no payload.
    dispatcher->dispatchCustomEvent("notice");
    // Three dispatches leave two entries: the bare one carries no Notice for the listener to read.
    EXPECT_EQ(heard, (std::vector<std::string>{"1 got 10", "ping"}));
}

} // namespace
