/*
 * Renders two 600 × 1024 PNG mock-ups per locale, a puzzle board and a result window, so the
 * generated art can be judged together. writePreviews first writes two bitmap fonts and reads them
 * back through BitmapFont, so the numbers in the mock-ups come from the font files themselves. For
 * each locale it then builds a Library of picture definitions, loads the captions and sets the
 * shared label face, which label() reads. After that it paints back to front with put(), label()
 * and BitmapFont::draw(). Positions are y-up design coordinates, flipped to cairo's y-down as 1024
 * - y inside those helpers.
 */
#include "Preview.h"

#include "Art.h"
#include "Fonts.h"
#include "Pack.h"
#include "shared/AssetNames.h"

#include <fstream>
#include <map>
#include <sstream>

using namespace paint;

namespace {

// Picture definitions for one locale, indexed by name. byName points into defs, so the index is
// built after the last add call, and defs must not grow afterwards because a reallocation would
// leave the pointers dangling. If two definitions share a name, the later one wins; the localised
// sprites are added last, so they take precedence.
struct Library {
    std::vector<PictureDef> defs;
    std::map<std::string, const PictureDef*> byName;
    explicit Library(const std::string& locale) {
        addPanelSprites(defs);
        addUnitSprites(defs);
        addUiSprites(defs);
        addPictureFiles(defs);
        addLocalisedSprites(defs, locale);
        for (const auto& d : defs)
            byName[d.name] = &d;
    }
};

// Draws a picture centred at (x, y) in y-up design coordinates of a 600 × 1024 screen.
void put(cairo_t* cr, const Library& lib, const std::string& name, double x, double y, double scale = 1.0,
         const Rgb* tint = nullptr, double ax = 0.5, double ay = 0.5) {
    // An unknown name makes at() throw std::out_of_range instead of skipping the picture. The
    // picture is rendered afresh on each call, so img can be painted over without touching the
    // definition.
    const PictureDef& d = *lib.byName.at(name);
    Image img = render(d);
    // Multiplying by the tint also fills the transparent pixels with the tint colour. The second,
    // untouched render is therefore applied with DEST_IN, which keeps the tinted colours but
    // restores the original alpha and with it the picture's outline.
    if (tint) {
        cairo_set_operator(img.cr(), CAIRO_OPERATOR_MULTIPLY);
        setColour(img.cr(), *tint);
        cairo_paint(img.cr());
        Image mask = render(d);
        cairo_set_operator(img.cr(), CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(img.cr(), mask.surface(), 0, 0);
        cairo_paint(img.cr());
    }
    cairo_save(cr);
    // The move comes before the scaling, so x and y stay in screen units and the picture grows
    // around its anchor.
    cairo_translate(cr, x, 1024 - y);
    cairo_scale(cr, scale, scale);
    // ax runs from left to right and ay from bottom to top. With 0.5, 0.5 the centre sits on the
    // point; with 1, 1 the offset is (-w, 0), which puts the picture's top-right corner there; ay
    // = 0 makes it stand on its bottom edge.
    cairo_set_source_surface(cr, img.surface(), -d.w * ax, -d.h * (1 - ay));
    cairo_paint(cr);
    cairo_restore(cr);
}

// Face used by label(). writePreviews sets it for each locale before drawing any text, and
// thread_local gives each thread its own setting.
thread_local Face g_labelFace = Face::Black;

// Takes y-up coordinates like put(). The outline grows with the text: size 20 gets an outline
// width of 1.8.
void label(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb c) {
    setFace(cr, g_labelFace, size);
    outlinedText(cr, text, x, 1024 - y, c, palette::kInk, size * 0.09);
}

// Just enough of the string table to caption the mock-ups.
std::map<std::string, std::string> strings(const std::string& file) {
    // A file that cannot be opened yields an empty map, and captions then fall back to their keys.
    std::map<std::string, std::string> out;
    std::ifstream f(file);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string xml = ss.str();
    for (size_t k = xml.find("<key>"); k != std::string::npos; k = xml.find("<key>", k + 1)) {
        const size_t ke = xml.find("</key>", k);
        const size_t v = xml.find("<string>", ke);
        const size_t ve = xml.find("</string>", v);
        // Once a closing tag or a string is missing from here on, no later key can have a complete
        // pair either, so the scan ends.
        if (ke == std::string::npos || v == std::string::npos || ve == std::string::npos)
            break;
        // Skips a key whose value is not a string. In
        // <key>a</key><true/><key>b</key><string>x</string> the first string found after a belongs
        // to b; the key in between reveals that, and a is dropped.
        if (xml.find("<key>", ke) < v)
            continue;
        // 5 and 8 are the lengths of the <key> and <string> tags.
        out[xml.substr(k + 5, ke - k - 5)] = xml.substr(v + 8, ve - v - 8);
    }
    return out;
}

// Text drawn with a generated bitmap font, as a bitmap-font label would: tinted
// glyphs, extra kerning, anchored at its top-right corner.
struct BitmapFont {
    // One glyph: its rectangle on the page, the offset from the pen position to where it is drawn,
    // and how far the pen then moves.
    struct G {
        int x, y, w, h, xo, yo, adv;
    };
    std::map<int, G> glyphs;
    int lineHeight = 0;
    // Owned by the font and released in its destructor, so a BitmapFont is passed by reference and
    // not copied.
    cairo_surface_t* page = nullptr;
    BitmapFont(const std::string& fnt, const std::string& png) {
        std::ifstream f(fnt);
        std::string line;
        // Reads one key=value number from a line, or 0 if the key is absent. The leading space and
        // the '=' force a whole-word match, so x does not pick up xoffset.
        auto num = [](const std::string& l, const std::string& key) {
            const size_t p = l.find(" " + key + "=");
            return p == std::string::npos ? 0 : std::stoi(l.substr(p + key.size() + 2));
        };
        while (std::getline(f, line)) {
            if (line.rfind("common", 0) == 0)
                lineHeight = num(line, "lineHeight");
            // The trailing space keeps the "chars count=" line from being read as a glyph.
            if (line.rfind("char ", 0) == 0)
                glyphs[num(line, "id")] = {num(line, "x"),       num(line, "y"),       num(line, "width"),
                                           num(line, "height"),  num(line, "xoffset"), num(line, "yoffset"),
                                           num(line, "xadvance")};
        }
        page = cairo_image_surface_create_from_png(png.c_str());
    }
    ~BitmapFont() { cairo_surface_destroy(page); }
    // Unscaled width, with kerning between glyphs but not after the last. Three advances of 30 at
    // kerning -6 give 3 * 24 + 6 = 78. A character without a glyph throws.
    double width(const std::string& t, double kerning) const {
        double w = 0;
        for (char c : t)
            w += glyphs.at(c).adv + kerning;
        return w - kerning;
    }
    void draw(cairo_t* cr, const std::string& t, double right, double top, double scale, double kerning,
              Rgb tint) const {
        const double w = width(t, kerning) * scale;
        Image layer(int(w + 40), lineHeight + 4);
        // The pen starts 10 pixels in, leaving room for glyphs with a negative offset; the final
        // translate takes the same 10 * scale off again.
        double x = 10;
        for (char c : t) {
            const G& g = glyphs.at(c);
            // Shifts the page so that the glyph's corner (g.x, g.y) lands at the pen plus its
            // offset. The rectangle then limits the fill to this glyph, which keeps its neighbours
            // on the page out.
            cairo_set_source_surface(layer.cr(), page, x + g.xo - g.x, g.yo - g.y);
            cairo_rectangle(layer.cr(), x + g.xo, g.yo, g.w, g.h);
            cairo_fill(layer.cr());
            x += g.adv + kerning;
        }
        // Same tinting as in put(), but layer stays unchanged and serves as the alpha mask.
        Image tinted(layer.width(), layer.height());
        cairo_set_source_surface(tinted.cr(), layer.surface(), 0, 0);
        cairo_paint(tinted.cr());
        cairo_set_operator(tinted.cr(), CAIRO_OPERATOR_MULTIPLY);
        setColour(tinted.cr(), tint);
        cairo_paint(tinted.cr());
        cairo_set_operator(tinted.cr(), CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(tinted.cr(), layer.surface(), 0, 0);
        cairo_paint(tinted.cr());
        cairo_save(cr);
        cairo_translate(cr, right - w - 10 * scale, 1024 - top);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, tinted.surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
};

} // namespace

bool writePreviews(const std::string& dir, const std::string& stringsDir) {
    using namespace assets;
    // The fonts must be on disk before the BitmapFont constructors below read them.
    if (!writeBitmapFont(dir, kPanelNumberFont) || !writeBitmapFont(dir, kLevelFont))
        return false;
    const BitmapFont logo3(dir + "/" + kPanelNumberFont.name + ".fnt",
                           dir + "/" + kPanelNumberFont.name + ".png");
    const BitmapFont logo2(dir + "/" + kLevelFont.name + ".fnt", dir + "/" + kLevelFont.name + ".png");
    for (const auto& locale : locales()) {
        Library lib(locale);
        auto table = strings(stringsDir + "/strings_" + locale + ".plist");
        // A key without a translation is shown as it is, which makes the gap visible in the
        // picture. Testing count first avoids inserting an empty entry through operator[].
        auto text = [&](const std::string& key) { return table.count(key) ? table[key] : key; };
        g_labelFace = faceFor(locale);
        const double cx = 300, cy = 512;
        {
            Image img(600, 1024);
            cairo_t* cr = img.cr();
            put(cr, lib, file::kMainBg, cx, cy);
            // Five 140-wide panels and four gaps of 14 fill a width of 562: (562 - 56) / 5 =
            // 101.2, so the scale is about 0.723. Rows are then about 129 apart.
            const double scale = (562 - 4 * 14) / 5.0 / 140.0;
            const double pitch = 173 * scale + 4;
            // 0 is a weapon, 1 a skill and 2 an enemy. The value indexes tints and selects the
            // panel picture, icon and number formula; levels holds the matching level for the same
            // cell.
            const int types[25] = {2, 0, 1, 2, 0, 0, 2, 2, 1, 2, 1, 0, 2, 0, 2, 2, 1, 0, 2, 1, 0, 2, 2, 1, 0};
            const int levels[25] = {3,  2, 0,  12, 5, 9,  20, 27, 2,  7, 4, 14, 16,
                                    17, 1, 24, 5,  0, 10, 3,  11, 22, 8, 1, 7};
            const Rgb tints[3] = {kWeaponTint, kSkillTint, kEnemyTint};
            const Rgb rim = rgb(26, 26, 26);
            static const int colours[20][3] = {
                {155, 157, 224}, {184, 205, 233}, {184, 226, 233}, {183, 236, 232}, {163, 231, 222},
                {187, 238, 208}, {177, 235, 172}, {201, 239, 179}, {217, 238, 172}, {232, 236, 168},
                {231, 231, 147}, {237, 220, 169}, {237, 203, 169}, {237, 191, 169}, {230, 157, 135},
                {237, 184, 195}, {237, 184, 232}, {230, 155, 224}, {217, 184, 233}, {186, 184, 233}};
            for (int g = 0; g < 25; ++g) {
                const int row = g / 5, col = g % 5;
                const double x = cx + (col - 2) * (140 * scale + 14);
                // Row 0 is at the top. Odd columns sit half a pitch lower, so the hexagons
                // interlock.
                const double y = cy + 100 + (2 - row) * pitch - ((col & 1) ? pitch / 2 : 0);
                const int t = types[g], lv = levels[g];
                put(cr, lib, frame::kHexagon, x, y, scale, &tints[t]);
                put(cr, lib, frame::kPanelShadow, x, y, scale);
                put(cr, lib,
                    t == 0   ? frame::panelWeapon(lv)
                    : t == 1 ? frame::panelSkill(lv % 6)
                             : frame::panelEnemy(lv),
                    x, y, scale);
                put(cr, lib, frame::kPanelShadow1, x, y, scale, &rim);
                put(cr, lib,
                    t == 0   ? frame::kWeaponAtk
                    : t == 1 ? frame::kSkillSp
                             : frame::kEnemyHp,
                    x, y, scale);
                // Weapon level 2 shows 5 * 9 = 45 and enemy level 3 shows 8 * 16 = 128. Skills use
                // the same lv % 6 as their picture, so the number and the art agree.
                const int value = t == 0   ? 5 * (lv + 1) * (lv + 1)
                                  : t == 1 ? 10 * (lv % 6 + 1)
                                           : 8 * (lv + 1) * (lv + 1);
                // There are 20 colours and levels go higher, so they wrap: level 27 takes colour
                // 7.
                const auto* c = colours[lv % 20];
                logo3.draw(cr, std::to_string(value), x + 45 * scale, y + 85 * scale, scale, -6,
                           rgb(c[0], c[1], c[2]));
            }
            const double m = 0;
            put(cr, lib, frame::kSkillBar0, cx, m + 13);
            put(cr, lib, frame::kSkillBar1, cx - 272 * 0.35, m + 13, 1.0, nullptr, 0.5 + 0.35 * 0, 0.5);
            put(cr, lib, frame::kSkillBar2, cx, m + 13);
            put(cr, lib, frame::kSkillBarIcon, cx - 260, m + 30);
            label(cr, "SP 650", cx - 170, m + 34, 20, palette::kCream);
            for (int i = 0; i < 3; ++i) {
                put(cr, lib, frame::mainChara(i * 2, i), cx - 200 + 200 * i, m + 155);
                const std::string lv = std::to_string(12 + i * 30);
                // draw() wants the right edge, so the scaled text width is added to the intended
                // left edge. Adding 0.3 of the line height, half of it at scale 0.6, centres the
                // text vertically.
                logo2.draw(cr, lv, cx - 200 + 200 * i - 90 + 41 + logo2.width(lv, -9) * 0.6,
                           m + 155 - 90 + 36 + logo2.lineHeight * 0.3, 0.6, -9, {1, 1, 1});
                put(cr, lib, frame::kCharaSkill, cx - 200 + 200 * i, m + 155 - 90, 1.0, nullptr, 0.5, 0.0);
            }
            put(cr, lib, frame::kHeaderBg, 600, 1024, 1.0, nullptr, 1.0, 1.0);
            put(cr, lib, file::kHeaderIcon, 600 - 160, 1024 - 50);
            put(cr, lib, frame::kHeaderDiamond, 600 - 160 - 50, 1024 - 50);
            put(cr, lib, frame::kHeaderOther, 600, 1024, 1.0, nullptr, 1.0, 1.0);
            put(cr, lib, frame::kMissionBg, cx, cy + 440 - 70);
            put(cr, lib, frame::kMissionBar, cx + 13, cy + 440 - 70, 1.0, &kSkillTint);
            put(cr, lib, frame::missionIcon("e"), cx, cy + 440 - 70);
            put(cr, lib, frame::kMissionTxt, cx, cy + 440 - 70);
            label(cr, "3/10", cx + 50, cy + 440 - 70, 20, palette::kCream);
            label(cr, "12,450", cx - 150, cy - 280, 34, palette::kCream);
            label(cr, "moves 37", cx + 150, cy - 280, 24, palette::kCream);
            if (!img.writePng(dir + "/preview_board_" + locale + ".png"))
                return false;
        }
        {
            Image img(600, 1024);
            cairo_t* cr = img.cr();
            put(cr, lib, file::kMainBg, cx, cy);
            // Dims the background before the window is drawn, so the window itself keeps its full
            // brightness.
            setColour(cr, {0, 0, 0}, 0.45);
            cairo_paint(cr);
            // The tiled window background, then frames and buttons as a result window.
            cairo_save(cr);
            Image tile = render(*lib.byName.at(file::kWindowBg2));
            // put() paints a picture once, so the tile goes through a repeating pattern instead.
            // The 520-high rectangle is centred on cy.
            cairo_pattern_t* p = cairo_pattern_create_for_surface(tile.surface());
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
            cairo_rectangle(cr, 0, 1024 - (cy + 260), 600, 520);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            cairo_restore(cr);
            put(cr, lib, frame::kWindowWaku, cx, cy + 250);
            put(cr, lib, frame::kWindowWaku, cx, cy - 250);
            put(cr, lib, frame::kWindowX, cx + 230, cy + 250 + 36);
            label(cr, text("score"), cx, cy + 200, 40, palette::kGold);
            label(cr, "12,450", cx, cy + 140, 48, palette::kCream);
            put(cr, lib, frame::kHighscoreStamp, cx + 100, cy + 140, 0.8);
            const Rgb pink = rgb(255, 126, 150);
            const std::string captions[3] = {text("share_score"), text("unitscene"), text("restart")};
            for (int i = 0; i < 3; ++i) {
                // A null tint leaves the button in its own colours; just the last one, restart, is
                // pink.
                put(cr, lib, frame::kWindowButtonL, cx, cy - 15 - 75 * i, 1.0, i == 2 ? &pink : nullptr);
                label(cr, captions[i], cx, cy - 15 - 75 * i, 26, palette::kCream);
            }
            put(cr, lib, frame::kWindowButton, cx - 130, cy - 235, 1.0, &pink);
            label(cr, text("no"), cx - 130, cy - 235, 28, palette::kCream);
            put(cr, lib, frame::kWindowButton, cx + 130, cy - 235);
            label(cr, text("yes"), cx + 130, cy - 235, 28, palette::kCream);
            put(cr, lib, frame::kWindowTxtBg, cx, cy - 360);
            put(cr, lib, frame::kHelpTab0, cx, cy - 440, 1.0);
            label(cr, text("free_bonus"), cx, cy - 360, 24, palette::kCream);
            if (!img.writePng(dir + "/preview_window_" + locale + ".png"))
                return false;
        }
    }
    return true;
}
