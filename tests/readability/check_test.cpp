/*
 * Tests the checks that look for text, buttons, plates and bars a player could not read. For most
 * of them a builder function lays a tiny scene, the shared stage runs it and grabs a frame, and
 * checkScreen() gets both the scene and the picture. The names of the checks that fire must equal
 * the expected set exactly, so a false alarm fails a case just as a miss does. Two further tests
 * cover the line-break rule on ready-made lines and the reader of the list of expected failures.
 */
#include "Check.h"
#include "LineBreaks.h"
#include "Stage.h"

#include "engine/core/Scene.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/media/nodes/ProgressTimer.h"
#include "engine/media/widgets/Menu.h"
#include "ui/Modal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Color3B;
using engine::Vec2;

constexpr const char* kFont = "/system/fonts/Roboto.ttf";
const Color3B kCream{255, 251, 205};
const Color3B kNavy{20, 30, 80};

// A plain rectangle placed by its centre. With opacity 0 it draws nothing itself but still serves
// as a parent with a size of its own.
engine::Sprite* block(Vec2 centre, float w, float h, Color3B colour, std::uint8_t opacity = 255) {
    auto* sprite = engine::Sprite::create();
    sprite->setTextureRect(engine::Rect(0, 0, w, h));
    sprite->setColor(colour);
    sprite->setOpacity(opacity);
    sprite->setPosition(centre);
    return sprite;
}

engine::Label* text(const std::string& s, Vec2 at, Color3B colour = kCream, float size = 30) {
    auto* label = engine::Label::createWithSystemFont(s, kFont, size);
    label->setColor(colour);
    label->setPosition(at);
    return label;
}

// The rectangle fills the item from its lower left corner, so children use the same coordinates:
// (150, 40) is the middle of a button of 300 by 80. The callback is empty, as no case presses a
// button.
engine::MenuItemSprite* button(Vec2 at, float w, float h, Color3B colour = Color3B(60, 60, 60)) {
    auto* item =
        engine::MenuItemSprite::create(block(Vec2(w / 2, h / 2), w, h, colour), nullptr, [](engine::Ref*) {});
    item->setPosition(at);
    return item;
}

// Buttons in one menu at the scene's origin, as the game lays them out.
void addMenu(engine::Scene* scene, const std::vector<engine::MenuItem*>& items) {
    auto* menu = engine::Menu::createWithArray(items);
    // Items are placed relative to their menu, so with the menu at zero their positions are scene
    // coordinates.
    menu->setPosition(Vec2::ZERO);
    scene->addChild(menu);
}

// A horizontal progress display at `percent` whose picture, 240 wide, is coloured from
// column `colouredFrom` on (a bar drawn with a transparent start).
engine::ProgressTimer* bar(float percent, int colouredFrom) {
    engine::Image picture;
    picture.width = 240;
    picture.height = 20;
    // Starts fully transparent, so the columns before colouredFrom stay invisible.
    picture.rgba.assign(240 * 20 * 4, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = colouredFrom; x < 240; ++x) {
            // Four bytes a pixel, row after row: pixel 72 of row 1 starts at byte (240 + 72) * 4 =
            // 1248.
            std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * 240 + x) * 4];
            p[0] = 60;
            p[1] = 200;
            p[2] = 160;
            p[3] = 255;
        }
    }
    auto* sprite = engine::Sprite::createWithTexture(engine::Texture::createFromImage(picture));
    auto* progress = engine::ProgressTimer::create(sprite);
    progress->setMidpoint(Vec2(0, 0));
    progress->setBarChangeRate(Vec2(1, 0));
    // At 36.5 the first 87.6 of the 240 columns are revealed. With colour from column 72 on, only
    // 15.6 of the 168 coloured ones show, about 9 %. At 25 the 60 revealed columns are all
    // transparent.
    progress->setPercentage(percent);
    progress->setPosition(Vec2(300, 300));
    return progress;
}

// A picture of one colour (a texture, as the game's pictures are), with a band of another
// colour across its middle rows when `line` is given.
engine::Sprite* picture(Vec2 centre, int w, int h, Color3B colour, const Color3B* line = nullptr) {
    engine::Image image;
    image.width = w;
    image.height = h;
    // Filling with 255 also sets the alpha, so the loop below writes only the three colour bytes.
    image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y) {
        // Five rows around the middle: in a picture 80 high, rows 38 to 42.
        const bool band = line != nullptr && std::abs(y - h / 2) < 3;
        const Color3B c = band ? *line : colour;
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    auto* sprite = engine::Sprite::createWithTexture(engine::Texture::createFromImage(image));
    sprite->setPosition(centre);
    return sprite;
}

// Each case lays a small scene over a navy screen and names the checks it must fail.
struct Case {
    // Also becomes the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::function<void(engine::Scene*)> lay;
    // The complete set of checks that must fire; an empty set means the scene must pass them all.
    std::set<std::string> fails;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class ReadabilityCheck : public ::testing::TestWithParam<Case> {
protected:
    // One stage serves the whole suite, and check() calls begin() on it for each case.
    static void SetUpTestSuite() { stage = new screens::Stage(screens::FrameSize{540, 960}); }
    static void TearDownTestSuite() {
        delete stage;
        stage = nullptr;
    }

    std::vector<screens::Finding> check(const std::function<void(engine::Scene*)>& lay) {
        stage->begin(screens::languages().front());
        auto* scene = engine::Scene::create();
        const auto size = stage->visibleSize();
        // Added first, so it lies under all that the case adds.
        scene->addChild(block(stage->centre(), size.width, size.height, kNavy));
        lay(scene);
        // The scene has to run before the frame is grabbed, since the checks compare the nodes
        // with what was drawn.
        stage->run(scene);
        engine::Image frame;
        EXPECT_TRUE(stage->grab(frame));
        return screens::checkScreen(*stage, "fixture", frame);
    }

    static screens::Stage* stage;
};

// A static member needs this definition outside its class. It stays null until the suite is set
// up.
screens::Stage* ReadabilityCheck::stage = nullptr;

TEST_P(ReadabilityCheck, FindsWhatAPlayerCouldNotRead) {
    ASSERT_TRUE(stage->isOpen());
    const Case& c = GetParam();
    // A set, so a check that reports several places counts once. The cases fix which checks fire,
    // not how often.
    std::set<std::string> found;
    for (const auto& f : check(c.lay)) {
        found.insert(f.check);
        EXPECT_FALSE(f.key.empty());
        EXPECT_FALSE(f.boxes.empty()) << f.check;
    }
    EXPECT_EQ(found, c.fails);
}

const Color3B kRust{170, 40, 30};

const Case kCases[] = {
    // A caption beside a picture keeps a gap; one printed on a picture is its own.
    {"a_caption_running_into_the_picture_beside_it",
     [](engine::Scene* s) {
         // The picture's left edge is at x 340, only 40 from the caption's centre, and the word
         // reaches past it.
         s->addChild(picture(Vec2(380, 500), 80, 80, Color3B(200, 120, 40)));
         s->addChild(text("Receive", Vec2(300, 500)));
     },
     {"caption-touches"}},
    {"a_caption_clear_of_the_picture_beside_it",
     [](engine::Scene* s) {
         // The same scene with the picture 40 further right: its edge at 380 now leaves a gap.
         s->addChild(picture(Vec2(420, 500), 80, 80, Color3B(200, 120, 40)));
         s->addChild(text("Receive", Vec2(300, 500)));
     },
     {}},
    {"a_caption_printed_on_a_picture",
     [](engine::Scene* s) {
         // Spans x 150 to 450 and y 460 to 540, so the caption lies wholly inside it.
         s->addChild(picture(Vec2(300, 500), 300, 80, Color3B(40, 40, 40)));
         s->addChild(text("Receive", Vec2(300, 500)));
     },
     {}},
    {"an_icon_on_a_button_running_into_its_caption",
     [](engine::Scene* s) {
         auto* item = button(Vec2(300, 500), 300, 80);
         // The icon ends at x 104 of the button, 46 from the centre of the caption, which is wider
         // than that on each side.
         item->addChild(picture(Vec2(84, 40), 40, 40, kRust));
         item->addChild(text("Receive", Vec2(150, 40)));
         addMenu(s, {item});
     },
     {"caption-touches"}},
    // A panel is drawn by its pieces only; its number sits on their edges by design.
    {"a_number_at_the_edge_of_its_panels_piece",
     [](engine::Scene* s) {
         auto* panel = block(Vec2(300, 500), 120, 140, Color3B(0, 0, 0), 0);
         // The piece ends at y 100 of the panel and the number is centred at 116, so the number
         // sits right at the edge.
         panel->addChild(picture(Vec2(60, 50), 100, 100, Color3B(200, 120, 40)));
         panel->addChild(text("405", Vec2(60, 116), kCream, 30));
         s->addChild(panel);
     },
     {}},
    {"a_caption_across_a_line_drawn_in_its_picture",
     [](engine::Scene* s) {
         // The line runs through the middle of the picture, at the very height of the caption's
         // centre.
         s->addChild(picture(Vec2(300, 500), 300, 80, Color3B(40, 40, 40), &kRust));
         s->addChild(text("Receive", Vec2(300, 500)));
     },
     {"caption-crosses"}},
    {"cream_text_on_navy_reads", [](engine::Scene* s) { s->addChild(text("Receive", Vec2(300, 500))); }, {}},
    {"a_plate_drawn_after_hides_half_the_word",
     [](engine::Scene* s) {
         s->addChild(text("Receive", Vec2(300, 500)));
         // Added after the text, so it is drawn over it; it spans x 230 to 290, the left part of
         // the word.
         s->addChild(block(Vec2(260, 500), 60, 60, Color3B(200, 120, 40)));
     },
     {"covered"}},
    {"a_plate_drawn_before_is_the_background",
     [](engine::Scene* s) {
         // Here the order is turned round: the plate comes first and the text is drawn on top.
         s->addChild(block(Vec2(300, 500), 300, 80, Color3B(40, 40, 40)));
         s->addChild(text("Receive", Vec2(300, 500)));
     },
     {}},
    {"cream_on_orange_is_too_faint",
     [](engine::Scene* s) {
         s->addChild(block(Vec2(300, 500), 300, 80, Color3B(245, 160, 70)));
         s->addChild(text("Receive", Vec2(300, 500)));
     },
     {"contrast"}},
    // Thin strokes of a small text never reach its full colour; the colour still reads.
    {"small_cream_text_on_the_window_colour_reads",
     [](engine::Scene* s) {
         s->addChild(block(Vec2(300, 500), 500, 80, Color3B(94, 136, 155)));
         s->addChild(text("your first unit! Now let's", Vec2(300, 500), kCream, 20));
     },
     {}},
    {"half_the_word_over_a_light_picture_is_too_faint",
     [](engine::Scene* s) {
         // Its left edge is at x 300, the middle of the word, so one half stands on navy and reads
         // well while the other is lost on the light colour. One good half must not hide the bad
         // one.
         s->addChild(block(Vec2(360, 500), 120, 80, Color3B(230, 225, 190)));
         s->addChild(text("Receive", Vec2(300, 500)));
     },
     {"contrast"}},
    {"faded_cream_text_is_too_faint",
     [](engine::Scene* s) {
         auto* label = text("Receive", Vec2(300, 500));
         // About a quarter of full opacity, so the cream sinks towards the navy behind it.
         label->setOpacity(60);
         s->addChild(label);
     },
     {"contrast"}},
    {"a_see_through_dim_over_the_screen_covers_nothing",
     [](engine::Scene* s) {
         s->addChild(text("Receive", Vec2(300, 500)));
         // Drawn over the text, but at 100 of 255 it only darkens it. Both text and ground stay
         // visible, so this is no cover.
         s->addChild(block(Vec2(300, 512), 600, 1400, Color3B(0, 0, 0), 100));
     },
     {}},
    {"text_wider_than_its_button",
     [](engine::Scene* s) {
         auto* item = button(Vec2(300, 500), 120, 60);
         auto* caption = text("Claim the reward", Vec2(60, 30));
         // As a child of the item the caption belongs to the button, and its width is measured
         // against the button's 120.
         item->addChild(caption);
         addMenu(s, {item});
     },
     {"outside-owner"}},
    {"text_past_the_right_edge",
     [](engine::Scene* s) { s->addChild(text("Continues left", Vec2(590, 500))); },
     {"outside-screen"}},
    {"two_stacked_buttons_share_a_strip",
     [](engine::Scene* s) {
         // The upper button spans y 460 to 540 and the lower one 400 to 480, so they share a strip
         // 20 high.
         addMenu(s, {button(Vec2(300, 500), 300, 80), button(Vec2(300, 440), 300, 80)});
     },
     {"buttons-overlap"}},
    {"buttons_side_by_side_touch_only_at_an_edge",
     [](engine::Scene* s) {
         // One spans x 100 to 300 and the other 300 to 500: a common edge without a common area is
         // allowed.
         addMenu(s, {button(Vec2(200, 500), 200, 80), button(Vec2(400, 500), 200, 80)});
     },
     {}},
    {"a_strip_drawn_over_the_lower_third_of_a_button",
     [](engine::Scene* s) {
         addMenu(s, {button(Vec2(300, 500), 160, 90, kCream)});
         // Spans y 435 to 475 and so hides the lowest 20 of the button's 90 units, across its
         // whole width.
         s->addChild(block(Vec2(300, 455), 600, 40, Color3B(114, 165, 180)));
     },
     {"button-covered"}},
    {"an_icon_lying_on_a_button_is_part_of_it",
     [](engine::Scene* s) {
         addMenu(s, {button(Vec2(300, 500), 160, 90, kCream)});
         // Lies inside the button on every side, which is how an icon differs from a strip running
         // across.
         s->addChild(block(Vec2(260, 500), 50, 50, Color3B(230, 200, 90)));
     },
     {}},
    {"a_picture_over_half_a_plate_that_carries_text",
     [](engine::Scene* s) {
         auto* plate = block(Vec2(300, 500), 300, 60, Color3B(120, 60, 40));
         auto* caption = text("3/3", Vec2(60, 30));
         plate->addChild(caption);
         s->addChild(plate);
         // Covers x 320 to 520, and so 130 of the plate's 300 units. The caption, at x 210 in the
         // scene, stays clear, so the plate is reported and not the text.
         s->addChild(block(Vec2(420, 500), 200, 120, Color3B(200, 120, 40)));
     },
     {"plate-covered"}},
    {"a_bar_coloured_edge_to_edge_shows_its_value",
     [](engine::Scene* s) { s->addChild(bar(36.5f, 0)); },
     {}},
    // Coloured only from x 72 of 240: 36.5 % looks like 9 %, and 25 % like nothing.
    {"a_bar_coloured_from_a_third_of_its_picture_shows_less_than_its_value",
     [](engine::Scene* s) { s->addChild(bar(36.5f, 72)); },
     {"progress-length"}},
    {"an_empty_bar_is_still_checked_at_other_values",
     [](engine::Scene* s) { s->addChild(bar(0.0f, 72)); },
     {"progress-length"}},
    // The later plate lies over the first's edge: a sliver of 4 of its 70 rows, yet
    // two plates carrying text must not overlap at all.
    {"a_plate_over_the_edge_of_another_that_carries_text",
     [](engine::Scene* s) {
         // The plates span y 505 to 575 and 439 to 509, which makes the four shared rows.
         for (float y : {540.0f, 474.0f}) {
             auto* plate = block(Vec2(300, y), 300, 70, Color3B(120, 60, 40));
             plate->addChild(text(y > 500 ? "Daily bonus" : "ERROR", Vec2(150, 35), kCream, 24));
             s->addChild(plate);
         }
     },
     {"plates-overlap"}},
    {"plates_carrying_text_one_unit_apart",
     [](engine::Scene* s) {
         // Only the second height differs from the case before: 434 to 504 leaves one unit free
         // below 505.
         for (float y : {540.0f, 469.0f}) {
             auto* plate = block(Vec2(300, y), 300, 70, Color3B(120, 60, 40));
             plate->addChild(text(y > 500 ? "Daily bonus" : "ERROR", Vec2(150, 35), kCream, 24));
             s->addChild(plate);
         }
     },
     {}},
    {"text_under_an_open_window_is_not_read",
     [](engine::Scene* s) {
         s->addChild(text("Receive", Vec2(300, 900)));
         s->addChild(block(Vec2(300, 900), 60, 60, Color3B(200, 120, 40)));
         // Without the window the plate would be reported as covering the word. With it open, the
         // text beneath is left out of the checks.
         auto* window = Modal::create();
         s->addChild(window, Modal::TAG, Modal::TAG);
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, ReadabilityCheck, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The line-break rule on text already wrapped: one case a line, the fault it must name.
TEST(ReadabilityLineBreaks, FindsBreaksAgainstTheScriptsRules) {
    struct Case {
        std::u32string text;
        // The lines as displayed: spaces and newlines at a break are gone, and so are the
        // zero-width marks, even inside a line. The rule has to match them to the text all the
        // same.
        std::vector<std::u32string> lines;
        const char* fault; // the start of what the rule says, "" when the breaks are good
    };
    const Case cases[] = {
        {U"倒すとスコアが入る。", {U"倒すとスコ", U"アが入る。"}, "a word is broken"},
        {U"倒すとスコアが入る。", {U"倒すと", U"スコアが入る。"}, ""},
        {U"敵を倒せる。倒すと", {U"敵を倒せる", U"。倒すと"}, "a line starts with"},
        {U"敵が「スキル」に", {U"敵が「", U"スキル」に"}, "a line ends with"},
        {U"스킬 패널로 바꾼다", {U"스킬 패", U"널로 바꾼다"}, "a word is broken"},
        {U"스킬 패널로 바꾼다", {U"스킬", U"패널로 바꾼다"}, ""},
        {U"Turns enemies into skill panels", {U"Turns enemies into sk", U"ill panels"}, "a word is broken"},
        {U"HP 100\nSP 200", {U"HP 100", U"SP 200"}, ""},
        {U"最初のユニット！\n遊ぼう", {U"最初のユニット！", U"遊ぼう"}, ""},
        // Zero-width spaces mark the phrases of a Japanese or Chinese text: a break at a
        // mark is good, one inside a phrase is not.
        {U"敵を\u200B最大3体\u200Bスキルパネルに\u200B変える。", {U"敵を最大3体", U"スキルパネルに変える。"}, ""},
        {U"敵を\u200B最大3体\u200Bスキルパネルに\u200B変える。", {U"敵を最大3体スキルパネルに変え", U"る。"},
         "a phrase is broken"},
        {U"將最多3個\u200B敵人\u200B變成\u200B技能方塊。", {U"將最多3個敵人變成技能方塊", U"。"}, "a line starts with"},
        {U"將最多3個\u200B敵人\u200B變成\u200B技能方塊。", {U"將最多3個敵", U"人變成技能方塊。"}, "a phrase is broken"},
    };
    for (const Case& c : cases) {
        const std::string fault = screens::lineBreakFault(c.text, c.lines);
        // Only the start of the message is compared, so the rest of its wording may change. For
        // good breaks c.fault is empty and this comparison holds for any message, which is why the
        // next line is needed.
        EXPECT_EQ(fault.substr(0, std::string(c.fault).size()), c.fault) << fault;
        EXPECT_EQ(fault.empty(), std::string(c.fault).empty()) << fault;
    }
}

TEST(ReadabilityExpectedList, EntriesMatchByScreenKeyAndCheckWithWildcards) {
    const std::string path = ::testing::TempDir() + "expected-failures.txt";
    {
        // The inner block closes the stream, so the text is in the file before it is read.
        std::ofstream out(path);
        out << "# screen language size key check reason\n"
            << "\n"
            << "unit-roster * 540x960 skill_0 contrast black text on the purple card\n"
            << "result-plain en * unit+restart buttons-overlap stacked buttons\n";
    }
    std::vector<screens::Expected> list;
    std::string error;
    ASSERT_TRUE(screens::readExpected(path, list, error)) << error;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].line, 3);
    // The reason is all that follows the fifth field, spaces included.
    EXPECT_EQ(list[0].reason, "black text on the purple card");
    // Its language is ko, which the entry's * accepts; the other fields equal the entry's own.
    const screens::Finding hit{"unit-roster", "ko", "540x960", "skill_0", "contrast", "", {}};
    EXPECT_TRUE(list[0].matches(hit));
    // Each copy changes one field the entry spells out, so a match on any of them would show that
    // this field is ignored.
    auto withSize = hit;
    withSize.size = "1080x2340";
    auto withCheck = hit;
    withCheck.check = "covered";
    auto withKey = hit;
    withKey.key = "skill_1";
    for (const auto& miss : {withSize, withCheck, withKey}) {
        EXPECT_FALSE(list[0].matches(miss)) << miss.size << " " << miss.check << " " << miss.key;
    }

    {
        std::ofstream out(path);
        out << "unit-roster en 540x960 skill_0\n";
    }
    list.clear();
    EXPECT_FALSE(screens::readExpected(path, list, error));
    // The message must carry the line number, so that the bad entry can be found.
    EXPECT_NE(error.find(":1:"), std::string::npos) << error;
    // A file that doesn't exist is an error and not an empty list.
    EXPECT_FALSE(screens::readExpected(path + ".missing", list, error));
    std::remove(path.c_str());
}

} // namespace
