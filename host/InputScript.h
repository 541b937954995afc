#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace engine {
enum class KeyCode : int;
}

// The text of a recorded session: every touch and key with the frame it came in, every
// answer of the time service with the frame it arrived at, plus the seed, the window size,
// the language and the wall clock at the start that make a replay take the same course.
namespace host {

struct InputEvent {
    enum class Kind {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyPressed,
        KeyReleased,
        Background,
        Foreground,
        TimeAnswer // the time service's judged answer reached the game
    };

    unsigned long long frame = 0;
    Kind kind = Kind::TouchBegan;
    int touchId = 0;
    engine::Vec2 location; // design units
    int key = 0;           // engine::KeyCode value
    int answer = 0;        // DeviceTimeCheckerResult value
};

// The version formatHeader writes. Version 1 had no language, clock or time answers; it
// still reads, and its replays ask the time service itself.
constexpr int kInputScriptVersion = 2;

struct InputScript {
    int version = kInputScriptVersion;
    std::optional<std::uint32_t> seed;
    std::optional<int> language; // a language type of the state object
    std::optional<long long> clock; // the wall clock at the start, in whole seconds since 1970
    std::optional<std::pair<int, int>> size;
    std::vector<InputEvent> events; // by frame, in the order they came
    // The frame the session was closed at; none when it was cut short.
    std::optional<unsigned long long> endFrame;
};

// One line of the format (without the line break).
std::string formatEvent(const InputEvent& event);
std::string formatHeader(std::optional<std::uint32_t> seed, int width, int height,
                         std::optional<int> language = std::nullopt, std::optional<long long> clock = std::nullopt);
std::string formatEnd(unsigned long long frame);

// The whole text; on a fault, error names the line and what is wrong.
std::optional<InputScript> parseInputScript(const std::string& text, std::string& error);

// Key names in the text: "back", "enter", ... ; "other" for keys without a name.
std::string keyName(int key);
std::optional<int> keyFromName(const std::string& name);
// Answer names in the text: "ok", "mismatch", "network-error".
std::string answerName(int answer);
std::optional<int> answerFromName(const std::string& name);

} // namespace host
