/*
 * Writes and reads the text form of a run's input: a version line, settings such as seed and size,
 * then one line per event led by its frame number, and an end line. formatHeader ends its lines
 * itself, while formatEvent and formatEnd leave the line break to the caller. parseInputScript
 * takes the whole text back and stops at the first bad line. Both directions use the same name
 * tables, so renaming a word makes scripts already written unreadable.
 */
#include "InputScript.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "HostOptions.h"
#include "engine/core/EventDispatcher.h"

namespace host {
namespace {

using Kind = InputEvent::Kind;

// A kind left out of this table is written as "?", which kindFromName cannot read back. No kind
// may be named "end", because parseInputScript tests for that word first.
const std::pair<Kind, const char*> kKindNames[] = {
    {Kind::TouchBegan, "began"},         {Kind::TouchMoved, "moved"},      {Kind::TouchEnded, "ended"},
    {Kind::TouchCancelled, "cancelled"}, {Kind::KeyPressed, "key-down"},   {Kind::KeyReleased, "key-up"},
    {Kind::Background, "background"},    {Kind::Foreground, "foreground"}, {Kind::TimeAnswer, "time-answer"},
};

// The values of DeviceTimeCheckerResult.
const std::pair<int, const char*> kAnswerNames[] = {{0, "network-error"}, {1, "ok"}, {2, "mismatch"}};

const std::pair<engine::KeyCode, const char*> kKeyNames[] = {
    {engine::KeyCode::None, "none"}, {engine::KeyCode::Enter, "enter"}, {engine::KeyCode::Space, "space"},
    {engine::KeyCode::Left, "left"}, {engine::KeyCode::Right, "right"}, {engine::KeyCode::Up, "up"},
    {engine::KeyCode::Back, "back"}, {engine::KeyCode::Down, "down"},   {engine::KeyCode::Menu, "menu"},
    {engine::KeyCode::Tab, "tab"},   {engine::KeyCode::Other, "other"},
};

bool isTouch(Kind kind) {
    return kind == Kind::TouchBegan || kind == Kind::TouchMoved || kind == Kind::TouchEnded ||
           kind == Kind::TouchCancelled;
}

bool isKey(Kind kind) {
    return kind == Kind::KeyPressed || kind == Kind::KeyReleased;
}

const char* kindName(Kind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind) {
            return name;
        }
    }
    return "?";
}

std::optional<Kind> kindFromName(const std::string& name) {
    for (const auto& [k, n] : kKindNames) {
        if (name == n) {
            return k;
        }
    }
    return std::nullopt;
}

// Nine significant digits bring a float back exactly.
std::string floatText(float value) {
    // The longest finite result has 15 characters, as in "-1.17549435e-38", so 32 bytes leave room
    // to spare.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Unlike parseWhole in the host's options, this sets no limit on length, so the ERANGE test does
// real work: 18446744073709551616, one past the 64-bit maximum, is all digits and is refused only
// there.
std::optional<unsigned long long> parseCount(const std::string& word) {
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    // strtoull does not clear errno on success, so a stale ERANGE from an earlier call would
    // refuse a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(word.c_str(), nullptr, 10);
    if (errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

// The whole word must be a number: "1.5x" stops at the 'x' and "abc" at its first letter, so *end
// is not NUL and both are refused. The value != value test catches "nan", which strtof reads
// without an error.
std::optional<float> parseFloat(const std::string& word) {
    if (word.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(word.c_str(), &end);
    // An underflow reads as the nearest float, which is written back the same; an overflow is refused.
    if ((errno == ERANGE && std::isinf(value)) || end == nullptr || *end != '\0' || value != value) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// A code outside the table becomes "other", so it reads back as KeyCode::Other and not as its own
// number.
std::string keyName(int key) {
    for (const auto& [k, name] : kKeyNames) {
        if (static_cast<int>(k) == key) {
            return name;
        }
    }
    return "other";
}

std::optional<int> keyFromName(const std::string& name) {
    for (const auto& [k, n] : kKeyNames) {
        if (name == n) {
            return static_cast<int>(k);
        }
    }
    return std::nullopt;
}

// An unknown value is written as "network-error" and so reads back as 0, which keeps the line
// readable by answerFromName.
std::string answerName(int answer) {
    for (const auto& [value, name] : kAnswerNames) {
        if (value == answer) {
            return name;
        }
    }
    return "network-error";
}

std::optional<int> answerFromName(const std::string& name) {
    for (const auto& [value, n] : kAnswerNames) {
        if (name == n) {
            return value;
        }
    }
    return std::nullopt;
}

// The version line comes first because parseInputScript accepts no other content before it. The
// size is written every time, the other settings only when they are held.
std::string formatHeader(std::optional<std::uint32_t> seed, int width, int height, std::optional<int> language,
                         std::optional<long long> clock) {
    std::string text = "velquor-input " + std::to_string(kInputScriptVersion) + "\n";
    if (seed) {
        text += "seed " + std::to_string(*seed) + "\n";
    }
    text += "size " + std::to_string(width) + "x" + std::to_string(height) + "\n";
    // languageCode is asked only when a language is held, and a type without a code leaves the
    // line out, since the parser would refuse a language it does not know.
    if (const std::optional<std::string> code = language ? languageCode(*language) : std::nullopt) {
        text += "language " + *code + "\n";
    }
    if (clock) {
        text += "clock " + std::to_string(*clock) + "\n";
    }
    return text;
}

// The order of the fields must match the word positions parseInputScript reads. Touch 0 beginning
// at (270, 480.5) in frame 12 gives "12 began 0 270 480.5". Background and foreground events end
// after their name.
std::string formatEvent(const InputEvent& event) {
    std::string line = std::to_string(event.frame) + " " + kindName(event.kind);
    if (isTouch(event.kind)) {
        line += " " + std::to_string(event.touchId) + " " + floatText(event.location.x) + " " +
                floatText(event.location.y);
    } else if (isKey(event.kind)) {
        line += " " + keyName(event.key);
    } else if (event.kind == Kind::TimeAnswer) {
        line += " " + answerName(event.answer);
    }
    return line;
}

std::string formatEnd(unsigned long long frame) {
    return std::to_string(frame) + " end";
}

// Setting lines are accepted anywhere between the version line and the end, even among the events,
// and a repeated one replaces the earlier value. The end line is optional: without it endFrame
// stays empty. error is set only when nothing is returned.
std::optional<InputScript> parseInputScript(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool sawHeader = false;
    unsigned long long lastFrame = 0;
    // Returns nullopt itself, so each check can leave with "return fail(...)". number counts blank
    // and comment lines too, so the message names the line as an editor shows it.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        // getline cuts at '\n' only, so a file with CRLF line ends keeps a '\r' here.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) {
            words.push_back(w);
        }
        // The empty test must come first, since words[0] does not exist on a blank line. A '#'
        // starts a comment only at the first word; after an event it counts as an extra word and
        // the line is refused.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        if (!sawHeader) {
            if (words.size() != 2 || words[0] != "velquor-input" || (words[1] != "1" && words[1] != "2")) {
                return fail("expected \"velquor-input 2\" (or 1)");
            }
            script.version = words[1][0] - '0';
            sawHeader = true;
            continue;
        }
        // What version 2 added.
        auto later = [&](const std::string& what) {
            return fail(what + " needs \"velquor-input 2\"");
        };
        // Stands after the skip above, so blank lines and comments may still follow the end.
        if (script.endFrame) {
            return fail("nothing may follow \"end\"");
        }
        if (words[0] == "seed") {
            // A wrong number of words gives the same empty value as a bad number, so words[1] is
            // read only when it exists and one message covers both faults.
            const auto value = words.size() == 2 ? parseCount(words[1]) : std::nullopt;
            if (!value || *value > 0xffffffffull) {
                return fail("a seed is a whole number below 2^32");
            }
            script.seed = static_cast<std::uint32_t>(*value);
            continue;
        }
        if (words[0] == "size") {
            const auto value = words.size() == 2 ? parseSize(words[1]) : std::nullopt;
            if (!value) {
                return fail("a size is WIDTHxHEIGHT in pixels");
            }
            script.size = value;
            continue;
        }
        if (words[0] == "language") {
            if (script.version < 2) {
                return later("a language");
            }
            const auto value = words.size() == 2 ? parseLanguage(words[1]) : std::nullopt;
            if (!value) {
                return fail("a language is en, zh-tw, ja or ko");
            }
            script.language = value;
            continue;
        }
        if (words[0] == "clock") {
            if (script.version < 2) {
                return later("a clock");
            }
            const auto value = words.size() == 2 ? parseCount(words[1]) : std::nullopt;
            // Up to the year 10000: far enough, and clear of every overflow.
            if (!value || *value > 253402300799ull) {
                return fail("a clock is whole seconds since 1970");
            }
            script.clock = static_cast<long long>(*value);
            continue;
        }
        // Whatever is not a setting must start with a frame number, so a misspelt setting such as
        // "sed 5" is reported here.
        const auto frame = parseCount(words[0]);
        if (!frame || words.size() < 2) {
            return fail("expected a frame number and an event");
        }
        // Equal frames pass, so several events can share one frame and keep their order in the
        // file.
        if (*frame < lastFrame) {
            return fail("frame " + words[0] + " comes before frame " + std::to_string(lastFrame));
        }
        lastFrame = *frame;
        // Tested after the frame order, so the end cannot lie before the last event.
        if (words[1] == "end") {
            if (words.size() != 2) {
                return fail("\"end\" takes nothing more");
            }
            script.endFrame = *frame;
            continue;
        }
        const auto kind = kindFromName(words[1]);
        if (!kind) {
            return fail("unknown event \"" + words[1] + "\"");
        }
        InputEvent event;
        event.frame = *frame;
        event.kind = *kind;
        if (isTouch(*kind)) {
            // The count of five words guards the reads of words[2] to words[4]. The id is held to
            // 1000 before it is cast to int.
            const auto id = words.size() == 5 ? parseCount(words[2]) : std::nullopt;
            const auto x = words.size() == 5 ? parseFloat(words[3]) : std::nullopt;
            const auto y = words.size() == 5 ? parseFloat(words[4]) : std::nullopt;
            if (!id || *id > 1000 || !x || !y) {
                return fail("a touch is FRAME " + words[1] + " ID X Y");
            }
            event.touchId = static_cast<int>(*id);
            event.location = engine::Vec2(*x, *y);
        } else if (isKey(*kind)) {
            const auto key = words.size() == 3 ? keyFromName(words[2]) : std::nullopt;
            if (!key) {
                return fail("a key is FRAME " + words[1] + " NAME (back, enter, space, ...)");
            }
            event.key = *key;
        } else if (*kind == Kind::TimeAnswer) {
            if (script.version < 2) {
                return later("a time answer");
            }
            const auto answer = words.size() == 3 ? answerFromName(words[2]) : std::nullopt;
            if (!answer) {
                return fail("a time answer is FRAME time-answer ok, mismatch or network-error");
            }
            event.answer = *answer;
        } else if (words.size() != 2) {
            // Background and foreground arrive here, as they carry no field beyond their name.
            return fail("\"" + words[1] + "\" takes nothing more");
        }
        script.events.push_back(event);
    }
    if (!sawHeader) {
        ++number;
        return fail("expected \"velquor-input 2\" (or 1)");
    }
    return script;
}

} // namespace host
