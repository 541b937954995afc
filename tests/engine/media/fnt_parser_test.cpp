/*
 * Checks the text bitmap font parser against one good file and a table of broken ones. A good file
 * yields line metrics, pages by index, glyphs by character code and kerning by pair; a broken one
 * yields no result and a reason in the optional second argument.
 */
#include <gtest/gtest.h>

#include "engine/media/detail/FntParser.h"

using engine::media_detail::parseFnt;

namespace {

// Holds variations the parser must accept: a quoted file name with a space, one line with a
// Windows line end, and values padded into columns with runs of spaces.
const char* kGood =
    "info face=\"Test Font\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=36 base=29 scaleW=64 scaleH=64 pages=1 packed=0\r\n"
    "page id=0 file=\"test font.png\"\n"
    "chars count=2\n"
    "char id=65   x=0     y=0     width=10    height=12    xoffset=1     yoffset=4     xadvance=11    page=0 "
    " chnl=15\n"
    "char id=86 x=12 y=0 width=10 height=12 xoffset=0 yoffset=4 xadvance=10 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65  second=86  amount=-3\n";

TEST(FntParser, ReadsGlyphsPagesAndKerning) {
    auto f = parseFnt(kGood);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lineHeight, 36);
    EXPECT_EQ(f->base, 29);
    ASSERT_EQ(f->pages.size(), 1u);
    EXPECT_EQ(f->pages[0], "test font.png");
    ASSERT_EQ(f->glyphs.count(65), 1u);
    EXPECT_EQ(f->glyphs.at(65).xoffset, 1);
    EXPECT_EQ(f->glyphs.at(86).x, 12);
    EXPECT_EQ(f->kerning(65, 86), -3);
    // Kerning depends on the order of the pair, and a pair that is not listed gives 0.
    EXPECT_EQ(f->kerning(86, 65), 0);
}

TEST(FntParser, RejectsMalformedFiles) {
    // These three lines together form a usable font, so a case can leave one out or spoil one.
    const std::string common = "common lineHeight=36 base=29 scaleW=64 scaleH=64 pages=1\n";
    const std::string page = "page id=0 file=\"a.png\"\n";
    const std::string glyph =
        "char id=65 x=0 y=0 width=10 height=12 xoffset=0 yoffset=0 xadvance=11 page=0\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"binary", std::string("BMF\x03\x01\x00\x00", 7)},
        {"no common", page + glyph},
        {"no page", common + glyph},
        {"no glyphs", common + page},
        {"glyph on a missing page",
         common + page + "char id=66 x=0 y=0 width=1 height=1 xadvance=1 page=3\n"},
        {"number with junk", common + page + "char id=65 x=0 y=0 width=1Z height=1 xadvance=1 page=0\n"},
        {"unterminated quote", common + "page id=0 file=\"a.png\n" + glyph},
        {"negative size", common + page + "char id=65 x=0 y=0 width=-4 height=1 xadvance=1 page=0\n"},
        {"zero line height", "common lineHeight=0 base=0\n" + page + glyph},
        {"page gap", common + "page id=1 file=\"b.png\"\n" + glyph},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a reason found in it must come from this call. The page cases
        // matter because glyphs name their page by number: page 3 does not exist, and a list
        // starting at 1 leaves page 0 without a file.
        std::string why;
        EXPECT_FALSE(parseFnt(c.text, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

} // namespace
