#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Label;
}

namespace screens {

// The string table of the language, text to key, for naming labels.
class KeyFinder {
public:
    explicit KeyFinder(const std::string& locale);

    // The key whose text the label shows, the text filled into a "%s" or "%d" included.
    std::string keyOf(const engine::Label* label) const;

    // Text as a key: digits as '#', blanks as '_', cut after about 24 bytes.
    static std::string plain(const std::string& text);

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

} // namespace screens
