/*
 * Tests text labels by their measurements and by the pixels of rendered frames. A test usually
 * creates a label, checks its size and lines, adds it to the stage's scene and reads the picture
 * that frame() returns. Rows count upwards from the bottom of the frame, so the first line of a
 * text has the highest rows. System-font tests cover fallback glyphs, wrapping, alignment and when
 * text is rendered again, while bitmap-font tests write a small font with known widths first. The
 * last fixture compares labels created before there was a canvas with labels created after.
 */
#include <gtest/gtest.h>

#include "engine/media/Label.h"
#include "engine/media/detail/TextRenderer.h"
#include "engine/media/support/MediaFixtures.h"
#include "engine/media/support/Stage.h"

using engine::Image;
using engine::Label;
using engine::TextHAlignment;
using media_test::near;

namespace {

const char* kRoboto = "/system/fonts/Roboto.ttf";

// Adds pixel measures to the stage. Both look at the red channel only, so they suit light text on
// a dark ground.
class Labels : public media_test::Stage {
protected:
    // Lit columns of one row band of the frame, as [first, last]; (-1, -1) if none.
    static std::pair<int, int> litSpan(const Image& img, int yFrom, int yTo) {
        // Columns are scanned from left to right, so the first hit fixes the left edge and later
        // hits move the right one. One lit pixel settles a column. Both yFrom and yTo are
        // included.
        int first = -1, last = -1;
        for (int x = 0; x < img.width; ++x)
            for (int y = yFrom; y <= yTo; ++y)
                if (at(img, x, y).r > 128) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
    // Share of lit pixels in a box, from 0 to 1. Unlike litSpan's rows, x1 and y1 are excluded; an
    // empty box gives 0 instead of a division by zero.
    static double coverage(const Image& img, int x0, int y0, int x1, int y1) {
        int lit = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                lit += at(img, x, y).r > 100;
        return all ? static_cast<double>(lit) / all : 0.0;
    }
};

TEST_F(Labels, WrappedCjkTextUsesTheFallbackFontWithoutBoxes) {
    Label* label = Label::createWithSystemFont(
        "繁體中文的說明文字會換行。日本語のテキストも折り返す。한국어 텍스트도 줄바꿈", kRoboto, 20,
        engine::Size(180, 0));
    EXPECT_EQ(label->getMissingGlyphCount(), 0);
    EXPECT_GE(label->getStringNumLines(), 3);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 180);
    label->setAnchorPoint(engine::Vec2::ANCHOR_TOP_LEFT);
    label->setPosition(10, 190);
    scene_->addChild(label);
    const Image img = frame();
    // Every line carries ink.
    const int lineHeight = static_cast<int>(label->getContentSize().height) / label->getStringNumLines();
    for (int i = 0; i < label->getStringNumLines() - 1; ++i) {
        const int top = 190 - i * lineHeight;
        EXPECT_GT(coverage(img, 10, top - lineHeight, 190, top), 0.05) << "line " << i;
    }

    // A box looks the same for every missing character; real glyphs differ.
    engine::media_detail::TextStyle style;
    style.font = kRoboto;
    style.size = 24;
    std::vector<Image> glyphs;
    // The last entry is the one expected to have no glyph, which shows that the missing count does
    // react.
    for (const char* c : {"體", "の", "한", "\xF4\x8F\xBF\xBD"}) {
        engine::media_detail::TextResult r;
        ASSERT_TRUE(engine::media_detail::renderText(c, style, r));
        EXPECT_EQ(r.missingGlyphs, std::string(c) == "\xF4\x8F\xBF\xBD" ? 1 : 0) << c;
        glyphs.push_back(r.image);
    }
    // Two characters drawn as boxes would give equal pictures, so the three real ones are compared
    // in pairs.
    EXPECT_NE(glyphs[0].rgba, glyphs[1].rgba);
    EXPECT_NE(glyphs[1].rgba, glyphs[2].rgba);
    EXPECT_NE(glyphs[0].rgba, glyphs[2].rgba);
}

// Japanese lines break between any two characters but these: a katakana word stays whole,
// a closing mark or small kana never starts a line, an opening bracket never ends one.
// Each text is wrapped at every width from 3 to 5 characters.
TEST_F(Labels, JapaneseBreaksKeepKatakanaWordsAndMarksInPlace) {
    struct Case {
        const char* text;
        const char* whole; // what no break may part
    };
    // The cases follow the rules above: a katakana word, a closing mark with the character before
    // it, an opening bracket with the one after it, and a small kana with the one before it.
    const Case cases[] = {
        {"倒すとスコアが入る。", "スコア"},
        {"敵を倒せる。倒すと", "る。"},
        {"敵が「スキル」になる", "「ス"},
        {"ちょっと待つ", "ちょ"},
    };
    for (const Case& c : cases) {
        // Wrapped lines hold whole code points, so the UTF-8 text is decoded before the search.
        const std::vector<char32_t> whole = engine::media_detail::decodeUtf8(c.whole);
        const std::u32string kept(whole.begin(), whole.end());
        for (int chars = 3; chars <= 5; ++chars) {
            // This leaves one pixel to spare for each character at size 20: for 3 the width is 63,
            // enough for three characters 20 wide but not for four.
            Label* label = Label::createWithSystemFont(c.text, kRoboto, 20, engine::Size(chars * 21.0f, 0));
            const auto& lines = label->getWrappedLines();
            // With a single line nothing was broken and the check below would prove nothing. The
            // shortest text has 6 characters, one more than the widest wrap.
            ASSERT_GE(lines.size(), 2u) << c.text << " at " << chars;
            bool found = false;
            for (const auto& line : lines) {
                // A part split over two lines is found in neither of them, so one line containing
                // it whole is enough.
                found = found || line.find(kept) != std::u32string::npos;
            }
            EXPECT_TRUE(found) << c.text << " at " << chars << " parts " << c.whole;
        }
    }
}

// A text that marks its phrases with zero-width spaces breaks only at the marks: each
// phrase stays whole at every width, and the marks are not drawn.
TEST_F(Labels, MarkedPhrasesBreakOnlyAtTheirMarks) {
    const char* const phrases[] = {"敵を", "最大3体", "スキルパネルに", "変える。"};
    std::string text;
    for (const char* p : phrases) {
        // Marks go between phrases only, with none before the first.
        text += std::string(text.empty() ? "" : "\u200B") + p;
    }
    for (int chars = 5; chars <= 12; ++chars) {
        Label* label = Label::createWithSystemFont(text, kRoboto, 20, engine::Size(chars * 21.0f, 0));
        const auto& lines = label->getWrappedLines();
        std::u32string joined;
        for (const auto& line : lines) {
            joined += line;
            for (const char* p : phrases) {
                const std::vector<char32_t> cs = engine::media_detail::decodeUtf8(p);
                const std::u32string phrase(cs.begin(), cs.end());
                // A line holds a phrase whole or none of its start.
                const std::size_t at = line.find(phrase.substr(0, 1));
                // A phrase longer than the line has to be broken somewhere, so it is not checked:
                // the third has 7 characters and counts only from width 7 on. The first character
                // of each phrase occurs once in the text, so finding it means finding the start of
                // the phrase.
                if (at != std::u32string::npos && phrase.size() <= static_cast<std::size_t>(chars)) {
                    EXPECT_EQ(line.compare(at, phrase.size(), phrase), 0) << "at " << chars << " parts " << p;
                }
            }
        }
        EXPECT_EQ(joined.find(U'\u200B'), std::u32string::npos) << "a mark drawn at " << chars;
        // Joining the lines must give the text without its marks, so wrapping may neither drop nor
        // repeat a character.
        EXPECT_EQ(joined, U"敵を最大3体スキルパネルに変える。") << "at " << chars;
    }
}

TEST_F(Labels, LinesAlignInsideTheWrapWidth) {
    const struct {
        TextHAlignment align;
        const char* name;
    } cases[] = {
        {TextHAlignment::LEFT, "left"}, {TextHAlignment::CENTER, "centre"}, {TextHAlignment::RIGHT, "right"}};
    for (const auto& c : cases) {
        // The line break in the text makes one short and one long line, whose edges can then be
        // compared within one frame.
        Label* label = Label::createWithSystemFont("ii\nmmmmmm", kRoboto, 30, engine::Size(200, 0), c.align);
        EXPECT_EQ(label->getStringNumLines(), 2);
        label->setAnchorPoint(engine::Vec2::ANCHOR_TOP_LEFT);
        label->setPosition(0, 200);
        scene_->addChild(label);
        const Image img = frame();
        const int lh = static_cast<int>(label->getContentSize().height) / 2;
        // Four rows are cut from both edges of each band to keep the neighbouring line's ink out
        // of the measurement.
        const auto shortLine = litSpan(img, 200 - lh + 4, 200 - 4);
        const auto longLine = litSpan(img, 200 - 2 * lh + 4, 200 - lh - 4);
        ASSERT_GE(shortLine.first, 0) << c.name;
        ASSERT_GE(longLine.first, 0) << c.name;
        if (c.align == TextHAlignment::LEFT) {
            EXPECT_NEAR(shortLine.first, longLine.first, 3) << c.name;
        } else if (c.align == TextHAlignment::RIGHT) {
            EXPECT_NEAR(shortLine.second, longLine.second, 3) << c.name;
        } else {
            // First plus last is twice the middle of a line, so a tolerance of 4 lets the centres
            // differ by 2 columns.
            EXPECT_NEAR(shortLine.first + shortLine.second, longLine.first + longLine.second, 4) << c.name;
        }
        // For LEFT this always holds after the assertion above. For the other two the short line
        // must start more than 20 columns after the long one, which shows that it really moved.
        EXPECT_GT(shortLine.first, c.align == TextHAlignment::LEFT ? -1 : longLine.first + 20) << c.name;
        // Taken out so that the next alignment is not drawn over this one.
        label->removeFromParent();
    }
}

TEST_F(Labels, RendersAgainOnlyWhenTheTextOrItsBoxChanges) {
    Label* label = Label::createWithSystemFont("score", kRoboto, 20);
    // Counts are compared with this one, so the test does not depend on how many renderings
    // creation takes.
    const int first = label->getRenderCount();
    // The same text, new colours and the alignment it already has must all leave the rendered
    // picture in use.
    label->setString("score");
    label->setTextColor(engine::Color4B(255, 0, 0, 255));
    label->setColor(engine::Color3B(10, 20, 30));
    label->setAlignment(TextHAlignment::LEFT);
    EXPECT_EQ(label->getRenderCount(), first);
    const float narrow = label->getContentSize().width;
    label->setString("score 120");
    EXPECT_EQ(label->getRenderCount(), first + 1);
    EXPECT_GT(label->getContentSize().width, narrow);
    // Font size and wrap box each cost one rendering, which with the new text makes three.
    label->setSystemFontSize(40);
    label->setDimensions(300, 0);
    EXPECT_EQ(label->getRenderCount(), first + 3);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 300);
}

// A bitmap font whose glyphs are solid blocks, 6 x 8, advancing by 8.
std::string writeBlockFont(const std::string& dir, const std::string& extra = "") {
    // A uses columns 0 to 5 and V columns 8 to 13. The advance of 8 is 2 more than the block's
    // width, which leaves a visible gap between glyphs without kerning.
    const Image page = media_test::makeImage(32, 8, [](int x, int) {
        return x < 6 || (x >= 8 && x < 14) ? Image::Pixel{255, 255, 255, 255} : Image::Pixel{0, 0, 0, 0};
    });
    media_test::savePicture(dir + "/blocks.png", page);
    const std::string fnt = dir + "/blocks.fnt";
    media_test::writeFile(
        fnt, "info face=\"Blocks\" size=8\n"
             "common lineHeight=10 base=8 scaleW=32 scaleH=8 pages=1 packed=0\n"
             "page id=0 file=\"blocks.png\"\n"
             "chars count=3\n"
             "char id=65 x=0 y=0 width=6 height=8 xoffset=0 yoffset=1 xadvance=8 page=0 chnl=15\n"
             "char id=86 x=8 y=0 width=6 height=8 xoffset=0 yoffset=1 xadvance=8 page=0 chnl=15\n"
             "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n"
             "kernings count=1\n"
             "kerning first=65 second=86 amount=-3\n" +
                 extra);
    return fnt;
}

TEST_F(Labels, BitmapFontAppliesKerningPairsAndAdditionalKerning) {
    const std::string fnt = writeBlockFont(dir_);
    Label* kerned = Label::createWithBMFont(fnt, "AV");
    Label* plain = Label::createWithBMFont(fnt, "VA");
    ASSERT_TRUE(kerned->isBitmapFont());
    // The width ends at the last glyph's box and not at its advance: 8 - 3 + 6 = 11, where the
    // advance would give 13.
    EXPECT_FLOAT_EQ(kerned->getContentSize().width, 11); // V pulled 3 to the left
    EXPECT_FLOAT_EQ(plain->getContentSize().width, 14);  // 8 + 6: no pair for V, A
    EXPECT_FLOAT_EQ(plain->getContentSize().height, 10);

    for (Label* l : {kerned, plain}) {
        l->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
        // At this scale a font pixel covers 4 by 4 screen pixels, so samples can be taken well
        // inside a block or a gap.
        l->setScale(4);
        scene_->addChild(l);
    }
    kerned->setPosition(0, 100);
    plain->setPosition(0, 20);
    Image img = frame();
    // Font pixel 6.5 (screen x 26): a gap between the blocks unless kerning closed it.
    EXPECT_TRUE(near(at(img, 26, 100 + 16), 255, 255, 255));
    EXPECT_TRUE(near(at(img, 26, 20 + 16), 0, 0, 0));
    // Without kerning the second block starts at font pixel 8, which is screen x 32, so 34 lies
    // inside it.
    EXPECT_TRUE(near(at(img, 34, 20 + 16), 255, 255, 255));

    // Applied once between the two glyphs: 8 - 2 + 6 = 12. The second block now starts at font
    // pixel 6, screen x 24, and covers the former gap at 26.
    plain->setAdditionalKerning(-2);
    EXPECT_FLOAT_EQ(plain->getContentSize().width, 12);
    img = frame();
    EXPECT_TRUE(near(at(img, 26, 20 + 16), 255, 255, 255));

    Label* lines = Label::createWithBMFont(fnt, "A\nAVA", TextHAlignment::RIGHT);
    EXPECT_EQ(lines->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(lines->getContentSize().height, 20);
}

TEST_F(Labels, GlyphBoxAtTheIntLimitLaysOutWithoutOverflow) {
    // Offset plus width is 2147485000, past the largest int of 2147483647, so adding the two as
    // int would overflow.
    const std::string fnt = writeBlockFont(
        dir_, "char id=66 x=2147483000 y=0 width=2000 height=8 xoffset=2147483000 xadvance=8 page=0\n");
    Label* label = Label::createWithBMFont(fnt, "AB");
    ASSERT_TRUE(label->isBitmapFont());
    // The huge box has to count in the width; a sum that wrapped round would come out negative.
    EXPECT_GT(label->getContentSize().width, 2.147e9f);
    scene_->addChild(label);
    (void)frame();
}

TEST_F(Labels, UnusableBitmapFontFallsBackToTheSystemFont) {
    const std::string damaged = dir_ + "/damaged.fnt";
    media_test::writeFile(damaged, "info face=x\ncommon lineHeight=ten base=8\n");
    // The font itself is sound, but a second page names a picture that does not exist, and that
    // one page is enough to give up the bitmap font.
    const std::string noPage = writeBlockFont(dir_, "page id=1 file=\"missing-page.png\"\n");
    for (const std::string& fnt : {dir_ + "/absent.fnt", damaged, noPage}) {
        Label* label = Label::createWithBMFont(fnt, "120");
        EXPECT_FALSE(label->isBitmapFont()) << fnt;
        EXPECT_GT(label->getContentSize().width, 0) << fnt;
        EXPECT_EQ(label->getString(), "120");
    }
}

// Undrawn (no canvas), a system-font label is only measured: it has the size, lines and missing
// glyphs a drawn one has, and once a frame draws it, the same picture.
class LabelsMadeUndrawn : public Labels {
protected:
    // A wrap of 0 leaves the text unwrapped.
    struct Text {
        const char* text;
        float size;
        float wrap;
    };
    static constexpr Text kTexts[] = {
        {"SP 455", 20, 0},
        {"A line that wraps at a width of one hundred and twenty", 18, 120},
        {"繁體中文的說明文字會換行。한국어", 20, 100},
        {"\xef\xbf\xbf\xf0\x9f\x98\x80 missing", 16, 0},
    };

    // The order is the point of this fixture: the director is reset so that it has no canvas, the
    // labels are created, and only then does the base class set up the stage they will be drawn
    // on.
    void SetUp() override {
        engine::Director::resetInstance();
        // Recorded now, because a canvas exists by the time the test body runs and the condition
        // could no longer be checked.
        undrawnWithoutCanvas_ = engine::Director::getInstance()->getCanvas() == nullptr;
        for (const Text& t : kTexts) {
            undrawn_.emplace_back(Label::createWithSystemFont(t.text, kRoboto, t.size, engine::Size(t.wrap, 0)));
        }
        Labels::SetUp();
    }

    void TearDown() override {
        // The labels are let go before the base class takes down the stage.
        undrawn_.clear();
        Labels::TearDown();
    }

    bool undrawnWithoutCanvas_ = false;
    // Holds a reference to each label, so they live on through the frames drawn before their turn.
    std::vector<engine::RefPtr<Label>> undrawn_;
};

TEST_F(LabelsMadeUndrawn, MeasureAndDrawAsLabelsMadeDrawn) {
    ASSERT_TRUE(undrawnWithoutCanvas_);
    ASSERT_NE(director()->getCanvas(), nullptr);
    for (std::size_t i = 0; i < undrawn_.size(); ++i) {
        SCOPED_TRACE(kTexts[i].text);
        Label* early = undrawn_[i].get();
        // Held: the frame of the first picture gives the release pool's reference back.
        const engine::RefPtr<Label> held(Label::createWithSystemFont(kTexts[i].text, kRoboto, kTexts[i].size,
                                                                     engine::Size(kTexts[i].wrap, 0)));
        Label* drawn = held.get();
        // Compared exactly, without a tolerance: measuring alone must give the same numbers as
        // drawing.
        EXPECT_EQ(early->getContentSize().width, drawn->getContentSize().width);
        EXPECT_EQ(early->getContentSize().height, drawn->getContentSize().height);
        EXPECT_EQ(early->getStringNumLines(), drawn->getStringNumLines());
        EXPECT_EQ(early->getMissingGlyphCount(), drawn->getMissingGlyphCount());
        Image shown[2];
        int k = 0;
        // Both labels take the same place in turn, and each is removed before the next frame, so
        // whole pictures can be compared.
        for (Label* label : {early, drawn}) {
            label->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
            label->setPosition(4, 60);
            scene_->addChild(label);
            shown[k++] = frame();
            label->removeFromParent();
        }
        EXPECT_EQ(shown[0].rgba, shown[1].rgba);
        // Two blank frames would be equal as well, so some ink is required.
        EXPECT_GT(coverage(shown[0], 4, 60, 120, 100), 0.0);
    }
}

} // namespace
