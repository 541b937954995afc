/*
 * Reads the property list of a packed atlas into plain frame records, hiding the differences
 * between its format numbers. The outer dictionaries are checked first, then the format is
 * settled, and it decides which keys each frame is read with. Small helpers turn numeric strings
 * into floats. One unusable frame fails the whole list, so a caller never receives part of an
 * atlas.
 */
#include "engine/media/detail/FrameList.h"

#include <cmath>
#include <cstdlib>

#include "engine/io/Plist.h"

namespace engine::media_detail {

namespace {

// Strips line breaks too, which the number reader's own skipping of spaces and tabs does not
// cover.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Wants exactly `count` numbers split by commas. Braces are dropped wherever they stand, so
// "{{2,3},{30,40}}" is read as "2,3,30,40" and nesting is not checked. On failure `out` may be
// partly filled, which is why callers pass a local array.
bool parseNumbers(std::string_view s, float* out, int count) {
    std::string clean;
    for (char c : s)
        if (c != '{' && c != '}')
            clean += c;
    // strtod needs a terminated string, which a string_view does not promise; the copy supplies
    // it.
    const char* p = clean.c_str();
    for (int i = 0; i < count; ++i) {
        while (*p == ' ' || *p == '\t')
            ++p;
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // end == p means no number was found; "nan" and "inf" do parse, so they are refused
        // separately.
        if (end == p || !std::isfinite(v))
            return false;
        out[i] = static_cast<float>(v);
        p = end;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (i + 1 < count) {
            if (*p != ',')
                return false;
            ++p;
        }
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    // Anything left over fails, so "1,2,3" is not taken as a pair.
    return *p == '\0';
}

// Takes a real number entry or a string holding one. Absent and unreadable both give false and
// leave `out` as it was, so optional keys keep their defaults.
bool number(const PlistValue& d, const char* key, float& out) {
    const PlistValue* v = d.find(key);
    if (!v)
        return false;
    if (v->isNumber()) {
        out = v->asFloat();
        return true;
    }
    float n[1];
    if (!v->isString() || !parseNumbers(trim(v->asString()), n, 1))
        return false;
    out = n[0];
    return true;
}

// The text of a string entry; false when absent.
bool text(const PlistValue& d, const char* key, std::string& out) {
    const PlistValue* v = d.find(key);
    if (!v || !v->isString())
        return false;
    out = v->asString();
    return true;
}

bool flag(const PlistValue& d, const char* key) {
    const PlistValue* v = d.find(key);
    return v && v->asBool();
}

} // namespace

bool parseBox(std::string_view s, FrameBox& out) {
    float n[4];
    if (!parseNumbers(trim(s), n, 4))
        return false;
    out = {n[0], n[1], n[2], n[3]};
    // Only the size is checked here, and `out` is already written when this returns false. A
    // negative position passes and is left to the caller.
    return out.w >= 0 && out.h >= 0;
}

bool parsePair(std::string_view s, float& a, float& b) {
    float n[2];
    if (!parseNumbers(trim(s), n, 2))
        return false;
    a = n[0];
    b = n[1];
    return true;
}

std::optional<FrameList> parseFrameList(std::string_view xml, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<FrameList> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    const std::optional<PlistValue> root = Plist::parse(xml);
    if (!root)
        return fail("not a property list");
    if (!root->isDict())
        return fail("no top dictionary");
    const PlistValue* frames = root->find("frames");
    if (!frames || !frames->isDict())
        return fail("no frames dictionary");

    FrameList list;
    // Stands when the metadata or its format entry is missing.
    list.format = 2;
    if (const PlistValue* meta = root->find("metadata"); meta && meta->isDict()) {
        if (const PlistValue* f = meta->find("format")) {
            if (!f->isNumber())
                return fail("bad format number");
            list.format = f->asInt();
        }
        // The first key wins and the second is only a fallback. With neither, textureFile stays
        // empty.
        if (!text(*meta, "realTextureFileName", list.textureFile))
            text(*meta, "textureFileName", list.textureFile);
    }
    if (list.format < 0 || list.format > 3)
        return fail("unsupported format " + std::to_string(list.format));

    for (const auto& [name, d] : frames->asDict()) {
        FrameRecord r;
        r.name = name;
        if (!d.isDict())
            return fail("frame '" + name + "' is not a dictionary");
        const std::string bad = "frame '" + name + "': bad ";
        std::string s;
        if (list.format == 0) {
            float ow = 0, oh = 0;
            if (!number(d, "x", r.rect.x) || !number(d, "y", r.rect.y) || !number(d, "width", r.rect.w) ||
                !number(d, "height", r.rect.h))
                return fail(bad + "box");
            // These four are optional, so their results are ignored and a missing one stays 0.
            number(d, "offsetX", r.offsetX);
            number(d, "offsetY", r.offsetY);
            number(d, "originalWidth", ow);
            number(d, "originalHeight", oh);
            // The sign of the original size is dropped: -64 is taken as 64.
            r.sourceW = std::fabs(ow);
            r.sourceH = std::fabs(oh);
        } else if (list.format == 3) {
            if (!text(d, "textureRect", s) || !parseBox(s, r.rect))
                return fail(bad + "textureRect");
            // An absent entry is fine and keeps the zeros; one that is present but malformed fails
            // the list. The source size follows the same rule.
            if (text(d, "spriteOffset", s) && !parsePair(s, r.offsetX, r.offsetY))
                return fail(bad + "spriteOffset");
            if (text(d, "spriteSourceSize", s) && !parsePair(s, r.sourceW, r.sourceH))
                return fail(bad + "spriteSourceSize");
            r.rotated = flag(d, "textureRotated");
        } else {
            // Formats 1 and 2 share these keys, but only format 2 has its rotation flag read.
            if (!text(d, "frame", s) || !parseBox(s, r.rect))
                return fail(bad + "frame");
            if (text(d, "offset", s) && !parsePair(s, r.offsetX, r.offsetY))
                return fail(bad + "offset");
            if (text(d, "sourceSize", s) && !parsePair(s, r.sourceW, r.sourceH))
                return fail(bad + "sourceSize");
            if (list.format == 2)
                r.rotated = flag(d, "rotated");
        }
        // parseBox lets negative positions through, and the separate numbers of format 0 have had
        // no range check at all.
        if (r.rect.x < 0 || r.rect.y < 0 || r.rect.w < 0 || r.rect.h < 0)
            return fail(bad + "box");
        // Without a usable source size the frame counts as untrimmed. Both sides are replaced
        // together: a 30x40 region with source 64x0 gets 30x40, not 64x40.
        if (r.sourceW <= 0 || r.sourceH <= 0) {
            r.sourceW = r.rect.w;
            r.sourceH = r.rect.h;
        }
        list.frames.push_back(std::move(r));
    }
    return list;
}

} // namespace engine::media_detail
