/*
 * Turns UTF-8 text into a white picture whose alpha channel holds the glyphs. renderText resolves
 * and opens a main and a fallback font, decodes the text to code points, wraps them into lines,
 * splits each line into runs of one font, then measures and draws the runs. Opened fonts and the
 * names already complained about live in process-wide tables that are shared between calls and
 * have no lock here. Wrapping and drawing choose fonts through the same Fonts::forGlyph, so a
 * character is measured with the font that draws it.
 */
#include "engine/media/detail/TextRenderer.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>
#include <vector>

#include "engine/media/detail/AssetPath.h"
#include "engine/media/detail/MediaLog.h"
#include "engine/media/detail/SdlBackend.h"

namespace engine::media_detail {

namespace {

bool exists(const std::string& p) {
    struct stat st {};
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Tried in this order; the first one present wins.
const char* const kRobotoCandidates[] = {
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
    "/usr/share/fonts/truetype/roboto/hinted/Roboto-Regular.ttf",
    "/usr/share/fonts/truetype/roboto/Roboto-Regular.ttf",
};

// Shared by openFont, which stores plain paths, and resolveFontPath, which stores names prefixed
// "name:", so one kind of report does not silence the other.
std::set<std::string>& reported() {
    static std::set<std::string> s;
    return s;
}

TTF_Font* openFont(const std::string& path, int px) {
    // Fonts stay open for the whole run; the map is never destroyed so they stay reachable.
    static auto& cache = *new std::map<std::pair<std::string, int>, TTF_Font*>();
    // An open TTF_Font has one size, so each pixel size of a file is an entry of its own.
    const auto key = std::make_pair(path, px);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // Layout needs only SDL_ttf, so sizes stay right even where no video starts.
    if (!TTF_WasInit()) {
        // initVideo also starts SDL_ttf when it succeeds; the TTF_Init below covers the case where
        // it did not.
        if (!initVideo())
            logLine("text: laying out without video");
        if (!TTF_WasInit() && TTF_Init() != 0)
            return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f && reported().insert(path).second)
        logLine("cannot open font '%s' (%s)", path.c_str(), TTF_GetError());
    // A failure is cached as null too, so a bad file is not opened again at this size. A failed
    // TTF_Init returns earlier and is retried on the next call.
    cache[key] = f;
    return f;
}

} // namespace

// Each continuation byte carries six bits, the first byte the rest: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Each malformed or cut-off byte gives one U+FFFD and decoding resumes at the next byte, so a lone
// E3 81 at the end yields two. Carriage returns are dropped, which turns CR LF into a plain line
// feed.
std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80)
                ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (c != '\r')
            out.push_back(c);
        i += len;
    }
    return out;
}

namespace {

// Han, kana and full-width forms may break between any two characters; Korean
// breaks at spaces like Latin text.
bool isWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing marks, small kana and the long-vowel mark stay on the line of the character
// before them.
bool noBreakBefore(char32_t c) {
    // The ASCII marks matter after a wide character; between two narrow ones wrapLines offers no
    // break anyway.
    static const char32_t marks[] = {
        U'、', U'。', U'，', U'．', U'！', U'？', U'：', U'；', U'）', U'」', U'』', U'】', U'〉', U'》', U'〕',
        U'］', U'｝', U'・', U'ー', U'…', U'‥', U'々', U'ゝ', U'ゞ', U'ヽ', U'ヾ', U'ぁ', U'ぃ', U'ぅ', U'ぇ',
        U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ',
        U'ヮ', U'ヵ', U'ヶ', U'～', U'%', U',', U'.', U'!', U'?', U':', U';', U')', U']', U'}'};
    return std::find(std::begin(marks), std::end(marks), c) != std::end(marks);
}

// Opening brackets stay on the line of the character after them.
bool noBreakAfter(char32_t c) {
    static const char32_t marks[] = {U'（', U'「', U'『', U'【', U'〈', U'《', U'〔', U'［', U'｛', U'(', U'[', U'{'};
    return std::find(std::begin(marks), std::end(marks), c) != std::end(marks);
}

// A katakana word is kept whole, as a Latin one is.
bool isKatakana(char32_t c) {
    // The range takes in the long-vowel mark U+30FC but leaves out the middle dot U+30FB, so a
    // line may break after a dot between two words.
    return c >= 0x30A1 && c <= 0x30FC && c != 0x30FB;
}

// U+3000 is the full-width space. The no-break space is not listed and so gives no break.
bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// A zero-width space marks where a line may break. A text that carries one breaks only at
// its marks, spaces and line feeds, so a Japanese or Chinese writer keeps words and
// phrases whole; the mark itself is never drawn.
constexpr char32_t kBreakMark = 0x200B;

struct Fonts {
    TTF_Font* primary = nullptr;
    TTF_Font* fallback = nullptr;

    // Falls back to the primary font when neither has the glyph, and returns null only when both
    // fonts are null. `missing` is only ever set to true, so the caller must clear it first.
    TTF_Font* forGlyph(char32_t c, bool* missing) const {
        if (primary && TTF_GlyphIsProvided32(primary, c))
            return primary;
        if (fallback && TTF_GlyphIsProvided32(fallback, c))
            return fallback;
        if (missing)
            *missing = true;
        return primary ? primary : fallback;
    }
};

int advanceOf(TTF_Font* f, char32_t c) {
    int minx, maxx, miny, maxy, adv = 0;
    if (!f || TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &adv) != 0)
        return 0;
    return adv;
}

using Line = std::vector<char32_t>;

// Greedy wrapping. `adv` runs parallel to `line`, and `lastBreak` counts the characters that may
// leave at the latest break, 0 meaning none. With advances of 10 and a wrap of 40, "ab cd" reaches
// 'd' at 50, emits the first three characters as "ab" and carries 'c' over, giving "ab" and "cd".
// A wrap of 0 or less breaks at line feeds only.
std::vector<Line> wrapLines(const std::vector<char32_t>& text, const Fonts& fonts, float wrap) {
    std::vector<Line> lines;
    Line line;
    std::vector<int> adv;
    size_t lastBreak = 0;
    // Moves the first `count` characters out as a finished line and keeps the rest as the start of
    // the next. Spaces around the cut are dropped, but those after a line feed stay, since nothing
    // is left in `line` at that point.
    auto emit = [&](size_t count) {
        Line head(line.begin(), line.begin() + count);
        while (!head.empty() && isSpace(head.back()))
            head.pop_back();
        lines.push_back(std::move(head));
        line.erase(line.begin(), line.begin() + count);
        adv.erase(adv.begin(), adv.begin() + count);
        while (!line.empty() && isSpace(line.front())) {
            line.erase(line.begin());
            adv.erase(adv.begin());
        }
        lastBreak = 0;
    };
    auto width = [&] {
        int w = 0;
        for (int a : adv)
            w += a;
        return w;
    };
    const bool marked = std::find(text.begin(), text.end(), kBreakMark) != text.end();
    for (char32_t c : text) {
        if (c == '\n') {
            emit(line.size());
            continue;
        }
        if (c == kBreakMark) {
            lastBreak = line.size();
            continue;
        }
        const int a = advanceOf(fonts.forGlyph(c, nullptr), c);
        // Set before the width check, so that the cut can fall right in front of `c`.
        if (!marked && !line.empty() && (isWide(c) || isWide(line.back())) && !noBreakBefore(c) &&
            !noBreakAfter(line.back()) && !(isKatakana(c) && isKatakana(line.back())))
            lastBreak = line.size();
        // The test for an empty line lets a glyph wider than the wrap still take a line, so every
        // character finds a place.
        if (wrap > 0 && !line.empty() && width() + a > wrap) {
            // A space that does not fit ends the line and is swallowed by the break.
            if (isSpace(c)) {
                emit(line.size());
                continue;
            }
            // Without a break point the word is cut in front of `c`.
            emit(lastBreak > 0 ? lastBreak : line.size());
        }
        line.push_back(c);
        adv.push_back(a);
        if (isSpace(c))
            lastBreak = line.size();
    }
    // Runs even with nothing left, so empty text gives one empty line and a closing line feed adds
    // another.
    emit(line.size());
    return lines;
}

// Merges a glyph run into the alpha channel, clipped to the picture. Taking the larger alpha keeps
// the transparent parts of one run from erasing a neighbour it overlaps.
void blitMax(Image& dst, SDL_Surface* src, int dx, int dy) {
    // RGBA32 fixes the byte order on every platform, so alpha is at byte 3 of each pixel.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s)
        return;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const int ty = dy + y;
        if (ty < 0 || ty >= dst.height)
            continue;
        // Rows are stepped by pitch, in bytes, because a surface may pad them.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= dst.width)
                continue;
            uint8_t& a = dst.rgba[(static_cast<size_t>(ty) * dst.width + tx) * 4 + 3];
            a = std::max(a, row[x * 4 + 3]);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

} // namespace

std::string fallbackFontPath() {
    static const std::string path = [] {
        const char* p = "/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf";
        return exists(p) ? std::string(p) : std::string();
    }();
    return path;
}

// The first installed Roboto, looked up once: system fonts do not move while the program runs.
const std::string& installedRoboto() {
    static const std::string path = [] {
        for (const char* c : kRobotoCandidates)
            if (exists(c))
                return std::string(c);
        return std::string();
    }();
    return path;
}

// Tries the aliases, then the name as a path, then the asset search paths, then the defaults. An
// alias with no Roboto installed goes on through the later steps. The result is empty when even
// the fallback font is absent.
std::string resolveFontPath(const std::string& font) {
    // The device font of the phone maps to the same family on the desktop.
    if (font.empty() || font == "/system/fonts/Roboto.ttf" || font == "Roboto" || font == "sans-serif") {
        if (!installedRoboto().empty())
            return installedRoboto();
    }
    if (exists(font))
        return font;
    if (std::string p = resolveAssetPath(font); !p.empty())
        return p;
    if (reported().insert("name:" + font).second)
        logLine("font not found: '%s'; using the default", font.c_str());
    if (!installedRoboto().empty())
        return installedRoboto();
    return fallbackFontPath();
}

// Returns false only when no font could be opened. A box without area still succeeds, with the
// line data filled in and no pixels.
bool renderText(const std::string& utf8, const TextStyle& style, TextResult& out) {
    out = TextResult{};
    const int px = std::max(1, static_cast<int>(std::lround(style.size)));
    Fonts fonts;
    const std::string primaryPath = resolveFontPath(style.font);
    if (!primaryPath.empty())
        fonts.primary = openFont(primaryPath, px);
    const std::string fb = fallbackFontPath();
    // When the main font already is the fallback, a second lookup in the same file would find
    // nothing more.
    if (!fb.empty() && fb != primaryPath)
        fonts.fallback = openFont(fb, px);
    if (!fonts.primary && !fonts.fallback)
        return false;

    const std::vector<char32_t> text = decodeUtf8(utf8);
    const std::vector<Line> lines = wrapLines(text, fonts, style.wrapWidth);

    int ascent = 0, descent = 0, skip = 0;
    for (TTF_Font* f : {fonts.primary, fonts.fallback}) {
        if (!f)
            continue;
        // Both fonts count even if the text uses one, so line height does not depend on the
        // characters. SDL_ttf gives the descent as a negative number, hence the sign change.
        ascent = std::max(ascent, TTF_FontAscent(f));
        descent = std::max(descent, -TTF_FontDescent(f));
        skip = std::max(skip, TTF_FontLineSkip(f));
    }
    // With an ascent of 20, a descent of 6 and a skip of 24 the lines are 26 apart, so neighbours
    // do not overlap.
    const int lineHeight = std::max(skip, ascent + descent);

    // Runs of consecutive code points drawn with the same font.
    struct Run {
        TTF_Font* font;
        std::string text;
        int x = 0;
        int w = 0;
    };
    std::vector<std::vector<Run>> runs(lines.size());
    std::vector<int> widths(lines.size(), 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        for (char32_t c : lines[i]) {
            bool missing = false;
            TTF_Font* f = fonts.forGlyph(c, &missing);
            // Spaces and control characters without a glyph are not counted as missing.
            if (missing && !isSpace(c) && c >= 0x20)
                ++out.missingGlyphs;
            if (runs[i].empty() || runs[i].back().font != f)
                runs[i].push_back({f, {}});
            appendUtf8(runs[i].back().text, c);
        }
        int x = 0;
        for (Run& r : runs[i]) {
            int w = 0, h = 0;
            // Measured as a whole string, the way it is drawn, rather than from the single
            // advances used for wrapping.
            TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h);
            r.x = x;
            r.w = w;
            x += w;
        }
        widths[i] = x;
    }

    const int textW = lines.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    const int textH = static_cast<int>(lines.size()) * lineHeight;
    // A given wrap width or box height fixes that side, rounded up to whole pixels; otherwise the
    // text sets it.
    const int boxW = style.wrapWidth > 0 ? static_cast<int>(std::ceil(style.wrapWidth)) : textW;
    const int boxH = style.boxHeight > 0 ? static_cast<int>(std::ceil(style.boxHeight)) : textH;
    out.lines = static_cast<int>(lines.size());
    for (const Line& l : lines)
        out.lineTexts.emplace_back(l.begin(), l.end());
    if (boxW <= 0 || boxH <= 0)
        return true;

    Image& img = out.image;
    img.width = boxW;
    img.height = boxH;
    // The size is set but `rgba` stays empty.
    if (style.measureOnly)
        return true;
    // Transparent texels are white as well, so smoothing at the glyph edges mixes in no dark
    // colour.
    img.rgba.assign(static_cast<size_t>(boxW) * boxH * 4, 255);
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 0;

    // May go negative: text 80 high centred in a box of 50 starts at -15, and blitMax clips both
    // ends.
    int top = 0;
    if (style.vAlign == 1)
        top = (boxH - textH) / 2;
    if (style.vAlign == 2)
        top = boxH - textH;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        int left = 0;
        if (style.hAlign == 1)
            left = (boxW - widths[i]) / 2;
        if (style.hAlign == 2)
            left = boxW - widths[i];
        const int lineTop = top + static_cast<int>(i) * lineHeight;
        for (const Run& r : runs[i]) {
            if (r.text.empty() || !r.font)
                continue;
            SDL_Surface* s = TTF_RenderUTF8_Blended(r.font, r.text.c_str(), white);
            if (!s)
                continue;
            // Lines up the baselines: with a common ascent of 20, a font whose own is 18 is drawn
            // 2 pixels lower.
            blitMax(img, s, left + r.x, lineTop + ascent - TTF_FontAscent(r.font));
            SDL_FreeSurface(s);
        }
    }
    return true;
}

} // namespace engine::media_detail
