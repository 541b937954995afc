/*
 * Covers the property list reader from text to value tree: each kind of value, lenient conversion
 * between kinds, range limits, rejection of bad input and loading through the search paths.
 * Plist::parse() returns an empty optional on failure, so tests check that first and then walk the
 * tree with find(), which gives null for a missing key.
 */
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

namespace {

using engine::Plist;
using engine::PlistValue;

// A raw string, so the backslash and n in the last entry reach the parser as two characters and
// not as a line break.
const char* const kFrames = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>panel_weapon_01.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{60,52}}</string>
            <key>rotated</key><true/>
            <key>trimmed</key><false/>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>scale</key><real>0.5</real>
        <key>sizes</key><array><integer>-3</integer><string> spaced &amp; escaped </string><array/></array>
        <key>empty</key><string></string>
    </dict>
    <key>text</key><string>line one\nline two &lt;b&gt; 日本語</string>
</dict>
</plist>
)";

TEST(Plist, ReadsEveryValueKindIntoATree) {
    const std::optional<PlistValue> root = Plist::parse(kFrames);
    ASSERT_TRUE(root && root->isDict());
    const PlistValue* frame = root->find("frames")->find("panel_weapon_01.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->find("frame")->asString(), "{{2,4},{60,52}}");
    EXPECT_TRUE(frame->find("rotated")->asBool());
    EXPECT_FALSE(frame->find("trimmed")->asBool());
    EXPECT_EQ(frame->find("missing"), nullptr);

    const PlistValue& meta = *root->find("metadata");
    EXPECT_EQ(meta.find("format")->type(), PlistValue::Type::Integer);
    EXPECT_EQ(meta.find("format")->asInt(), 2);
    EXPECT_DOUBLE_EQ(meta.find("scale")->asDouble(), 0.5);
    const PlistValue::Array& sizes = meta.find("sizes")->asArray();
    // ASSERT ends the test here on a wrong size, before the indexing below could run past the end.
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].asInt(), -3);
    // Spaces at both ends of a string belong to the value, and the entity is decoded to a single
    // character.
    EXPECT_EQ(sizes[1].asString(), " spaced & escaped ");
    EXPECT_TRUE(sizes[2].isArray() && sizes[2].asArray().empty());
    EXPECT_EQ(meta.find("empty")->asString(), "");
    EXPECT_EQ(root->find("text")->asString(), "line one\\nline two <b> 日本語")
        << "backslash-n stays two characters";
}

TEST(Plist, NumbersAndTextConvertLeniently) {
    // Reading as an integer cuts the fraction off instead of rounding: 3.75 gives 3 and 2.9 gives
    // 2. Text holding a number converts too, a number reads back as text, and asking a string for
    // a dictionary gives an empty one.
    const std::optional<PlistValue> root =
        Plist::parse("<plist><dict><key>a</key><string>3.75</string><key>b</key><real>2.9</real>"
                     "<key>c</key><integer>7</integer></dict></plist>");
    ASSERT_TRUE(root);
    EXPECT_FLOAT_EQ(root->find("a")->asFloat(), 3.75f);
    EXPECT_EQ(root->find("a")->asInt(), 3);
    EXPECT_EQ(root->find("b")->asInt(), 2);
    EXPECT_EQ(root->find("c")->asString(), "7");
    EXPECT_DOUBLE_EQ(root->find("c")->asDouble(), 7.0);
    EXPECT_TRUE(root->find("a")->asDict().empty());
}

TEST(Plist, RealsPastTheIntegerRangeReadAsZeroOnEveryProcessor) {
    // Cast as it is, such a real gives the lowest number on x86-64 and the
    // nearest one on arm64; a file must read the same on both.
    struct Case {
        const char* value;
        std::int64_t expected;
    };
    // The valid range is lopsided: -2^63 is itself an int64 and is kept, while 2^63 is one too
    // many and reads as zero. Doubles just below 2^63 lie 1024 apart, which gives the fifth row.
    // The last row drops its half towards zero and lands one below the 32-bit minimum, so it fails
    // if the value passes through an int.
    const Case cases[] = {
        {"<real>1e300</real>", 0},
        {"<real>-1e300</real>", 0},
        {"<real>9223372036854775808</real>", 0}, // 2^63, one past the top
        {"<real>-9223372036854775808</real>", std::numeric_limits<std::int64_t>::min()},
        {"<real>9223372036854774784</real>", 9223372036854774784}, // the last double below 2^63
        {"<real>-2147483649.5</real>", -2147483649},
    };
    for (const Case& c : cases) {
        const std::optional<PlistValue> root =
            Plist::parse(std::string("<plist><dict><key>n</key>") + c.value + "</dict></plist>");
        ASSERT_TRUE(root) << c.value;
        EXPECT_EQ(root->find("n")->asInt64(), c.expected) << c.value;
    }
    // The 32-bit read follows the same rule for a real this large.
    EXPECT_EQ(Plist::parse("<plist><dict><key>n</key><real>1e300</real></dict></plist>")->find("n")->asInt(), 0);
}

TEST(Plist, MalformedInputFailsCleanly) {
    // One broken spot is enough to lose the whole document; no partial tree comes back.
    const char* bad[] = {
        "",
        "<plist><dict><key>a</key><string>x</dict></plist>",              // unclosed element
        "<plist><dict><key>a</key></dict></plist>",                       // key without value
        "<plist><dict><string>x</string></dict></plist>",                 // value without key
        "<plist><dict><key>a</key><integer>12x</integer></dict></plist>", // not a number
        "<plist><dict><key>a</key><real></real></dict></plist>",
        "<plist><dict><key>a</key><color>red</color></dict></plist>", // not a plist element
        "<plist></plist>",
        "plain text",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(Plist::parse(text).has_value()) << text;
    }
    // Well formed, but nested past any real file.
    std::string deep;
    // Wraps from the inside out, giving 5000 arrays in one another. The parser has to refuse such
    // depth, as each level could cost a recursive parser stack space.
    for (int i = 0; i < 5000; ++i) {
        deep = "<array>" + deep + "</array>";
    }
    EXPECT_FALSE(Plist::parse("<plist>" + deep + "</plist>").has_value());
}

TEST(Plist, DictionaryFileThroughTheSearchPaths) {
    const testsupport::TempFolder folder("plist");
    const std::string dir = folder.path();
    std::filesystem::create_directories(dir + "/plist");
    // The unnamed stream closes at the semicolon, so the file is complete before it is read.
    std::ofstream(dir + "/plist/strings_en.plist")
        << "<plist><dict><key>ok</key><string>OK</string></dict></plist>";
    std::ofstream(dir + "/plist/list.plist") << "<plist><array><string>OK</string></array></plist>";
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // The search paths belong to the shared instance, so the list is saved here and put back at
    // the end for the tests that follow.
    const std::vector<std::string> saved = files.getSearchPaths();
    files.setSearchPaths({dir});

    const std::optional<PlistValue::Dict> strings = Plist::readDictionary("plist/strings_en.plist");
    ASSERT_TRUE(strings);
    EXPECT_EQ(strings->at("ok").asString(), "OK");
    EXPECT_FALSE(Plist::readDictionary("plist/list.plist")) << "the root is an array";
    // A file that is not found gives the same empty result as one with the wrong root.
    EXPECT_FALSE(Plist::readDictionary("plist/strings_xx.plist"));

    files.setSearchPaths(saved);
}

} // namespace
