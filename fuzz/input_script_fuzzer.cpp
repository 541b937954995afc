// The record/replay file: any text read; what reads is written back out and must read
// back to the same seed, size, language, clock, events and end.
#include <cstdint>
#include <cstring>
#include <string>

#include "InputScript.h"
#include "support/FuzzSupport.h"

namespace {

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string write(const host::InputScript& script) {
    // The header takes a width and a height in any case, so a script without a size is written as
    // 540 by 960.
    const auto size = script.size.value_or(std::pair<int, int>(540, 960));
    std::string text = host::formatHeader(script.seed, size.first, size.second, script.language, script.clock);
    for (const host::InputEvent& event : script.events)
        text += host::formatEvent(event) + "\n";
    // Written only when set, so a script without an end frame must read back without one.
    if (script.endFrame)
        text += host::formatEnd(*script.endFrame) + "\n";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto script = host::parseInputScript(std::string(fuzz::bytes(data, size)), error);
    if (!script) {
        FUZZ_CHECK(!error.empty(), "a refused file without a reason");
        return 0;
    }
    const std::string text = write(*script);
    const auto again = host::parseInputScript(text, error);
    FUZZ_CHECK(again.has_value(), "its own output does not read: %s\n%s", error.c_str(), text.c_str());
    FUZZ_CHECK(again->seed == script->seed, "the seed changed");
    FUZZ_CHECK(again->language == script->language, "the language changed");
    FUZZ_CHECK(again->clock == script->clock, "the clock changed");
    // Compared only if the first script had a size; otherwise the text carries the 540 by 960
    // filled in by write().
    FUZZ_CHECK(!script->size || again->size == script->size, "the size changed");
    FUZZ_CHECK(again->endFrame == script->endFrame, "the end frame changed");
    // The loop below indexes both lists by the first one's count, so the sizes are compared first.
    FUZZ_CHECK(again->events.size() == script->events.size(), "%zu events became %zu", script->events.size(),
               again->events.size());
    for (std::size_t i = 0; i < script->events.size(); ++i) {
        const host::InputEvent& a = script->events[i];
        const host::InputEvent& b = again->events[i];
        // Locations must survive the trip through text bit for bit; a coordinate rounded in its
        // last digit counts as a change.
        FUZZ_CHECK(a.frame == b.frame && a.kind == b.kind && a.touchId == b.touchId && a.key == b.key &&
                       a.answer == b.answer &&
                       sameBits(a.location.x, b.location.x) && sameBits(a.location.y, b.location.y),
                   "event %zu changed: %s became %s", i, host::formatEvent(a).c_str(),
                   host::formatEvent(b).c_str());
    }
    // Holds for a script without a size too, since both texts then say 540 by 960.
    FUZZ_CHECK(write(*again) == text, "writing it twice gives two texts");
    return 0;
}
