/*
 * Checks the sprite sheet reader, which turns a property list into a texture name and a list of
 * frames. Formats 2 and 3 store the same facts under different keys, and both must come out in the
 * same frame fields. Inputs are built as text by plist(), parsed once and compared field by field;
 * the last test expects a reason for each refusal.
 */
#include <gtest/gtest.h>

#include "engine/media/detail/FrameList.h"

using engine::media_detail::parseFrameList;

namespace {

// Wraps the given entries in the two dictionaries the reader looks for, so a test spells out only
// the part it is about.
std::string plist(const std::string& frames, const std::string& meta) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict>" + meta + "</dict></dict></plist>";
}

TEST(FrameList, ReadsFormatTwoRotatedAndTrimmed) {
    // Frame a was trimmed, as its source of 16 by 24 is larger than its box of 10 by 20. It is
    // also rotated, yet its height must stay 20: the box is passed on as written, without swapping
    // the sides.
    auto list = parseFrameList(
        plist("<key>a.png</key><dict><key>frame</key><string>{{2,3},{10,20}}</string>"
              "<key>offset</key><string>{1,-2}</string><key>rotated</key><true/>"
              "<key>sourceColorRect</key><string>{{4,0},{10,20}}</string><key>sourceSize</"
              "key><string>{16,24}</string></dict>"
              "<key>b.png</key><dict><key>frame</key><string>{{0,0},{5,5}}</string><key>rotated</key><false/"
              "></dict>",
              "<key>format</key><integer>2</integer><key>textureFileName</key><string>atlas.png</string>"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->textureFile, "atlas.png");
    ASSERT_EQ(list->frames.size(), 2u);
    const auto& a = list->frames[0];
    EXPECT_EQ(a.name, "a.png"); // frames come back sorted by name
    EXPECT_TRUE(a.rotated);
    EXPECT_FLOAT_EQ(a.rect.x, 2);
    EXPECT_FLOAT_EQ(a.rect.h, 20);
    EXPECT_FLOAT_EQ(a.offsetY, -2);
    EXPECT_FLOAT_EQ(a.sourceW, 16);
    // Untrimmed frame without a source size takes its own size.
    EXPECT_FALSE(list->frames[1].rotated);
    // Frame b names no source size, so the 5 comes from its own box.
    EXPECT_FLOAT_EQ(list->frames[1].sourceH, 5);
}

TEST(FrameList, ReadsFormatThree) {
    // Each value differs from its neighbours, so a mixed-up key shows: the source height must be
    // 11 from spriteSourceSize, not 9 from spriteSize. The aliases entry must not disturb the
    // reading.
    auto list = parseFrameList(
        plist("<key>c.png</key><dict><key>aliases</key><array/><key>spriteOffset</key><string>{0,1}</string>"
              "<key>spriteSize</key><string>{8,9}</string><key>spriteSourceSize</key><string>{8,11}</string>"
              "<key>textureRect</key><string>{{30,40},{8,9}}</string><key>textureRotated</key><true/></dict>",
              "<key>format</key><integer>3</integer><key>realTextureFileName</key><string>x.png</string>"
              "<key>textureFileName</key><string>y.png</string>"));
    ASSERT_TRUE(list);
    // Both texture names are given, and the real one wins over the plain one.
    EXPECT_EQ(list->textureFile, "x.png");
    ASSERT_EQ(list->frames.size(), 1u);
    EXPECT_TRUE(list->frames[0].rotated);
    EXPECT_FLOAT_EQ(list->frames[0].rect.y, 40);
    EXPECT_FLOAT_EQ(list->frames[0].sourceH, 11);
    EXPECT_FLOAT_EQ(list->frames[0].offsetY, 1);
}

TEST(FrameList, RejectsMalformedLists) {
    const std::string meta2 = "<key>format</key><integer>2</integer>";
    // The truncated case keeps 90 characters, which ends just inside the frames dictionary, at the
    // opening bracket of its first key. The box cases show that four numbers are required and that
    // a size may not be negative. Format 7 is neither of the two layouts read above.
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"not xml", "{{1,2}"},
        {"truncated",
         plist("<key>a.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>", meta2)
             .substr(0, 90)},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"frame not a dict", plist("<key>a.png</key><string>x</string>", meta2)},
        {"box with three numbers",
         plist("<key>a.png</key><dict><key>frame</key><string>{{0,0},{1}}</string></dict>", meta2)},
        {"box with words",
         plist("<key>a.png</key><dict><key>frame</key><string>{{a,b},{c,d}}</string></dict>", meta2)},
        {"missing frame box",
         plist("<key>a.png</key><dict><key>offset</key><string>{0,0}</string></dict>", meta2)},
        {"negative size",
         plist("<key>a.png</key><dict><key>frame</key><string>{{0,0},{-3,4}}</string></dict>", meta2)},
        {"unknown format", plist("", "<key>format</key><integer>7</integer>")},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so a reason left by an earlier case cannot hide a silent
        // failure in this one.
        std::string why;
        EXPECT_FALSE(parseFrameList(c.xml, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

} // namespace
