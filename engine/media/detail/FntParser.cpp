/*
 * Turns the text of a bitmap font description into an FntData. The parser walks the text line by
 * line, splits each line into a tag and its fields, and converts the numbers it needs. Checks that
 * span several lines wait until the whole text is read, so pages and glyphs may come in either
 * order. The first problem ends the parse with a reason, and no partial font is returned.
 */
#include "engine/media/detail/FntParser.h"

#include <charconv>

namespace engine::media_detail {

namespace {

// "key=value" pairs of one line; values may be quoted.
struct Line {
    // The views point into the text being parsed, so a Line must not outlive it.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> fields;

    // Null means the key is absent, which differs from a present but empty value. When a key is
    // repeated, the first one counts.
    const std::string_view* get(std::string_view key) const {
        for (const auto& f : fields)
            if (f.first == key)
                return &f.second;
        return nullptr;
    }
};

// For example, `char id=65 x=2` gives the tag "char" and the fields id=65 and x=2. A blank line
// succeeds with an empty tag, which the parser then ignores. Spaces around '=' are not accepted.
bool splitLine(std::string_view s, Line& out) {
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
            ++i;
    };
    skipSpace();
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r')
        ++i;
    out.tag = s.substr(start, i - start);
    while (true) {
        skipSpace();
        if (i >= s.size())
            return true;
        start = i;
        while (i < s.size() && s[i] != '=' && s[i] != ' ' && s[i] != '\t')
            ++i;
        if (i >= s.size() || s[i] != '=')
            return false;
        std::string_view key = s.substr(start, i - start);
        ++i;
        std::string_view value;
        if (i < s.size() && s[i] == '"') {
            // Quotes let a value hold spaces, as in file="my font.png". There are no escapes: the
            // next quote ends the value.
            const size_t close = s.find('"', i + 1);
            if (close == std::string_view::npos)
                return false;
            value = s.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            start = i;
            while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r')
                ++i;
            value = s.substr(start, i - start);
        }
        out.fields.emplace_back(key, value);
    }
}

// A missing optional key succeeds and leaves `out` at its default. A present value must be a whole
// int even when optional: "12px", an empty value or an overflowing number fails.
bool toInt(const Line& line, std::string_view key, int& out, bool required = true) {
    const std::string_view* v = line.get(key);
    if (!v)
        return !required;
    const char* end = v->data() + v->size();
    auto [p, ec] = std::from_chars(v->data(), end, out);
    return ec == std::errc() && p == end;
}

} // namespace

std::optional<FntData> parseFnt(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<FntData> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    FntData data;
    bool haveCommon = false;
    int pageCount = -1;
    int lineNo = 0;
    size_t pos = 0;
    // With <=, text ending in a newline yields one last empty line, which is harmless, and pos
    // then passes the size and ends the loop. For "a\n" pos goes 0, 2, 3.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos)
            nl = text.size();
        std::string_view raw = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        Line line;
        // Runs before the tag is looked at, so a malformed line fails the font even if its tag
        // would be ignored.
        if (!splitLine(raw, line))
            return fail("line " + std::to_string(lineNo) + " is not key=value pairs");
        const std::string where = " on line " + std::to_string(lineNo);
        if (line.tag == "common") {
            if (!toInt(line, "lineHeight", data.lineHeight) || !toInt(line, "base", data.base) ||
                !toInt(line, "scaleW", data.scaleW, false) || !toInt(line, "scaleH", data.scaleH, false) ||
                !toInt(line, "pages", pageCount, false))
                return fail("bad common" + where);
            if (data.lineHeight <= 0)
                return fail("line height must be positive" + where);
            haveCommon = true;
        } else if (line.tag == "page") {
            int id = -1;
            const std::string_view* file = line.get("file");
            // The upper limit on the id also bounds the resize below, so one bad line cannot ask
            // for a huge page list.
            if (!toInt(line, "id", id) || !file || file->empty() || id < 0 || id > 255)
                return fail("bad page" + where);
            // Pages may arrive out of order: id 2 first makes three entries, with 0 and 1 empty
            // until their lines come. Entries still empty at the end are caught after the loop.
            if (data.pages.size() <= static_cast<size_t>(id))
                data.pages.resize(id + 1);
            data.pages[id] = std::string(*file);
        } else if (line.tag == "char") {
            int id = -1;
            FntGlyph g;
            if (!toInt(line, "id", id) || id < 0 || !toInt(line, "x", g.x) || !toInt(line, "y", g.y) ||
                !toInt(line, "width", g.width) || !toInt(line, "height", g.height) ||
                !toInt(line, "xoffset", g.xoffset, false) || !toInt(line, "yoffset", g.yoffset, false) ||
                !toInt(line, "xadvance", g.xadvance) || !toInt(line, "page", g.page, false))
                return fail("bad char" + where);
            // Offsets and the advance are left out of this check on purpose of layout: they may be
            // negative, while a box in the picture may not.
            if (g.width < 0 || g.height < 0 || g.x < 0 || g.y < 0 || g.page < 0)
                return fail("negative glyph box" + where);
            // A repeated id replaces the earlier glyph.
            data.glyphs[static_cast<uint32_t>(id)] = g;
        } else if (line.tag == "kerning") {
            int first = -1, second = -1, amount = 0;
            if (!toInt(line, "first", first) || !toInt(line, "second", second) ||
                !toInt(line, "amount", amount) || first < 0 || second < 0)
                return fail("bad kerning" + where);
            // Must match the key built by FntData::kerning. The pair 65, 86 becomes 65 * 2^32 + 86
            // = 279172874326; widening before the shift keeps the first id from being lost.
            data.kernings[(uint64_t(uint32_t(first)) << 32) | uint32_t(second)] = amount;
        }
        // info, chars, kernings and unknown lines carry nothing a renderer needs.
    }
    if (!haveCommon)
        return fail("no common line");
    if (data.pages.empty())
        return fail("no page");
    if (data.glyphs.empty())
        return fail("no glyphs");
    for (const auto& p : data.pages)
        if (p.empty())
            return fail("page ids have a gap");
    // Checked only now because a char line may stand before the line of its page.
    for (const auto& [id, g] : data.glyphs)
        if (static_cast<size_t>(g.page) >= data.pages.size())
            return fail("glyph " + std::to_string(id) + " is on missing page " + std::to_string(g.page));
    return data;
}

} // namespace engine::media_detail
