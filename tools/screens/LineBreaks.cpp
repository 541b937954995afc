#include "LineBreaks.h"

#include <algorithm>
#include <iterator>

namespace screens {

namespace {

// Marks that may not begin a line (Japanese and Chinese line-start rules).
bool closing(char32_t c) {
    static const char32_t marks[] = {
        U'、', U'。', U'，', U'．', U'！', U'？', U'：', U'；', U'）', U'」', U'』', U'】', U'〉', U'》', U'〕',
        U'］', U'｝', U'・', U'ー', U'…', U'‥', U'々', U'ゝ', U'ゞ', U'ヽ', U'ヾ', U'ぁ', U'ぃ', U'ぅ', U'ぇ',
        U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ',
        U'ヮ', U'ヵ', U'ヶ', U'～', U'%', U',', U'.', U'!', U'?', U':', U';', U')', U']', U'}'};
    return std::find(std::begin(marks), std::end(marks), c) != std::end(marks);
}

// Marks that may not end a line.
bool opening(char32_t c) {
    static const char32_t marks[] = {U'（', U'「', U'『', U'【', U'〈', U'《', U'〔', U'［', U'｛', U'(', U'[', U'{'};
    return std::find(std::begin(marks), std::end(marks), c) != std::end(marks);
}

// Letters and digits that words are made of: where words are parted by spaces (Latin,
// Hangul), and katakana, whose words a Japanese line keeps whole.
bool wordChar(char32_t c) {
    if (c >= 0x30A1 && c <= 0x30FC && c != 0x30FB) {
        return true;
    }
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0xC0 && c <= 0x24F) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xFF10 && c <= 0xFF19) ||
           (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
}

constexpr char32_t kBreakMark = 0x200B;

bool gap(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == U'\n' || c == U'\r';
}

std::string utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string around(const std::u32string& before, const std::u32string& after) {
    const std::u32string head = before.size() > 6 ? before.substr(before.size() - 6) : before;
    return "\"" + utf8(head) + " | " + utf8(after.substr(0, 6)) + "\"";
}

} // namespace

std::string lineBreakFault(const std::u32string& marked, const std::vector<std::u32string>& lines) {
    // Zero-width spaces mark the only breaks a text allows besides spaces; the lines drawn
    // leave them out, so the text is read without them and their places remembered.
    std::u32string text;
    std::vector<bool> markBefore;
    bool hasMarks = false;
    for (char32_t c : marked) {
        if (c == kBreakMark) {
            hasMarks = true;
            if (!markBefore.empty()) {
                markBefore.back() = true;
            }
            continue;
        }
        text.push_back(c);
        markBefore.push_back(false);
    }
    // markBefore[k]: a mark stands right after text[k], so a line may start at k + 1.
    std::size_t at = 0; // where the text stands after the lines read so far
    for (std::size_t i = 0; i < lines.size(); ++i) {
        while (at < text.size() && gap(text[at]) && (lines[i].empty() || text[at] != lines[i].front())) {
            ++at;
        }
        const std::size_t start = at;
        at = std::min(text.size(), at + lines[i].size());
        if (i == 0 || lines[i].empty() || lines[i - 1].empty()) {
            continue;
        }
        const std::u32string& before = lines[i - 1];
        const std::u32string& after = lines[i];
        // A break the text asks for, or one at a space, is the writer's.
        bool parted = false;
        for (std::size_t k = start; k-- > 0 && gap(text[k]);) {
            parted = true;
        }
        if (closing(after.front()) && !parted) {
            return "a line starts with \"" + utf8(after.substr(0, 1)) + "\": " + around(before, after);
        }
        if (opening(before.back()) && !parted) {
            return "a line ends with \"" + utf8(before.substr(before.size() - 1)) + "\": " + around(before, after);
        }
        if (!parted && wordChar(before.back()) && wordChar(after.front())) {
            return "a word is broken: " + around(before, after);
        }
        if (hasMarks && !parted && !(start > 0 && markBefore[start - 1])) {
            return "a phrase is broken (no break mark there): " + around(before, after);
        }
    }
    return {};
}

} // namespace screens
