#include "LabelKeys.h"

#include "engine/media/Label.h"
#include "text/TranslateManager.h"

#include <cctype>

namespace screens {

KeyFinder::KeyFinder(const std::string& locale) {
    for (const auto& [key, text] : TranslateManager::readTable(locale))
        entries_.emplace_back(key, text);
}

std::string KeyFinder::keyOf(const engine::Label* label) const {
    const std::string& text = label->getString();
    for (const auto& [key, value] : entries_) {
        if (value == text) {
            return key;
        }
    }
    for (const auto& [key, value] : entries_) {
        for (const char* hole : {"%s", "%d"}) {
            const auto at = value.find(hole);
            if (at == std::string::npos || value.size() < 4) {
                continue;
            }
            const std::string head = value.substr(0, at);
            const std::string tail = value.substr(at + 2);
            if (text.size() > head.size() + tail.size() && text.compare(0, head.size(), head) == 0 &&
                text.compare(text.size() - tail.size(), tail.size(), tail) == 0) {
                return key;
            }
        }
    }
    if (!label->getName().empty()) {
        return "name:" + label->getName();
    }
    return "text:" + plain(text);
}

std::string KeyFinder::plain(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Stops only between characters, never inside one.
        if (out.size() >= 24 && (c & 0xC0) != 0x80) {
            break;
        }
        if (std::isdigit(c)) {
            if (out.empty() || out.back() != '#') {
                out += '#';
            }
        } else if (std::isspace(c)) {
            out += '_';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out.empty() ? "blank" : out;
}

} // namespace screens
