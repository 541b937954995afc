/*
 * Turns a string into something a canvas can draw, either one picture of the whole text or one
 * textured quad per bitmap-font glyph. Setters store a value and, where it affects the current
 * mode, call refresh(), which picks layoutBitmap() or layoutSystem() by whether bitmap_ is set.
 * Both layouts fill the line count, the missing-glyph count and the content size at once, so
 * callers can measure before anything is drawn. With no canvas, system text is only measured, and
 * draw() makes the owed picture before using it. Parsed bitmap fonts are shared between labels
 * through a cache.
 */
#include "engine/media/Label.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Director.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "engine/media/detail/AssetPath.h"
#include "engine/media/detail/FntParser.h"
#include "engine/media/detail/MediaLog.h"
#include "engine/media/detail/TextRenderer.h"

namespace engine {

using media_detail::logLine;

struct Label::BitmapFont {
    media_detail::FntData data;
    // Runs parallel to data.pages: a glyph's page number indexes this list.
    std::vector<RefPtr<Texture>> pages;
};

namespace {

constexpr float kFallbackFontSize = 24.0f;

std::map<std::string, std::shared_ptr<const Label::BitmapFont>>& bitmapFontCache() {
    static std::map<std::string, std::shared_ptr<const Label::BitmapFont>> cache;
    return cache;
}

// Gives the parsed font with its page textures, or null if the file is unreadable, damaged or
// lacks a usable page. The cache is keyed by the name as passed, not by the resolved path.
std::shared_ptr<const Label::BitmapFont> loadBitmapFont(const std::string& fntFile) {
    auto& cache = bitmapFontCache();
    if (auto it = cache.find(fntFile); it != cache.end())
        return it->second;
    std::shared_ptr<Label::BitmapFont> font;
    const std::string path = media_detail::resolveAssetPath(fntFile);
    std::string text, why;
    if (path.empty() || !media_detail::readWholeFile(path, text)) {
        logLine("bitmap font not found: '%s'", fntFile.c_str());
    } else if (auto data = media_detail::parseFnt(text, &why); !data) {
        logLine("bitmap font '%s' is damaged: %s", fntFile.c_str(), why.c_str());
    } else {
        font = std::make_shared<Label::BitmapFont>();
        font->data = std::move(*data);
        // Page names are taken relative to the .fnt: "fonts/a.fnt" gives the folder "fonts/",
        // while "a.fnt" gives an empty one.
        const auto slash = fntFile.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "" : fntFile.substr(0, slash + 1);
        for (const std::string& page : font->data.pages) {
            Texture* t = TextureCache::getInstance()->addImage(folder + page);
            if (!t) {
                logLine("bitmap font '%s': page '%s' cannot be used", fntFile.c_str(), page.c_str());
                // One bad page drops the whole font, since glyphs on that page would have no
                // texture to index.
                font.reset();
                break;
            }
            font->pages.emplace_back(t);
        }
    }
    // A failure is stored too, as null, so many labels asking for the same bad file cost one read
    // and one log line until the cache is purged.
    cache[fntFile] = font;
    return font;
}

bool isBreakSpace(char32_t c) {
    return c == ' ' || c == '\t';
}

} // namespace

void Label::purgeCachedBitmapFonts() {
    bitmapFontCache().clear();
}

Label::Label() = default;
Label::~Label() = default;

Label* Label::create() {
    auto* l = new Label();
    l->init();
    l->autorelease();
    return l;
}

bool Label::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* l = new Label();
    l->init();
    // Fields are set directly rather than through the setters, so the text is laid out once, not
    // once per property.
    l->text_ = text;
    l->font_ = font;
    l->fontSize_ = fontSize;
    l->width_ = dimensions.width;
    l->height_ = dimensions.height;
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    l->refresh();
    l->autorelease();
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               int maxLineWidth) {
    auto* l = new Label();
    l->init();
    l->text_ = text;
    l->hAlign_ = hAlign;
    // A negative width becomes 0, which means no wrapping.
    l->width_ = static_cast<float>(std::max(0, maxLineWidth));
    l->fntFile_ = fntFile;
    l->bitmap_ = loadBitmapFont(fntFile);
    // Without the bitmap font, refresh() takes the system-font path, with this size in place of
    // the member default.
    if (!l->bitmap_)
        l->fontSize_ = kFallbackFontSize;
    l->refresh();
    l->autorelease();
    return l;
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    refresh();
}

void Label::setSystemFontName(const std::string& font) {
    if (font == font_)
        return;
    font_ = font;
    // Under a bitmap font the name is only stored. It comes into use if a later
    // setBMFontFilePath() fails and the label falls back to system text.
    if (!bitmap_)
        refresh();
}

void Label::setSystemFontSize(float size) {
    if (size == fontSize_)
        return;
    fontSize_ = size;
    if (!bitmap_)
        refresh();
}

// Unlike the other setters this has no early return for an equal value, so setting the same path
// after a purge reads the file again. On failure the label shows system text at the current
// fontSize_ and the result is false.
bool Label::setBMFontFilePath(const std::string& fntFile) {
    fntFile_ = fntFile;
    bitmap_ = loadBitmapFont(fntFile);
    refresh();
    return bitmap_ != nullptr;
}

void Label::setDimensions(float width, float height) {
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    refresh();
}

void Label::setAlignment(TextHAlignment hAlign) {
    setAlignment(hAlign, vAlign_);
}

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    if (hAlign == hAlign_ && vAlign == vAlign_)
        return;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    refresh();
}

void Label::setAdditionalKerning(float space) {
    if (space == kerning_)
        return;
    kerning_ = space;
    if (bitmap_)
        refresh();
}

void Label::refresh() {
    // Counts layouts requested here; the picture draw() makes for a measured label calls
    // layoutSystem() directly and does not add to it.
    ++renders_;
    if (bitmap_)
        layoutBitmap();
    else
        layoutSystem(Director::getInstance()->getCanvas() == nullptr);
}

void Label::layoutSystem(bool measureOnly) {
    glyphs_.clear();
    pictureOwed_ = false;
    media_detail::TextStyle style;
    style.font = font_;
    style.size = fontSize_;
    style.wrapWidth = width_;
    style.boxHeight = height_;
    style.hAlign = static_cast<int>(hAlign_);
    style.vAlign = static_cast<int>(vAlign_);
    style.measureOnly = measureOnly;
    media_detail::TextResult result;
    // The old picture is dropped before rendering, so a failure leaves nothing to draw rather than
    // stale text. The content size then falls back to the requested box.
    texture_ = nullptr;
    if (!media_detail::renderText(text_, style, result)) {
        lines_ = 0;
        wrapped_.clear();
        missing_ = 0;
        setContentSize(Size(width_, height_));
        return;
    }
    lines_ = result.lines;
    wrapped_ = std::move(result.lineTexts);
    missing_ = result.missingGlyphs;
    // Image::empty() looks only at width and height, so a measured result can report its size
    // here. Text that measures to nothing owes no picture, and draw() does not lay it out again.
    pictureOwed_ = measureOnly && !result.image.empty();
    if (!result.image.empty() && !measureOnly)
        texture_ = Texture::createFromImage(result.image);
    setContentSize(Size(static_cast<float>(result.image.width), static_cast<float>(result.image.height)));
}

// Works in three steps: break the text into lines, place glyphs from the top left while measuring
// each line, then align and flip to y up. Alignment has to wait because it needs the final line
// widths and text height.
void Label::layoutBitmap() {
    texture_ = nullptr;
    glyphs_.clear();
    missing_ = 0;
    const media_detail::FntData& f = bitmap_->data;
    const std::vector<char32_t> text = media_detail::decodeUtf8(text_);

    // Lines of code points, wrapped at spaces when a width is set.
    std::vector<std::vector<char32_t>> lines(1);
    auto advance = [&](char32_t c) {
        auto it = f.glyphs.find(static_cast<uint32_t>(c));
        return it == f.glyphs.end() ? 0.0f : static_cast<float>(it->second.xadvance) + kerning_;
    };
    float penX = 0.0f;
    // One past the index of the last space in the current line, or 0 if there is none. In "ab cd"
    // it is 3: the carried word starts at index 3 and the line is cut to 2, which drops the space.
    size_t lastSpace = 0;
    for (char32_t c : text) {
        auto& line = lines.back();
        if (c == '\n') {
            lines.emplace_back();
            penX = 0;
            lastSpace = 0;
            continue;
        }
        const float a = advance(c);
        // The test for an empty line lets a glyph wider than the box stand on its own line;
        // without it, blank lines would be added before it.
        if (width_ > 0 && penX + a > width_ && !line.empty()) {
            // A space that overflows becomes the line break itself and is not carried over.
            if (isBreakSpace(c)) {
                lines.emplace_back();
                penX = 0;
                lastSpace = 0;
                continue;
            }
            // With width 40 and advances of 10, "ab cde" overflows at 'd': "c" moves down, penX
            // restarts at 10, and the lines become "ab" and "cde". With no space in the line, rest
            // stays empty and the word breaks right before c.
            std::vector<char32_t> rest;
            if (lastSpace > 0) {
                rest.assign(line.begin() + lastSpace, line.end());
                line.resize(lastSpace - 1);
            }
            lines.push_back(rest);
            penX = 0;
            for (char32_t r : rest)
                penX += advance(r);
            lastSpace = 0;
        }
        // Fetched again through lines.back(), because push_back may have moved the storage that
        // the line reference points to.
        lines.back().push_back(c);
        penX += a;
        if (isBreakSpace(c))
            lastSpace = lines.back().size();
    }

    struct Placed {
        Glyph g;
        size_t line;
    };
    std::vector<Placed> placed;
    std::vector<float> widths(lines.size(), 0.0f);
    const float lineHeight = static_cast<float>(f.lineHeight);
    for (size_t li = 0; li < lines.size(); ++li) {
        float pen = 0.0f, right = 0.0f;
        uint32_t prev = 0;
        for (char32_t c : lines[li]) {
            auto it = f.glyphs.find(static_cast<uint32_t>(c));
            if (it == f.glyphs.end()) {
                // An undrawable code point takes no room and leaves prev alone, so its neighbours
                // are kerned as a pair. Spaces absent from the font are not counted as missing.
                if (!isBreakSpace(c))
                    ++missing_;
                continue;
            }
            const media_detail::FntGlyph& g = it->second;
            if (prev)
                pen += static_cast<float>(f.kerning(prev, static_cast<uint32_t>(c)));
            // Glyphs without ink, such as a typical space, get no quad but still move the pen
            // below.
            if (g.width > 0 && g.height > 0) {
                // The page number is used directly as an index, so it must be less than the number
                // of loaded pages.
                const Texture* page = bitmap_->pages[g.page].get();
                const float pw = static_cast<float>(page->width()), ph = static_cast<float>(page->height());
                Glyph q;
                q.x0 = pen + static_cast<float>(g.xoffset);
                q.x1 = q.x0 + static_cast<float>(g.width);
                q.y0 = static_cast<float>(li) * lineHeight +
                       static_cast<float>(g.yoffset); // from the top for now
                q.y1 = q.y0 + static_cast<float>(g.height);
                q.u0 = static_cast<float>(g.x) / pw;
                // In float: a box near the int limit must not overflow while it is added up.
                q.u1 = (static_cast<float>(g.x) + static_cast<float>(g.width)) / pw;
                q.v0 = static_cast<float>(g.y) / ph;
                q.v1 = (static_cast<float>(g.y) + static_cast<float>(g.height)) / ph;
                q.page = g.page;
                placed.push_back({q, li});
            }
            // As wide as the ink reaches; the last advance is not part of the line.
            right = std::max(right, pen + static_cast<float>(g.xoffset) + static_cast<float>(g.width));
            pen += static_cast<float>(g.xadvance) + kerning_;
            prev = static_cast<uint32_t>(c);
        }
        // Two glyphs 8 wide with an xadvance of 10, and no offsets or kerning, give 18 here, not
        // 20.
        widths[li] = right;
    }
    // lines starts with one entry, so widths has at least one element and the dereference is valid
    // even for empty text.
    const float textW = *std::max_element(widths.begin(), widths.end());
    const float textH = lineHeight * static_cast<float>(lines.size());
    const float boxW = width_ > 0 ? width_ : textW;
    const float boxH = height_ > 0 ? height_ : textH;
    // Goes negative when the text is taller than the box: 60 high in a box of 40, CENTER gives -10
    // and BOTTOM gives -20, so the overflow is kept, not cut.
    float top = 0.0f;
    if (vAlign_ == TextVAlignment::CENTER)
        top = (boxH - textH) / 2;
    if (vAlign_ == TextVAlignment::BOTTOM)
        top = boxH - textH;
    for (Placed& p : placed) {
        float dx = 0.0f;
        if (hAlign_ == TextHAlignment::CENTER)
            dx = (boxW - widths[p.line]) / 2;
        if (hAlign_ == TextHAlignment::RIGHT)
            dx = boxW - widths[p.line];
        Glyph g = p.g;
        g.x0 += dx;
        g.x1 += dx;
        // Top and bottom swap roles in the flip: in a box 50 high with top 0, a glyph from 4 to 20
        // below the top ends up at y 30 to 46.
        const float yTop = top + g.y0, yBottom = top + g.y1;
        g.y0 = boxH - yBottom; // to y up
        g.y1 = boxH - yTop;
        glyphs_.push_back(g);
    }
    // Empty text still has one empty entry in lines but reports 0. Its box has zero width unless a
    // width is set, in which case it keeps the height of one line or the set height.
    lines_ = text.empty() ? 0 : static_cast<int>(lines.size());
    setContentSize(text.empty() && width_ <= 0 ? Size(0, height_) : Size(boxW, boxH));
}

void Label::draw(Canvas& canvas, const AffineTransform& world, std::uint8_t displayedOpacity,
                 Color3B displayedColor) {
    if (pictureOwed_)
        layoutSystem(false);
    // The product is computed as int before dividing, so it cannot wrap at 8 bits: 128 * 128 / 255
    // gives 64.
    const auto opacity = static_cast<std::uint8_t>(displayedOpacity * textColor_.a / 255);
    if (opacity == 0)
        return;
    const Color4B color(static_cast<std::uint8_t>(displayedColor.r * textColor_.r / 255),
                        static_cast<std::uint8_t>(displayedColor.g * textColor_.g / 255),
                        static_cast<std::uint8_t>(displayedColor.b * textColor_.b / 255), opacity);
    // Appends four corners and two triangles, with indices offset by the vertices already present
    // so that many glyphs fit in one call. Node y points up while v = 0 is the picture's top, so
    // the lower corners take v1.
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        const int base = static_cast<int>(scratch_.size());
        scratch_.push_back({world.apply(Vec2(x0, y0)), color, Vec2(u0, v1)});
        scratch_.push_back({world.apply(Vec2(x1, y0)), color, Vec2(u1, v1)});
        scratch_.push_back({world.apply(Vec2(x0, y1)), color, Vec2(u0, v0)});
        scratch_.push_back({world.apply(Vec2(x1, y1)), color, Vec2(u1, v0)});
        for (int i : {0, 1, 2, 1, 3, 2})
            indices_.push_back(base + i);
    };
    if (texture_) {
        scratch_.clear();
        indices_.clear();
        const Size s = getContentSize();
        quad(0, 0, s.width, s.height, 0, 0, 1, 1);
        canvas.drawTriangles(texture_.get(), scratch_.data(), static_cast<int>(scratch_.size()),
                             indices_.data(), static_cast<int>(indices_.size()), blend_);
        return;
    }
    if (!bitmap_ || glyphs_.empty())
        return;
    // Each drawTriangles call takes one texture, so glyphs are gathered page by page, and pages
    // this text does not use cost no call. Both buffers are cleared together because the indices
    // count from the start of scratch_.
    for (size_t page = 0; page < bitmap_->pages.size(); ++page) {
        scratch_.clear();
        indices_.clear();
        for (const Glyph& g : glyphs_)
            if (static_cast<size_t>(g.page) == page)
                quad(g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1);
        if (!scratch_.empty())
            canvas.drawTriangles(bitmap_->pages[page].get(), scratch_.data(),
                                 static_cast<int>(scratch_.size()), indices_.data(),
                                 static_cast<int>(indices_.size()), blend_);
    }
}

} // namespace engine
