/*
 * Turns one font face into a bitmap font: a PNG page of rimmed, shaded glyphs and a text file
 * saying where each one sits. A first pass measures the characters and lays them out in rows,
 * which fixes the page height; a second draws them at those places. The same glyph records feed
 * the drawing and the text file, so both agree on position and offset.
 */
#include "Fonts.h"

#include "Pack.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace paint;

namespace {

struct Glyph {
    int id;
    int x = 0, y = 0, w = 0, h = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

} // namespace

bool writeBitmapFont(const std::string& outDir, const FontStyle& font) {
    // Room for the widest stroke, which reaches outline + round / 2 beyond the letter, plus 2
    // pixels to spare. For kPanelNumberFont that is 2.5 + 0.75 + 2 = 5.25.
    const double pad = font.outline + font.round / 2 + 2;
    Image probe(8, 8);
    setFace(probe.cr(), Face::Black, font.size);
    cairo_font_extents_t fe;
    cairo_font_extents(probe.cr(), &fe);
    const int lineHeight = int(std::ceil(fe.ascent + fe.descent + 2 * pad));
    const int base = int(std::round(fe.ascent + pad));

    std::vector<Glyph> glyphs;
    int x = 2, y = 2;
    const int width = 512;
    for (int c = 32; c < 127; ++c) {
        const char s[2] = {char(c), 0};
        cairo_text_extents_t e;
        cairo_text_extents(probe.cr(), s, &e);
        Glyph g{c};
        g.xadvance = int(std::lround(e.x_advance + font.tracking));
        // The space keeps width 0 and takes no room on the page, but is still listed for its
        // advance.
        if (c != ' ') {
            g.w = int(std::ceil(e.width + 2 * pad));
            // Every drawn cell is a full line high with the baseline at the same depth, so yoffset
            // can stay 0.
            g.h = lineHeight;
            // Rounded down so the cell starts at or before the padded ink: bearing 3 and pad 5.25
            // give -3, and drawing then puts the pen at g.x + 3.
            g.xoffset = int(std::floor(e.x_bearing - pad));
            if (x + g.w + 2 > width) {
                x = 2;
                y += lineHeight + 2;
            }
            g.x = x;
            g.y = y;
            x += g.w + 2;
        }
        glyphs.push_back(g);
    }
    // As tall as the glyphs need: the page stays in memory all game.
    const int height = y + lineHeight + 2;

    Image page(width, height);
    cairo_t* cr = page.cr();
    setFace(cr, Face::Black, font.size);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const Glyph& g : glyphs) {
        if (g.w == 0)
            continue;
        const char s[2] = {char(g.id), 0};
        cairo_new_path(cr);
        cairo_move_to(cr, g.x - g.xoffset, g.y + base);
        cairo_text_path(cr, s);
        // Dark rim, then a round white stroke that softens the corners, then the body.
        setColour(cr, rgb(20, 22, 40));
        // A stroke is centred on the letter's edge, so half of it lies outside. For
        // kPanelNumberFont the widths are 6.5 and then 1.5, leaving 2.5 of dark rim.
        cairo_set_line_width(cr, font.round + 2 * font.outline);
        cairo_stroke_preserve(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, g.y + base - fe.ascent, 0, g.y + base);
        cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.84, 0.84, 0.88);
        cairo_set_source(cr, p);
        cairo_set_line_width(cr, font.round);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // The page is named without its folder, as it lies beside the .fnt. With no slash, npos + 1
    // wraps to 0 and the whole name is kept.
    const std::string file = font.name.substr(font.name.find_last_of('/') + 1);
    std::filesystem::create_directories(std::filesystem::path(outDir + "/" + font.name).parent_path());
    if (!page.writePng(outDir + "/" + font.name + ".png"))
        return false;

    std::ofstream f(outDir + "/" + font.name + ".fnt", std::ios::binary);
    f << "info face=\"" << file << "\" size=" << int(font.size)
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0"
         " spacing=2,2\n";
    f << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << width << " scaleH=" << height
      << " pages=1 packed=0\n";
    f << "page id=0 file=\"" << file << ".png\"\n";
    f << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        f << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.w << " height=" << g.h
          << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance
          << " page=0 chnl=15\n";
    }
    f << "kernings count=0\n";
    return bool(f);
}
