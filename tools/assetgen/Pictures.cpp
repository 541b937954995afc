#include "Art.h"
#include "HelpPictures.h"
#include "shared/AssetNames.h"

#include <cmath>
#include <cstdint>

using namespace paint;

namespace {

const Rgb kInk = palette::kInk;

// A small deterministic generator for scattered stars.
struct Lcg {
    uint32_t s;
    double next() {
        // Unsigned arithmetic wraps at 2^32 by definition. The low 8 bits are dropped because they
        // repeat soonest in this kind of generator; the other 24 divided by 2^24 give a value from
        // 0 up to, but not including, 1.
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / double(1u << 24);
    }
};

// Paints the whole surface, so it has to come before anything else in a picture. The glows are
// placed by fractions of w and h, which lets it serve both 640 by 1280 and 768 by 850.
void night(cairo_t* cr, int w, int h, Rgb top, Rgb bottom, uint32_t seed, int stars) {
    setVGradient(cr, 0, h, top, bottom);
    cairo_paint(cr);
    // Faint honeycomb across the whole picture.
    const double hw = 72, hh = hw * 2 / std::sqrt(3.0);
    // Rows sit three quarters of a cell height apart (83.1 * 0.75 = 62.4) and odd rows move half a
    // cell sideways, so the hexagons interlock. Starting at -1 and running past the far side
    // leaves no bare edge.
    for (int row = -1; row * hh * 0.75 < h + hh; ++row) {
        for (int col = -1; col * hw < w + hw; ++col) {
            hexagon(cr, col * hw + ((row & 1) ? hw / 2 : 0), row * hh * 0.75, hw - 6, hh - 7);
        }
    }
    setColour(cr, {1, 1, 1}, 0.035);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Lcg rng{seed};
    for (int i = 0; i < stars; ++i) {
        // Four draws per star, in this order with the brightness last; adding or moving one
        // changes the stars after it. The 0.7 keeps star centres out of the lower 30 percent, and
        // r runs from 0.6 to 2.4.
        const double x = rng.next() * w, y = rng.next() * h * 0.7, r = 0.6 + rng.next() * 1.8;
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        setColour(cr, palette::kCream, 0.3 + 0.5 * rng.next());
        cairo_fill(cr);
    }
    glow(cr, w * 0.8, h * 0.12, w * 0.35, palette::kSky, 0.18);
    glow(cr, w * 0.15, h * 0.85, w * 0.5, rgb(120, 80, 200), 0.15);
}

void hills(cairo_t* cr, int w, int h) {
    // The second layer starts 6 percent of the height lower and is darker, so it has to be drawn
    // last to stand in front. For a height of 1280 the bases are about 1101 and 1178.
    for (int layer = 0; layer < 2; ++layer) {
        const double base = h * (0.86 + layer * 0.06);
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, 0, base);
        // The curves end on seven evenly spaced points, alternately 10 and 30 above base. The last
        // lies at x = w, so the outline can drop straight to the bottom corner.
        for (int i = 0; i <= 6; ++i) {
            const double x = w * i / 6.0;
            cairo_curve_to(cr, x - w / 12.0, base - 40 + layer * 10, x - w / 24.0, base - 50, x,
                           base - (i % 2 ? 30 : 10));
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        setColour(cr, layer ? rgb(10, 16, 36) : rgb(20, 30, 64), 0.95);
        cairo_fill(cr);
    }
}

} // namespace

void addPictureFiles(std::vector<PictureDef>& out) {
    using namespace assets;
    using namespace assets::file;
    auto add = [&](std::string name, int w, int h, std::function<void(cairo_t*)> f) {
        out.push_back({std::move(name), w, h, std::move(f)});
    };
    add(kPortrait, 640, 1280, [](cairo_t* cr) {
        night(cr, 640, 1280, palette::kDeep, palette::kNight, 7, 140);
        hills(cr, 640, 1280);
        glow(cr, 320, 560, 260, palette::kSky, 0.35);
        drawPanel(cr, 0, 12, 200, 560, 1.0);
        drawPanel(cr, 1, 5, 320, 520, 1.1);
        drawPanel(cr, 2, 27, 440, 560, 1.0);
        setFace(cr, Face::Black, 96);
        outlinedText(cr, "VELQUOR", 320, 360, palette::kGold, kInk, 6);
    });
    add(kMainBg, 640, 1280, [](cairo_t* cr) {
        night(cr, 640, 1280, rgb(30, 52, 104), palette::kNight, 11, 90);
        hills(cr, 640, 1280);
    });
    // Centred on the screen's centre. The unit scene writes the total attack bonus and its
    // description in black 300 and 275 above the centre: a light band carries them.
    add(kCustomizeBg, 640, 1280, [](cairo_t* cr) {
        night(cr, 640, 1280, rgb(44, 40, 100), rgb(12, 16, 40), 23, 90);
        glow(cr, 320, 640, 300, rgb(200, 160, 255), 0.15);
        cairo_rectangle(cr, 0, 640 - 324, 640, 72);
        setVGradient(cr, 640 - 324, 640 - 252, rgb(236, 232, 220), rgb(206, 200, 186));
        cairo_fill(cr);
        cairo_move_to(cr, 0, 640 - 252);
        cairo_line_to(cr, 640, 640 - 252);
        setColour(cr, palette::kGold);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    // Laid over the whole screen behind every window, above the layer's grey: see-through,
    // so the board or scene the window speaks of stays recognisable, only darkened a
    // little more and patterned faintly. Tiles seamlessly: every motif wraps at the edges.
    add(kWindowBg2, 128, 128, [](cairo_t* cr) {
        setColour(cr, rgb(10, 14, 34), 0.28);
        cairo_paint(cr);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const double ox = dx * 128, oy = dy * 128;
                polygon(cr, ox + 32, oy + 32, 20, 4, 0);
                polygon(cr, ox + 96, oy + 96, 20, 4, 0);
            }
        setColour(cr, rgb(34, 48, 92), 0.22);
        cairo_fill(cr);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                cairo_arc(cr, dx * 128 + 96, dy * 128 + 32, 3, 0, 2 * M_PI);
                cairo_new_sub_path(cr);
                cairo_arc(cr, dx * 128 + 32, dy * 128 + 96, 3, 0, 2 * M_PI);
            }
        setColour(cr, rgb(70, 90, 150), 0.35);
        cairo_fill(cr);
    });
    // 44: on the shortest screens the mission banner ends just below the header's icons.
    add(kHeaderIcon, 44, 44, [](cairo_t* cr) {
        cairo_translate(cr, -3, -3);
        cairo_arc(cr, 25, 25, 20, 0, 2 * M_PI);
        setVGradient(cr, 5, 45, rgb(255, 200, 110), rgb(226, 110, 40));
        fillStroke(cr, kInk, 2.5);
        cairo_move_to(cr, 19, 15);
        cairo_line_to(cr, 35, 25);
        cairo_line_to(cr, 19, 35);
        cairo_close_path(cr);
        setColour(cr, palette::kCream);
        fillStroke(cr, kInk, 2);
    });
    add(kWindowBg, 400, 220, [](cairo_t* cr) {
        roundRect(cr, 4, 4, 392, 212, 26);
        setVGradient(cr, 4, 216, palette::kBlue, palette::kNight);
        cairo_fill_preserve(cr);
        setColour(cr, palette::kGold);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
    add(kPoint1, 44, 44, [](cairo_t* cr) { sparkle(cr, 22, 22, 20, palette::kGold, 1); });
    add(kPoint2, 36, 36, [](cairo_t* cr) { sparkle(cr, 18, 18, 16, palette::kSky, 1); });
    // Shown at 0.6 over the roster, centred 265 above the screen's centre, with the gauge
    // 20 lower: only its lower rows are drawn, a frame round the gauge, so the text the
    // unit scene writes above the roster stays clear.
    add(kSpTitle, 420, 120, [](cairo_t* cr) {
        roundRect(cr, 4, 72, 412, 44, 16);
        setVGradient(cr, 72, 116, rgb(120, 70, 190), rgb(50, 30, 100), 0.95);
        fillStroke(cr, palette::kGold, 3);
        roundRect(cr, 10, 79, 24, 22, 5);
        setColour(cr, palette::kCream);
        fillStroke(cr, kInk, 1.5);
        cairo_move_to(cr, 18, 84);
        cairo_line_to(cr, 28, 90);
        cairo_line_to(cr, 18, 96);
        cairo_close_path(cr);
        setColour(cr, palette::kRose);
        cairo_fill(cr);
    });
    add(kGaugeBg, 420, 44, [](cairo_t* cr) {
        roundRect(cr, 2, 2, 416, 40, 20);
        setColour(cr, palette::kNight, 0.9);
        fillStroke(cr, palette::kGold, 3);
    });
    add(kGaugeBar, 400, 28, [](cairo_t* cr) {
        roundRect(cr, 0, 0, 400, 28, 14);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 400, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.9, 0.4, 0.6);
        cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.8, 0.35);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    // Small, so on the roster it stays inside the portrait, clear of the level under it.
    add(kLock, 160, 160, [](cairo_t* cr) {
        cairo_translate(cr, 80, 80);
        cairo_scale(cr, 0.75, 0.75);
        cairo_translate(cr, -80, -80);
        cairo_new_path(cr);
        cairo_arc(cr, 80, 66, 34, M_PI, 2 * M_PI);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 18);
        cairo_stroke_preserve(cr);
        setColour(cr, rgb(200, 206, 220));
        cairo_set_line_width(cr, 11);
        cairo_stroke(cr);
        roundRect(cr, 30, 66, 100, 80, 16);
        setVGradient(cr, 66, 146, lighter(palette::kGold, 0.3), palette::kGoldDark);
        fillStroke(cr, kInk, 4);
        cairo_arc(cr, 80, 98, 11, 0, 2 * M_PI);
        cairo_move_to(cr, 74, 100);
        cairo_line_to(cr, 86, 100);
        cairo_line_to(cr, 90, 126);
        cairo_line_to(cr, 70, 126);
        cairo_close_path(cr);
        setColour(cr, kInk);
        cairo_fill(cr);
    });
    add(kWeixin, 240, 240, [](cairo_t* cr) {
        button(cr, 10, 10, 220, 220, 50, rgb(140, 230, 130), rgb(40, 150, 70), rgb(10, 60, 20));
        for (int i = 0; i < 2; ++i) {
            const double x = 100 + i * 44, y = 110 + i * 26, r = 52 - i * 10;
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1, 0.82);
            cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
            cairo_restore(cr);
            setColour(cr, palette::kCream);
            fillStroke(cr, kInk, 3);
            for (int e = -1; e <= 1; e += 2) {
                cairo_arc(cr, x + e * r * 0.35, y - r * 0.1, 5, 0, 2 * M_PI);
                setColour(cr, kInk);
                cairo_fill(cr);
            }
        }
    });
    add(kWeixinTuijian, 768, 850, [](cairo_t* cr) {
        night(cr, 768, 850, palette::kBlue, palette::kNight, 31, 80);
        setFace(cr, Face::Black, 80);
        outlinedText(cr, "VELQUOR", 384, 120, palette::kGold, kInk, 5);
        for (int u = 0; u < 7; ++u)
            drawUnit(cr, u, 2, 90 + u * 98, 320 + (u % 2) * 40, 150, false);
        // A share card with the three kinds of panel.
        roundRect(cr, 134, 480, 500, 300, 30);
        setVGradient(cr, 480, 780, rgb(255, 252, 240), rgb(236, 226, 200));
        fillStroke(cr, palette::kGold, 6);
        drawPanel(cr, 0, 12, 234, 610, 1.0);
        drawPanel(cr, 1, 4, 384, 610, 1.0);
        drawPanel(cr, 2, 26, 534, 610, 1.0);
        for (int i = 0; i < 3; ++i)
            sparkle(cr, 190 + i * 190, 720, 12, palette::kGold, 1);
    });
    // The help pictures are lists of motifs (HelpPictures.cpp), so a test can hold each
    // against its page's text. The last unit page has a file per language, drawn alike.
    const int pw = help::kWidth, ph = help::kHeight;
    for (int i = 0; i < kHelpPuzzlePages; ++i)
        add(helpPuzzle(i), pw, ph, [i](cairo_t* cr) { help::draw(cr, help::puzzlePage(i)); });
    for (int i = 0; i < kHelpUnitPages - 1; ++i)
        add(helpUnit(i), pw, ph, [i](cairo_t* cr) { help::draw(cr, help::unitPage(i)); });
    const int last = kHelpUnitPages - 1;
    for (const auto& l : locales())
        add(helpUnit4(l), pw, ph, [last](cairo_t* cr) { help::draw(cr, help::unitPage(last)); });
}
