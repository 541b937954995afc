#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/core/Node.h"

namespace engine {

class Texture;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Text from a system font (SDL_ttf, with a CJK fallback font per glyph) or
// from a text-format bitmap font. The content size follows the text at once;
// the picture is only made again when text, font, size or box change.
class Label : public Node {
public:
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    // A font file; the same renderer as the system font.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    // A missing or damaged .fnt shows the text in the system font instead (one log line).
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::LEFT, int maxLineWidth = 0);
    // Forgets the bitmap fonts read so far (labels keep theirs); the next use reads the file again.
    static void purgeCachedBitmapFonts();

    bool init() override;

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return font_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    bool setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return fntFile_; }

    // Multiplies the node colour; alpha multiplies the opacity.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    // A width wraps the text; a height fixes the box (0 = as the text needs).
    void setDimensions(float width, float height);
    Size getDimensions() const { return Size(width_, height_); }
    void setWidth(float width) { setDimensions(width, height_); }
    float getWidth() const { return width_; }
    void setHeight(float height) { setDimensions(width_, height); }
    void setMaxLineWidth(float width) { setDimensions(width, height_); }
    float getMaxLineWidth() const { return width_; }

    void setAlignment(TextHAlignment hAlign);
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign) { setAlignment(hAlign, vAlign_); }
    void setVerticalAlignment(TextVAlignment vAlign) { setAlignment(hAlign_, vAlign); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // Extra space after every glyph, in font pixels (bitmap fonts).
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return kerning_; }

    int getStringNumLines() const { return lines_; }
    // A system-font label's lines as wrapped (empty for a bitmap font).
    const std::vector<std::u32string>& getWrappedLines() const { return wrapped_; }
    bool isBitmapFont() const { return bitmap_ != nullptr; }
    // Code points the fonts could not draw in the current text.
    int getMissingGlyphCount() const { return missing_; }
    // Times the text was laid out and drawn into a picture; for tests of re-rendering.
    int getRenderCount() const { return renders_; }

    void setBlendMode(BlendMode mode) { blend_ = mode; }

    void draw(Canvas& canvas, const AffineTransform& world, std::uint8_t displayedOpacity,
              Color3B displayedColor) override;

    struct BitmapFont;

protected:
    Label();
    ~Label() override;

private:
    struct Glyph {
        float x0, y0, x1, y1; // node space
        float u0, v0, u1, v1;
        int page;
    };
    void refresh();
    // Undrawn (no canvas), a system-font label is only measured; its picture waits for a draw.
    void layoutSystem(bool measureOnly);
    void layoutBitmap();

    std::string text_;
    std::string font_ = "/system/fonts/Roboto.ttf";
    float fontSize_ = 12.0f;
    std::string fntFile_;
    std::shared_ptr<const BitmapFont> bitmap_;
    Color4B textColor_ = Color4B::WHITE;
    float width_ = 0.0f, height_ = 0.0f;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    float kerning_ = 0.0f;
    BlendMode blend_ = BlendMode::Alpha;

    int lines_ = 0;
    std::vector<std::u32string> wrapped_;
    int missing_ = 0;
    int renders_ = 0;
    bool pictureOwed_ = false; // measured undrawn: the picture is made at the first draw
    RefPtr<Texture> texture_;   // system-font picture
    std::vector<Glyph> glyphs_; // bitmap-font quads
    std::vector<Vertex> scratch_;
    std::vector<int> indices_;
};

} // namespace engine
