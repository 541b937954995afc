#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "HelpPictures.h"
#include "Paint.h"
#include "engine/io/Plist.h"
#include "engine/media/Image.h"
#include "shared/AssetNames.h"
#include "support/PackPictures.h"
#include "support/TestFolders.h"
#include "tools/assetgen/support/HelpReading.h"

namespace {

using help::Heading;
using help::Item;
using help::Motif;
using help::Picture;

// A picture and the text shown beside it: a help page's, or a tutorial message's.
struct Page {
    std::string key;
    Picture picture;
    const help::Frame* frame = &help::pageFrame();
};

std::vector<Page> pages() {
    std::vector<Page> out;
    for (int i = 0; i < assets::kHelpPuzzlePages; ++i)
        out.push_back({"help_puzzle_" + std::to_string(i), help::puzzlePage(i)});
    for (int i = 0; i < assets::kHelpUnitPages; ++i)
        out.push_back({"help_unit_" + std::to_string(i), help::unitPage(i)});
    for (int i = 0; i < assets::kTutorialHelpPictures; ++i)
        out.push_back({"tutorial_" + std::to_string(i), help::tutorialPicture(i), &help::tutorialFrame()});
    return out;
}

// The page texts the game shows, from the string tables it reads.
std::string pageText(const std::string& key, const std::string& locale = "en") {
    static std::map<std::string, engine::PlistValue::Dict> tables;
    auto table = tables.find(locale);
    if (table == tables.end()) {
        std::ifstream in(std::string(build_config::kSourceDir) + "/assets/plist/strings_" + locale +
                         ".plist");
        std::stringstream xml;
        xml << in.rdbuf();
        auto root = engine::Plist::parse(xml.str());
        table = tables.emplace(locale, root ? root->asDict() : engine::PlistValue::Dict{}).first;
    }
    const auto it = table->second.find(key);
    return it == table->second.end() ? std::string() : it->second.asString();
}

std::string englishText(const std::string& key) {
    return pageText(key);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += "\n  " + l;
    return s;
}

TEST(HelpPictures, EachPictureShowsWhatItsPageSays) {
    for (const Page& page : pages()) {
        const std::string text = englishText(page.key);
        ASSERT_FALSE(text.empty()) << page.key << " is not in the English string table";
        const auto found = helpreading::disagreements(text, page.picture);
        EXPECT_TRUE(found.empty()) << page.key << ": \"" << text << "\"" << joined(found);
    }
    // Each tutorial picture with one thing changed so that it no longer says its message.
    struct Broken {
        int message;
        Motif motif;
        void (*change)(Item&);
        const char* finding;
    };
    const Broken broken[] = {
        // the enemy refused is no stronger than the weapon
        {3, Motif::Enemy, [](Item& e) { e.label = 40; },
         "no refused drag lies between a weapon and an enemy"},
        // the refused weapons are of one level
        {7, Motif::Weapon, [](Item& w) { w.level = 2; }, "no refused drag lies between two of a kind"},
        // the hand beside the portrait taps nothing
        {9, Motif::Tap, [](Item& t) { t.box.x += 40; }, "no hand's fingertip"},
    };
    for (const Broken& b : broken) {
        Picture picture = help::tutorialPicture(b.message);
        for (Item& it : picture)
            if (it.motif == b.motif)
                b.change(it);
        const auto found =
            helpreading::disagreements(englishText("tutorial_" + std::to_string(b.message)), picture);
        ASSERT_EQ(found.size(), 1u) << b.message << joined(found);
        EXPECT_NE(found[0].find(b.finding), std::string::npos) << b.message << ": " << found[0];
    }
}

template <class T> std::string listed(const std::set<T>& items) {
    std::ostringstream out;
    for (const auto& i : items)
        out << (out.tellp() > 0 ? ", " : "") << i;
    return "{" + out.str() + "}";
}

// The pictures are the same in every language, so every translation must name the things
// the English text names, and give its quantities (the English digits) and no others.
TEST(HelpPictures, EveryLanguageSpeaksOfWhatTheEnglishTextDoes) {
    for (const Page& page : pages()) {
        const std::string english = englishText(page.key);
        const auto things = helpreading::things(english, "en");
        const auto given = helpreading::numbers(english, true);
        auto spoken = helpreading::numbers(english, false);
        for (const auto& locale : assets::locales()) {
            if (locale == "en")
                continue;
            const std::string text = pageText(page.key, locale);
            ASSERT_FALSE(text.empty()) << page.key << " is not in the " << locale << " string table";
            EXPECT_EQ(listed(helpreading::things(text, locale)), listed(things))
                << page.key << " in " << locale;
            auto numbers = helpreading::numbers(text, false);
            numbers.erase(1); // "one" is often no more than an article
            spoken.erase(1);
            const bool allGiven = std::includes(numbers.begin(), numbers.end(), given.begin(), given.end());
            const bool noneOther =
                std::includes(spoken.begin(), spoken.end(), numbers.begin(), numbers.end());
            EXPECT_TRUE(allGiven && noneOther) << page.key << " in " << locale << " gives " << listed(numbers)
                                               << ", the English " << listed(spoken);
        }
    }
    // A translation of another page does not pass for this one.
    EXPECT_NE(helpreading::things(pageText("help_puzzle_7", "ja"), "ja"),
              helpreading::things(englishText("help_puzzle_8"), "en"));
}

// Pictures that once stood on these pages, as the generator's history drew them, each with
// what a player would have missed. The first seven were redrawn by eye because they showed
// another page's subject; the others showed only part of their text.
struct Former {
    const char* key;
    Picture picture;
    std::vector<std::string> findings; // each is part of one sentence the check gives
};

Item at(Motif m, double cx, double cy, double size, int level = 0) {
    return {m, {cx - size / 2, cy - size / 2, size, size}, level};
}
Item panel(Motif m, int level, double cx, double cy, double scale) {
    return {m, {cx - 70 * scale, cy - 81 * scale, 140 * scale, 162 * scale}, level};
}
Item arrow(double x0, double x1, double cy, Heading h = Heading::Right) {
    Item a{Motif::Arrow, {x0, cy - 17, x1 - x0, 34}};
    a.heading = h;
    return a;
}
Item unit(int id, int look, double cx, double cy, double size) {
    Item u = at(Motif::Unit, cx, cy, size);
    u.id = id;
    u.look = look;
    return u;
}
Item with(Item it, int label, double fill) {
    it.label = label;
    it.fill = fill;
    return it;
}

std::vector<Former> formerPictures() {
    const Item slotted[] = {at(Motif::Slot, 130, 135, 130), at(Motif::Slot, 280, 135, 130),
                            at(Motif::Slot, 430, 135, 130)};
    return {
        // Before the redraw by eye: a skill bar and a unit for the enemies' strength...
        {"help_puzzle_6",
         {with({Motif::Gauge, {60, 200, 440, 36}}, 0, 0.45), unit(1, 0, 280, 116, 150)},
         {"no enemy", "no sparkle", "no cross", "shows a skill gauge", "shows a unit"}},
        // ...the mission's bar and diamond for the end of the game...
        {"help_puzzle_7",
         {with({Motif::Mission, {70, 100, 420, 70}}, 0, 0.6), at(Motif::Diamond, 450, 135, 50)},
         {"no board with no move", "no continue token", "gives 3 for \"continue\"", "shows a mission bar",
          "shows a diamond"}},
        // ...and three strong enemies under a diamond for the missions.
        {"help_puzzle_8",
         {panel(Motif::Enemy, 21, 140, 137, 0.7), panel(Motif::Enemy, 22, 280, 137, 0.7),
          panel(Motif::Enemy, 23, 420, 137, 0.7), at(Motif::Diamond, 280, 60, 60)},
         {"no mission bar", "gives 15 for \"diamond\"", "shows an enemy"}},
        // The unit pages, one page behind their texts: four units for levelling up...
        {"help_unit_0",
         {unit(0, 0, 100, 140, 150), unit(1, 0, 220, 140, 150), unit(2, 0, 340, 140, 150),
          unit(3, 0, 460, 140, 150)},
         {"no level-up arrow", "no experience star", "no weapon"}},
        // ...a unit levelling up for the member slots...
        {"help_unit_1",
         {unit(4, 0, 170, 140, 200), {Motif::LevelUp, {275, 80, 30, 100}}, unit(4, 2, 410, 140, 200)},
         {"no member slot", "gives 3 for \"unit\"", "shows a level-up arrow"}},
        // ...the member slots for the skill gauge...
        {"help_unit_2",
         {slotted[0], unit(4, 1, 130, 150, 130), slotted[1], unit(5, 1, 280, 150, 130), slotted[2],
          unit(6, 1, 430, 150, 130)},
         {"no skill gauge", "no tapping hand", "no skill button", "gives 200 for \"sp\"",
          "shows a member slot"}},
        // ...and a skill's cost for the five videos.
        {"help_unit_4",
         {unit(6, 1, 150, 150, 200), with({Motif::Gauge, {250, 80, 280, 40}}, 200, 0),
          at(Motif::SkillPanel, 390, 190, 80, 6)},
         {"no video badge", "gives 5 for \"video\"", "writes 200", "shows a skill gauge",
          "shows a skill panel"}},
        // Left by the redraw: a loose zigzag of panels and no drag...
        {"help_puzzle_0",
         {panel(Motif::SkillPanel, 1, 160, 80, 0.6), panel(Motif::Enemy, 2, 160, 190, 0.6),
          panel(Motif::Enemy, 2, 280, 100, 0.6), panel(Motif::Weapon, 2, 280, 210, 0.6),
          panel(Motif::Weapon, 3, 400, 80, 0.6), panel(Motif::SkillPanel, 3, 400, 190, 0.6)},
         {"no arrow"}},
        // ...(a first redraw: the drag ran over a panel onto the one beyond)...
        {"help_puzzle_0",
         {panel(Motif::Weapon, 3, 160, 85, 0.6), panel(Motif::SkillPanel, 1, 280, 105, 0.6),
          panel(Motif::Enemy, 2, 400, 85, 0.6), arrow(160, 400, 85)},
         {"no arrow runs from a panel onto the next"}},
        // ...an enemy struck, but no score and no numbers to compare...
        {"help_puzzle_2",
         {panel(Motif::Weapon, 6, 140, 137, 0.8), arrow(210, 330, 137), panel(Motif::Enemy, 4, 410, 137, 0.8),
          at(Motif::Hit, 410, 137, 120)},
         {"no score star", "no weapon an attack"}},
        // ...a weapon onto a skill panel, with no gauge to fill...
        {"help_puzzle_3",
         {panel(Motif::Weapon, 2, 140, 137, 0.8), arrow(210, 330, 137),
          panel(Motif::SkillPanel, 3, 410, 137, 0.8)},
         {"names \"skill gauge\""}},
        // ...skill panels of the second level, neither the sixth nor the points...
        {"help_puzzle_4",
         {panel(Motif::SkillPanel, 2, 110, 137, 0.8), panel(Motif::SkillPanel, 2, 260, 137, 0.8),
          arrow(320, 380, 137), panel(Motif::SkillPanel, 3, 450, 137, 0.8)},
         {"names \"skill point\"", "level 6"}},
        // ...panels sliding, nothing new at the edge...
        {"help_puzzle_5",
         {panel(Motif::Weapon, 1, 140, 147, 0.7), panel(Motif::Weapon, 2, 280, 147, 0.7),
          panel(Motif::Enemy, 3, 420, 147, 0.7), arrow(230, 330, 40, Heading::Left),
          arrow(370, 470, 40, Heading::Left)},
         {"no sparkle"}},
        // ...a mission under way and a bare diamond for "complete" and "15"...
        {"help_puzzle_8",
         {with({Motif::Mission, {70, 100, 420, 70}}, 0, 0.6), at(Motif::Diamond, 450, 135, 50)},
         {"no mission bar in the picture is full", "gives 15 for \"diamond\""}},
        // ...the score straight into a unit...
        {"help_puzzle_9",
         {at(Motif::Score, 160, 137, 140), arrow(250, 330, 137), unit(3, 1, 420, 147, 200)},
         {"no experience star", "no level-up arrow"}},
        // ...a unit levelling up without its experience or the weapons it strengthens...
        {"help_unit_0",
         {unit(4, 0, 170, 140, 200), {Motif::LevelUp, {275, 80, 30, 100}}, unit(4, 2, 410, 140, 200)},
         {"no experience star", "no weapon"}},
        // ..."200 SP" written beside a skill gem, with no button to tap...
        {"help_unit_2",
         {unit(6, 1, 150, 150, 200), with({Motif::Gauge, {290, 80, 200, 40}}, 200, 0),
          at(Motif::SkillPanel, 390, 190, 80, 6)},
         {"no tapping hand", "no skill button", "shows a skill panel"}},
        // ...and a diamond into a unit, with no box, no price and no change of look.
        {"help_unit_3",
         {at(Motif::Diamond, 130, 140, 80), arrow(190, 260, 140), unit(5, 0, 400, 140, 220)},
         {"no unit box", "gives 100 for \"diamond\"", "no sparkle", "level 50", "two looks"}},
        // The tutorial's pictures as they were first drawn, before they were lists: the first
        // unit with the three kinds of panel the message never names...
        {"tutorial_0",
         {unit(0, 0, 110, 116, 170), panel(Motif::Weapon, 1, 250, 80, 0.5),
          panel(Motif::SkillPanel, 1, 330, 80, 0.5), panel(Motif::Enemy, 1, 290, 172, 0.5)},
         {"shows a weapon", "shows a skill panel", "shows an enemy"}},
        // ...a drag that starts and ends in the gap, far from a neighbour...
        {"tutorial_1",
         {panel(Motif::Weapon, 1, 100, 120, 0.62), arrow(160, 260, 120),
          panel(Motif::Enemy, 1, 320, 120, 0.62)},
         {"no arrow runs from a panel onto the next"}},
        // ...an enemy struck, with neither its HP nor the weapon's attack...
        {"tutorial_2",
         {panel(Motif::Weapon, 1, 100, 120, 0.62), arrow(160, 240, 120),
          panel(Motif::Enemy, 1, 320, 120, 0.62), at(Motif::Hit, 320, 120, 132)},
         {"no weapon an attack"}},
        // ...the stronger weapon striking, with no numbers to say it is stronger...
        {"tutorial_4",
         {panel(Motif::Weapon, 2, 100, 120, 0.62), arrow(160, 240, 120),
          panel(Motif::Enemy, 2, 320, 120, 0.62), at(Motif::Hit, 320, 120, 132)},
         {"no weapon an attack"}},
        // ...a cross by two unequal weapons, read as a defeat, and no refused drag (the
        // arrow, drawn rising from between the skill panels, is read from its right half)...
        {"tutorial_7",
         {with(panel(Motif::Weapon, 2, 60, 84, 0.4), 100, 0),
          with(panel(Motif::Weapon, 1, 130, 84, 0.4), 50, 0), at(Motif::Defeated, 178, 84, 32),
          with(panel(Motif::SkillPanel, 1, 250, 172, 0.4), 50, 0),
          with(panel(Motif::SkillPanel, 1, 320, 172, 0.4), 50, 0), arrow(322, 352, 107),
          with(panel(Motif::SkillPanel, 2, 375, 74, 0.4), 100, 0)},
         {"shows no refused drag", "shows a cross"}},
        // ...a weapon onto one skill panel for "a higher skill panel fills much more"...
        {"tutorial_8",
         {panel(Motif::Weapon, 2, 100, 100, 0.55), arrow(155, 245, 100),
          panel(Motif::SkillPanel, 2, 310, 100, 0.55), with({Motif::Gauge, {60, 188, 320, 28}}, 0, 0.75)},
         {"no two skill panels each beside its gauge", "shows a weapon"}},
        // ...a full gauge without its 200 SP, and a sparkle where the tap should be...
        {"tutorial_9",
         {with({Motif::Gauge, {40, 34, 360, 28}}, 0, 1),
          {Motif::Portrait, {145, 68, 150, 150}},
          {Motif::SkillButton, {223, 148, 74, 36}},
          at(Motif::New, 289, 86, 28)},
         {"gives 200 for \"sp\"", "no tapping hand", "shows a sparkle"}},
        // ...and sparkles about the high score.
        {"tutorial_10",
         {at(Motif::Score, 220, 120, 164), at(Motif::New, 90, 50, 28), at(Motif::New, 220, 180, 28),
          at(Motif::New, 350, 50, 28)},
         {"shows a sparkle"}},
    };
}

TEST(HelpPictures, TheCheckFindsThePicturesOnceDrawnWrong) {
    for (const Former& former : formerPictures()) {
        const std::string text = englishText(former.key);
        const auto found = helpreading::disagreements(text, former.picture);
        for (const std::string& expected : former.findings) {
            const bool hit = std::any_of(found.begin(), found.end(), [&](const std::string& f) {
                return f.find(expected) != std::string::npos;
            });
            EXPECT_TRUE(hit) << former.key << ": expected a finding with \"" << expected << "\", got"
                             << joined(found);
        }
        EXPECT_EQ(found.size(), former.findings.size()) << former.key << joined(found);
    }
}

// The drawn pixels, premultiplied ARGB as Cairo keeps them.
std::vector<uint32_t> render(const Picture& picture, const help::Frame& frame = help::pageFrame()) {
    paint::Image img(frame.width, frame.height);
    help::draw(img.cr(), picture, frame);
    cairo_surface_flush(img.surface());
    const unsigned char* data = cairo_image_surface_get_data(img.surface());
    const int stride = cairo_image_surface_get_stride(img.surface());
    std::vector<uint32_t> px(size_t(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(data + size_t(y) * stride), frame.width,
                    px.begin() + size_t(y) * frame.width);
    return px;
}

int difference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return most;
}

// Every motif lies inside the frame, and is seen: taking it away changes a good part of
// its box and almost nothing beyond it. So a list cannot name a motif that is hidden under
// another, clipped away or drawn somewhere else.
std::vector<std::string> unseenMotifs(const Picture& picture, const help::Frame& frame = help::pageFrame()) {
    std::vector<std::string> out;
    const help::Rect in = frame.inside;
    const int width = frame.width, height = frame.height;
    const auto whole = render(picture, frame);
    for (size_t i = 0; i < picture.size(); ++i) {
        const Item& it = picture[i];
        const std::string what = "item " + std::to_string(i) + " (" + helpreading::name(it.motif) + ")";
        if (it.box.x < in.x || it.box.y < in.y || it.box.x + it.box.w > in.x + in.w ||
            it.box.y + it.box.h > in.y + in.h)
            out.push_back(what + " reaches out of the frame");
        Picture without = picture;
        without.erase(without.begin() + long(i));
        const auto rest = render(without, frame);
        long inside = 0, changedInside = 0, changedOutside = 0;
        const int margin = 6;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t k = size_t(y) * width + x;
                const bool changed = difference(whole[k], rest[k]) > 40;
                const bool inBox =
                    x >= it.box.x && x < it.box.x + it.box.w && y >= it.box.y && y < it.box.y + it.box.h;
                const bool nearBox = x >= it.box.x - margin && x < it.box.x + it.box.w + margin &&
                                     y >= it.box.y - margin && y < it.box.y + it.box.h + margin;
                inside += inBox;
                changedInside += inBox && changed;
                changedOutside += !nearBox && changed;
            }
        if (changedInside < inside / 8)
            out.push_back(what + ": only " + std::to_string(changedInside * 100 / std::max(1L, inside)) +
                          " % of its box shows it");
        if (changedOutside > inside / 400)
            out.push_back(what + ": " + std::to_string(changedOutside) + " pixels drawn outside its box");
    }
    return out;
}

TEST(HelpPictures, EachMotifIsDrawnInItsBoxAndSeen) {
    for (const Page& page : pages()) {
        const auto unseen = unseenMotifs(page.picture, *page.frame);
        EXPECT_TRUE(unseen.empty()) << page.key << joined(unseen);
    }
    // And the look finds a motif under another and one past the frame's edge.
    const Picture hidden{at(Motif::Diamond, 210, 137, 60), {Motif::Slot, {150, 70, 130, 140}}};
    const Picture cut{at(Motif::Continue, 530, 137, 62)};
    EXPECT_EQ(unseenMotifs(hidden).size(), 1u) << joined(unseenMotifs(hidden));
    EXPECT_EQ(unseenMotifs(cut).size(), 1u) << joined(unseenMotifs(cut));
}

// How many pixels of `shipped` differ from the list drawn in `frame`.
long offPixels(const engine::Image& shipped, const Picture& picture, const help::Frame& frame) {
    const auto drawn = render(picture, frame);
    long off = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint32_t p = drawn[size_t(y) * frame.width + x];
            const int a = int(p >> 24);
            const engine::Image::Pixel s = shipped.at(x, y);
            auto straight = [a](int c) { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
            const int d = std::max({std::abs(a - s.a), a == 0 ? 0 : std::abs(straight((p >> 16) & 255) - s.r),
                                    a == 0 ? 0 : std::abs(straight((p >> 8) & 255) - s.g),
                                    a == 0 ? 0 : std::abs(straight(p & 255) - s.b)});
            off += d > 3;
        }
    return off;
}

// The pack's pictures are these lists drawn, in every language: nothing else is painted in.
TEST(HelpPictures, ThePackHoldsTheListsAsDrawn) {
    std::vector<std::pair<std::string, Picture>> files;
    for (int i = 0; i < assets::kHelpPuzzlePages; ++i)
        files.emplace_back(assets::file::helpPuzzle(i), help::puzzlePage(i));
    for (int i = 0; i < assets::kHelpUnitPages - 1; ++i)
        files.emplace_back(assets::file::helpUnit(i), help::unitPage(i));
    for (const auto& l : assets::locales())
        files.emplace_back(assets::file::helpUnit4(l), help::unitPage(assets::kHelpUnitPages - 1));
    for (const auto& [file, picture] : files) {
        const std::string missing = testsupport::missingFromAssetPack(file);
        ASSERT_TRUE(missing.empty()) << missing;
        engine::Image shipped;
        ASSERT_TRUE(shipped.load(testsupport::assetPack() + "/" + file)) << file;
        ASSERT_EQ(shipped.width, help::kWidth) << file;
        ASSERT_EQ(shipped.height, help::kHeight) << file;
        const long off = offPixels(shipped, picture, help::pageFrame());
        EXPECT_EQ(off, 0) << file << " differs from its list in " << off << " pixels";
    }
    // The tutorial's pictures, frames of the tutorial's atlas.
    const std::string atlas = testsupport::assetPack() + "/" + assets::atlas::plist(assets::atlas::kTutorial);
    const help::Frame& frame = help::tutorialFrame();
    for (int i = 0; i < assets::kTutorialHelpPictures; ++i) {
        const std::string name = assets::frame::tutorialHelp(i);
        std::string error;
        const engine::Image shipped = testsupport::atlasPicture(atlas, name, &error);
        ASSERT_EQ(shipped.width, frame.width) << name << " " << error;
        ASSERT_EQ(shipped.height, frame.height) << name;
        const long off = offPixels(shipped, help::tutorialPicture(i), frame);
        EXPECT_EQ(off, 0) << name << " differs from its list in " << off << " pixels";
    }
}

} // namespace
