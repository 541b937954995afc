#include "Art.h"
#include "HelpPictures.h"
#include "shared/AssetNames.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace paint;

namespace {

const Rgb kInk = palette::kInk;
// Deep enough that the cream captions the scenes write on them read at 3:1 and more.
const Rgb kBtnTop = rgb(52, 100, 176);
const Rgb kBtnBottom = rgb(24, 56, 128);

void blueButton(cairo_t* cr, int w, int h) {
    button(cr, 2, 2, w - 4, h - 4, h * 0.32, kBtnTop, kBtnBottom, rgb(14, 36, 80), 0.14);
}

void goldFrame(cairo_t* cr, double x, double y, double w, double h, double r) {
    roundRect(cr, x, y, w, h, r);
    setColour(cr, palette::kGold);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    setColour(cr, kInk, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void plate(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.92) {
    roundRect(cr, x, y, w, h, r);
    setVGradient(cr, y, y + h, palette::kBlue, palette::kDeep, alpha);
    cairo_fill(cr);
    goldFrame(cr, x, y, w, h, r);
}

void videoIcon(cairo_t* cr, double cx, double cy, double s) {
    roundRect(cr, cx - s * 0.5, cy - s * 0.34, s * 0.7, s * 0.68, s * 0.12);
    setColour(cr, rgb(250, 250, 255));
    fillStroke(cr, kInk, s * 0.06);
    cairo_move_to(cr, cx + s * 0.22, cy);
    cairo_line_to(cr, cx + s * 0.52, cy - s * 0.26);
    cairo_line_to(cr, cx + s * 0.52, cy + s * 0.26);
    cairo_close_path(cr);
    setColour(cr, rgb(250, 250, 255));
    fillStroke(cr, kInk, s * 0.06);
    cairo_move_to(cr, cx - s * 0.28, cy - s * 0.17);
    cairo_line_to(cr, cx - s * 0.28, cy + s * 0.17);
    cairo_line_to(cr, cx + s * 0.02, cy);
    cairo_close_path(cr);
    setColour(cr, palette::kRose);
    cairo_fill(cr);
}

void giftBox(cairo_t* cr, double cx, double cy, double s, Rgb box) {
    roundRect(cr, cx - s * 0.4, cy - s * 0.1, s * 0.8, s * 0.5, s * 0.05);
    setVGradient(cr, cy - s * 0.1, cy + s * 0.4, lighter(box, 0.2), darker(box, 0.2));
    fillStroke(cr, kInk, s * 0.04);
    roundRect(cr, cx - s * 0.46, cy - s * 0.26, s * 0.92, s * 0.18, s * 0.04);
    setColour(cr, lighter(box, 0.25));
    fillStroke(cr, kInk, s * 0.04);
    cairo_rectangle(cr, cx - s * 0.07, cy - s * 0.26, s * 0.14, s * 0.66);
    setColour(cr, palette::kGold);
    fillStroke(cr, kInk, s * 0.03);
    for (int side : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * s * 0.14, cy - s * 0.34);
        cairo_rotate(cr, side * 0.5);
        cairo_scale(cr, 1.0, 0.55);
        cairo_arc(cr, 0, 0, s * 0.14, 0, 2 * M_PI);
        cairo_restore(cr);
        setColour(cr, palette::kGold);
        fillStroke(cr, kInk, s * 0.03);
    }
}

void chest(cairo_t* cr, double cx, double bottom, double w, Rgb wood, Rgb trim) {
    const double h = w * 0.72;
    const double top = bottom - h;
    glowInside(cr, cx, top + h * 0.2, w * 0.7, lighter(trim, 0.3), 0.5);
    roundRect(cr, cx - w / 2, top + h * 0.38, w, h * 0.62, w * 0.05);
    setVGradient(cr, top + h * 0.38, bottom, lighter(wood, 0.1), darker(wood, 0.25));
    fillStroke(cr, kInk, w * 0.025);
    cairo_move_to(cr, cx - w / 2, top + h * 0.4);
    cairo_curve_to(cr, cx - w / 2, top - h * 0.05, cx + w / 2, top - h * 0.05, cx + w / 2, top + h * 0.4);
    cairo_close_path(cr);
    setVGradient(cr, top, top + h * 0.4, lighter(wood, 0.25), wood);
    fillStroke(cr, kInk, w * 0.025);
    for (double x : {-0.32, 0.32}) {
        cairo_rectangle(cr, cx + x * w - w * 0.05, top + h * 0.02, w * 0.1, h * 0.98);
        setColour(cr, trim);
        fillStroke(cr, kInk, w * 0.015);
    }
    roundRect(cr, cx - w * 0.09, top + h * 0.3, w * 0.18, h * 0.24, w * 0.03);
    setColour(cr, trim);
    fillStroke(cr, kInk, w * 0.02);
    cairo_arc(cr, cx, top + h * 0.42, w * 0.03, 0, 2 * M_PI);
    setColour(cr, kInk);
    cairo_fill(cr);
    sparkle(cr, cx + w * 0.4, top + h * 0.05, w * 0.08, {1, 1, 1}, 0.9);
}

void cross(cairo_t* cr, double cx, double cy, double r, Rgb c, double width) {
    for (int i = 0; i < 2; ++i) {
        const double a = M_PI / 4 + i * M_PI / 2;
        cairo_move_to(cr, cx - std::cos(a) * r, cy - std::sin(a) * r);
        cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, kInk);
    cairo_set_line_width(cr, width + 5);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void checkMark(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    cairo_move_to(cr, cx - r, cy);
    cairo_line_to(cr, cx - r * 0.3, cy + r * 0.7);
    cairo_line_to(cr, cx + r, cy - r * 0.7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, kInk);
    cairo_set_line_width(cr, r * 0.55);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, r * 0.32);
    cairo_stroke(cr);
}

void roundIcon(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    cairo_arc(cr, cx, cy + 2, r, 0, 2 * M_PI);
    setColour(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setVGradient(cr, cy - r, cy + r, lighter(c, 0.35), darker(c, 0.2));
    fillStroke(cr, kInk, 2.5);
}

// Mission type icons, one shape per suffix.
void missionGlyph(cairo_t* cr, const std::string& suffix, double cx, double cy, double s) {
    if (suffix == "w")
        drawWeapon(cr, 6, cx, cy, s * 1.3);
    else if (suffix == "e")
        drawEnemy(cr, 0, cx, cy + s * 0.05, s * 1.1);
    else if (suffix == "s")
        drawGem(cr, 3, cx, cy, s * 1.3);
    else if (suffix == "m") {
        for (int i = 0; i < 3; ++i) {
            const double x = cx - s * 0.3 + i * s * 0.3;
            cairo_move_to(cr, x - s * 0.12, cy - s * 0.25);
            cairo_line_to(cr, x + s * 0.14, cy);
            cairo_line_to(cr, x - s * 0.12, cy + s * 0.25);
            setColour(cr, kInk);
            cairo_set_line_width(cr, s * 0.16);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
            setColour(cr, palette::kMint);
            cairo_set_line_width(cr, s * 0.08);
            cairo_stroke(cr);
        }
    } else { // high score: a trophy
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.32);
        cairo_line_to(cr, cx + s * 0.3, cy - s * 0.32);
        cairo_curve_to(cr, cx + s * 0.3, cy + s * 0.05, cx + s * 0.1, cy + s * 0.12, cx, cy + s * 0.12);
        cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.12, cx - s * 0.3, cy + s * 0.05, cx - s * 0.3,
                       cy - s * 0.32);
        setVGradient(cr, cy - s * 0.3, cy + s * 0.1, lighter(palette::kGold, 0.4), palette::kGold);
        fillStroke(cr, kInk, s * 0.05);
        cairo_rectangle(cr, cx - s * 0.05, cy + s * 0.1, s * 0.1, s * 0.14);
        roundRect(cr, cx - s * 0.2, cy + s * 0.22, s * 0.4, s * 0.1, s * 0.03);
        setColour(cr, palette::kGold);
        fillStroke(cr, kInk, s * 0.04);
    }
}

// Setting buttons: one icon per index on a shared tile.
void settingGlyph(cairo_t* cr, int index, double cx, double cy) {
    switch (index) {
    case 0:
        drawUnit(cr, 0, 1, cx, cy + 6, 84, false);
        break;
    case 1:
        drawDiamond(cr, cx, cy, 64);
        break;
    case 2: // status: bars
        for (int i = 0; i < 4; ++i) {
            const double h = 16 + i * 10;
            roundRect(cr, cx - 34 + i * 18, cy + 26 - h, 14, h, 3);
            setColour(cr, i == 3 ? palette::kGold : palette::kMint);
            fillStroke(cr, kInk, 2.5);
        }
        break;
    case 3: // music: a note
        cairo_arc(cr, cx - 10, cy + 18, 11, 0, 2 * M_PI);
        cairo_arc(cr, cx + 20, cy + 10, 11, 0, 2 * M_PI);
        setColour(cr, palette::kCream);
        fillStroke(cr, kInk, 3);
        cairo_move_to(cr, cx - 1, cy + 18);
        cairo_line_to(cr, cx - 1, cy - 26);
        cairo_line_to(cr, cx + 29, cy - 34);
        cairo_line_to(cr, cx + 29, cy + 10);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        break;
    case 4: // sound: a speaker with waves
        cairo_move_to(cr, cx - 32, cy - 10);
        cairo_line_to(cr, cx - 18, cy - 10);
        cairo_line_to(cr, cx, cy - 26);
        cairo_line_to(cr, cx, cy + 26);
        cairo_line_to(cr, cx - 18, cy + 10);
        cairo_line_to(cr, cx - 32, cy + 10);
        cairo_close_path(cr);
        setColour(cr, palette::kCream);
        fillStroke(cr, kInk, 3);
        for (int i = 1; i <= 2; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, cx + 2, cy, 12.0 * i, -0.9, 0.9);
            setColour(cr, palette::kCream);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
        break;
    case 6: // language: a globe
        cairo_arc(cr, cx, cy, 30, 0, 2 * M_PI);
        setColour(cr, palette::kSky);
        fillStroke(cr, kInk, 3);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 0.45, 1);
        cairo_arc(cr, 0, 0, 30, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_move_to(cr, cx - 30, cy);
        cairo_line_to(cr, cx + 30, cy);
        cairo_move_to(cr, cx - 26, cy - 14);
        cairo_line_to(cr, cx + 26, cy - 14);
        cairo_move_to(cr, cx - 26, cy + 14);
        cairo_line_to(cr, cx + 26, cy + 14);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        break;
    case 8: // help: a question mark
        roundIcon(cr, cx, cy, 30, palette::kMint);
        setFace(cr, Face::Black, 44);
        outlinedText(cr, "?", cx, cy, palette::kCream, kInk, 3);
        break;
    default: // missions: a scroll
        roundRect(cr, cx - 26, cy - 30, 52, 60, 6);
        setColour(cr, rgb(250, 236, 200));
        fillStroke(cr, kInk, 3);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, cx - 16, cy - 14 + i * 14);
            cairo_line_to(cr, cx + 16, cy - 14 + i * 14);
        }
        setColour(cr, darker(rgb(250, 236, 200), 0.5));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        checkMark(cr, cx + 20, cy + 22, 12, palette::kMint);
        break;
    }
}

void rays(cairo_t* cr, double cx, double cy, double r, int n, double alpha) {
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a - M_PI / n / 2, a + M_PI / n / 2);
        cairo_close_path(cr);
    }
    setRadial(cr, cx, cy, r, {1, 1, 1}, {1, 1, 1}, alpha, 0.0);
    cairo_fill(cr);
}

} // namespace

void drawChest(cairo_t* cr, double cx, double bottom, double w, Rgb wood, Rgb trim) {
    chest(cr, cx, bottom, w, wood, trim);
}

void drawDiamond(cairo_t* cr, double cx, double cy, double size) {
    const double s = size;
    cairo_move_to(cr, cx - s * 0.45, cy - s * 0.12);
    cairo_line_to(cr, cx - s * 0.25, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.25, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.45, cy - s * 0.12);
    cairo_line_to(cr, cx, cy + s * 0.42);
    cairo_close_path(cr);
    setVGradient(cr, cy - s * 0.36, cy + s * 0.42, rgb(180, 250, 255), rgb(40, 160, 230));
    fillStroke(cr, kInk, std::max(1.5, s * 0.05));
    cairo_move_to(cr, cx - s * 0.45, cy - s * 0.12);
    cairo_line_to(cr, cx + s * 0.45, cy - s * 0.12);
    cairo_move_to(cr, cx - s * 0.12, cy - s * 0.36);
    cairo_line_to(cr, cx - s * 0.2, cy - s * 0.12);
    cairo_line_to(cr, cx, cy + s * 0.42);
    cairo_line_to(cr, cx + s * 0.2, cy - s * 0.12);
    cairo_line_to(cr, cx + s * 0.12, cy - s * 0.36);
    setColour(cr, rgb(20, 90, 150), 0.8);
    cairo_set_line_width(cr, std::max(1.0, s * 0.025));
    cairo_stroke(cr);
    sparkle(cr, cx - s * 0.2, cy - s * 0.22, s * 0.12, {1, 1, 1}, 0.95);
}

void drawArrow(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c) {
    const double a = std::atan2(y1 - y0, x1 - x0);
    const double len = std::hypot(x1 - x0, y1 - y0);
    cairo_save(cr);
    cairo_translate(cr, x0, y0);
    cairo_rotate(cr, a);
    cairo_move_to(cr, 0, -6);
    cairo_line_to(cr, len - 18, -6);
    cairo_line_to(cr, len - 18, -15);
    cairo_line_to(cr, len, 0);
    cairo_line_to(cr, len - 18, 15);
    cairo_line_to(cr, len - 18, 6);
    cairo_line_to(cr, 0, 6);
    cairo_close_path(cr);
    setColour(cr, c);
    fillStroke(cr, kInk, 3);
    cairo_restore(cr);
}

namespace {

// Adds one picture to the pack's list.
struct Adder {
    std::vector<PictureDef>& out;
    void operator()(std::string name, int w, int h, std::function<void(cairo_t*)> draw) const {
        out.push_back({std::move(name), w, h, std::move(draw)});
    }
};

// The board's gauges: the tap effect, the skill bar, the mission banner and its icons.
void addGaugeSprites(std::vector<PictureDef>& out) {
    using namespace assets;
    using namespace assets::frame;
    const Adder add{out};
    add(kTapEffect, 160, 160, [](cairo_t* cr) {
        glow(cr, 80, 80, 70, palette::kSky, 0.5);
        cairo_arc(cr, 80, 80, 56, 0, 2 * M_PI);
        setColour(cr, {1, 1, 1}, 0.9);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            cairo_move_to(cr, 80 + std::cos(a) * 64, 80 + std::sin(a) * 64);
            cairo_line_to(cr, 80 + std::cos(a) * 76, 80 + std::sin(a) * 76);
        }
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    });
    // The bar is centred 13 above the bottom margin and its caption 34 above it, drawn before
    // the frame: bar, fill and frame keep to rows 11..35 of 44, i.e. from 0 to 24 above the
    // margin, below the caption and clear of the screen's bottom edge where the margin is 0.
    add(kSkillBar0, 560, 44, [](cairo_t* cr) {
        roundRect(cr, 2, 13, 556, 20, 10);
        setVGradient(cr, 0, 44, rgb(8, 12, 30), rgb(30, 40, 70), 0.9);
        cairo_fill(cr);
    });
    add(kSkillBar1, 544, 30, [](cairo_t* cr) {
        roundRect(cr, 0, 9, 544, 14, 7);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 544, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.3, 0.85, 0.85);
        cairo_pattern_add_color_stop_rgb(p, 0.6, 0.45, 0.7, 1.0);
        cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.82, 0.35);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        roundRect(cr, 6, 11, 532, 4, 2);
        setColour(cr, {1, 1, 1}, 0.35);
        cairo_fill(cr);
    });
    add(kSkillBar2, 560, 44, [](cairo_t* cr) {
        roundRect(cr, 2, 13, 556, 20, 10);
        setColour(cr, palette::kGold);
        cairo_set_line_width(cr, 4);
        cairo_stroke_preserve(cr);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        for (int i = 1; i < 5; ++i) { // one notch per 200 points
            cairo_move_to(cr, 8 + 544 * i / 5.0, 16);
            cairo_line_to(cr, 8 + 544 * i / 5.0, 30);
        }
        setColour(cr, {1, 1, 1}, 0.5);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    add(kSkillBarEf, 120, 120, [](cairo_t* cr) {
        glow(cr, 60, 60, 58, rgb(200, 255, 250), 0.9);
        sparkle(cr, 60, 60, 54, {1, 1, 1}, 1);
    });
    // 30 left of the caption's start: a radius of 25 keeps clear of it.
    add(kSkillBarIcon, 72, 72, [](cairo_t* cr) {
        roundIcon(cr, 36, 36, 25, palette::kDeep);
        drawGem(cr, 5, 36, 36, 50);
    });
    // 34 high: in the mission window a two-line headline ends just above it, and as the
    // banner on the shortest screens it must not share touch area with the header's icons.
    // The groove is the mission bar's track: the bar is centred 13 right of this picture's
    // centre and 104 wide, so the groove runs from 181 to 285.
    add(kMissionBg, 440, 34, [](cairo_t* cr) {
        plate(cr, 2, 1, 436, 32, 14);
        roundRect(cr, 181, 7, 104, 20, 10);
        setColour(cr, {0, 0, 0}, 0.55);
        cairo_fill(cr);
        cairo_arc(cr, 36, 17, 15, 0, 2 * M_PI);
        setColour(cr, palette::kNight);
        fillStroke(cr, palette::kGold, 3);
    });
    // The progress display grows from this picture's left edge, so the picture is the bar
    // and nothing else: coloured from edge to edge, its filled length is its value. 104
    // wide, centred 13 right of the gauge's centre, it starts right of where the finished
    // mission's "CLEAR" ends (40 left of the centre); the count is written over its end.
    add(kMissionBar, 104, 20, [](cairo_t* cr) {
        roundRect(cr, 0, 0, 104, 20, 10);
        setVGradient(cr, 0, 20, rgb(40, 150, 124), rgb(20, 96, 80));
        cairo_fill(cr);
    });
    add(kEffectSparkle, 64, 64, [](cairo_t* cr) { sparkle(cr, 32, 32, 30, palette::kGold, 1); });
    for (const auto& s : missionIconSuffixes()) {
        add(missionIcon(s), 440, 64, [s](cairo_t* cr) { missionGlyph(cr, s, 36, 32, 28); });
        add(missionDoneIcon(s), 72, 72, [s](cairo_t* cr) {
            roundIcon(cr, 36, 36, 32, palette::kBlue);
            missionGlyph(cr, s, 36, 36, 44);
            checkMark(cr, 54, 54, 10, palette::kMint);
        });
    }
    add(kMissionOpenIcon, 72, 72, [](cairo_t* cr) {
        roundIcon(cr, 36, 36, 32, rgb(70, 74, 96));
        setFace(cr, Face::Black, 40);
        outlinedText(cr, "?", 36, 36, rgb(170, 176, 200), kInk, 2.5);
    });
}

// The windows' frames, buttons, plates and icons.
void addWindowSprites(std::vector<PictureDef>& out) {
    using namespace assets;
    using namespace assets::frame;
    const Adder add{out};
    add(kWindowWaku, 620, 28, [](cairo_t* cr) {
        roundRect(cr, 4, 8, 612, 12, 6);
        setVGradient(cr, 8, 20, lighter(palette::kGold, 0.4), palette::kGoldDark);
        fillStroke(cr, kInk, 2);
        polygon(cr, 310, 14, 13, 4, 0);
        setColour(cr, palette::kRose);
        fillStroke(cr, kInk, 2);
        for (int side : {-1, 1}) {
            polygon(cr, 310 + side * 290, 14, 9, 4, 0);
            setColour(cr, palette::kSky);
            fillStroke(cr, kInk, 2);
        }
    });
    // 64: the help layer's close button sits 60 above its tab toggle and must not share
    // touch area with it.
    add(kWindowX, 64, 64, [](cairo_t* cr) {
        roundIcon(cr, 32, 32, 27, palette::kRose);
        cross(cr, 32, 32, 12, palette::kCream, 6);
    });
    // 72 high: the shop's error plate, this picture tinted black, writes "ERROR" 60 above its
    // bottom edge and centres a two-line warning; lower, the two would touch. Drawn from 5
    // below the top, so as the error plate it ends below the offer's caption plate.
    add(kWindowButton, 220, 72, [](cairo_t* cr) {
        button(cr, 2, 5, 216, 65, 23, rgb(30, 62, 132), rgb(14, 32, 84), rgb(8, 20, 52), 0.05);
    });
    // The windows stack these 75 apart, so 70 high; 480 wide holds the mission window's
    // caption, which ends 450 from the left, and leaves the icon at 50 clear of a centred
    // caption 310 wide.
    add(kWindowButtonL, 480, 70, [](cairo_t* cr) { blueButton(cr, 480, 70); });
    add(kWindowButtonCheck, 480, 70, [](cairo_t* cr) {
        button(cr, 2, 2, 476, 66, 22, rgb(40, 130, 96), rgb(20, 84, 60), rgb(10, 50, 34), 0.14);
    });
    add(kWindowButtonL2, 480, 70, [](cairo_t* cr) {
        roundRect(cr, 4, 4, 472, 62, 20);
        setColour(cr, palette::kGold);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        checkMark(cr, 440, 35, 13, palette::kCream);
    });
    // Stands where a locked unit's level-up button would, tinted black by the roster: a
    // padlock and its chain on a clear ground, so the tint leaves a silhouette, not a box.
    // Drawn in the lower half: over unit 1's the video gauge prints its countdown, whose
    // digits reach 44 rows down from the top.
    add(kWindowButtonM, 170, 110, [](cairo_t* cr) {
        setColour(cr, rgb(200, 206, 220));
        cairo_set_line_width(cr, 7);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (double x : {14.0, 156.0}) {
            cairo_move_to(cr, x, 84);
            cairo_line_to(cr, x < 85 ? 60 : 110, 84);
        }
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, 85, 72, 14, M_PI, 2 * M_PI);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        roundRect(cr, 60, 70, 50, 34, 8);
        cairo_fill(cr);
    });
    // Deep orange: the scenes write cream captions on both.
    add(kWindowButtonM2, 170, 110, [](cairo_t* cr) {
        button(cr, 2, 2, 166, 106, 24, rgb(148, 66, 20), rgb(100, 38, 10), rgb(56, 20, 6), 0.08);
    });
    add(kWindowButtonS, 260, 110, [](cairo_t* cr) {
        button(cr, 2, 2, 256, 106, 30, rgb(148, 66, 20), rgb(100, 38, 10), rgb(56, 20, 6), 0.08);
    });
    add(kWindowDiamond, 52, 52, [](cairo_t* cr) { drawDiamond(cr, 26, 27, 44); });
    // Centred 50 from a button's left edge, left of a centred caption up to 310 wide; the
    // shop's free bonus puts it 30 from the edge of a 213-wide button whose caption is
    // centred 10 right of the middle: the icon ends 18 right of its centre, clear of
    // "Watch video".
    add(kWindowAdVideo, 56, 42, [](cairo_t* cr) { videoIcon(cr, 24, 21, 40); });
    // The shop centres this 70 above the bottom of a 110-high button whose caption is
    // centred on it: the icon is drawn at the right end of a wide picture, beside the
    // caption rather than across it.
    add(kWindowAdVideoS, 240, 36, [](cairo_t* cr) { videoIcon(cr, 222, 18, 32); });
    // Behind the continues-left caption and count, which the offer writes upwards from 15
    // below this picture's centre, and behind the shop's offer title centred on it: a snug
    // opaque plate from 20 above the centre to 17 below it (where a CJK title's glyphs end),
    // its rim drawn inside. The shop's error plate, to its lower right, starts 2 below this
    // plate, and the window's top frame runs 6 above it.
    add(kWindowItem, 300, 120, [](cairo_t* cr) {
        roundRect(cr, 6, 40, 288, 37, 12);
        setVGradient(cr, 40, 77, palette::kBlue, palette::kDeep);
        cairo_fill(cr);
        roundRect(cr, 7.5, 41.5, 285, 34, 10.5);
        setColour(cr, palette::kGold);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    add(kWindowTxtBg, 540, 60, [](cairo_t* cr) {
        roundRect(cr, 2, 2, 536, 56, 28);
        setColour(cr, palette::kNight, 0.85);
        cairo_fill_preserve(cr);
        setColour(cr, palette::kSky, 0.8);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    });
    add(kWindowPresentDaily, 96, 96, [](cairo_t* cr) { giftBox(cr, 48, 52, 88, palette::kRose); });
    add(kWindowPresentFree, 96, 96, [](cairo_t* cr) { giftBox(cr, 48, 52, 88, palette::kSky); });
    add(kLoading, 96, 96, [](cairo_t* cr) {
        for (int i = 0; i < 10; ++i) {
            const double a = i * 2 * M_PI / 10;
            cairo_arc(cr, 48 + std::cos(a) * 34, 48 + std::sin(a) * 34, 4 + i * 0.7, 0, 2 * M_PI);
            setColour(cr, palette::kCream, 0.25 + i * 0.075);
            cairo_fill(cr);
        }
    });
}

// The header bar, its icons and its counters.
void addHeaderSprites(std::vector<PictureDef>& out) {
    using namespace assets;
    using namespace assets::frame;
    const Adder add{out};
    // Anchored at the top-right corner, over the score and move counters that start at the
    // top-left: 170 wide, it leaves room for a move count of five digits. Its icons sit at
    // its middle, 50 left of it and in its top-right corner, side by side without sharing
    // touch area; 64 high keeps it above the unit scene's experience counter on a tall phone.
    // The plate itself ends 55 down, just below its icons' circles: at 1080x2340 the mission
    // banner's top lies about 58 below the screen's top edge.
    add(kHeaderBg, 170, 64, [](cairo_t* cr) {
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 170, 0);
        cairo_line_to(cr, 170, 55);
        cairo_line_to(cr, 22, 55);
        cairo_curve_to(cr, 8, 55, 3, 44, 2, 30);
        cairo_close_path(cr);
        setVGradient(cr, 0, 55, palette::kBlue, palette::kDeep, 0.95);
        cairo_fill_preserve(cr);
        setColour(cr, palette::kGold);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    add(kHeaderOther, 54, 54, [](cairo_t* cr) {
        roundIcon(cr, 27, 27, 23, palette::kSky);
        for (int i = 0; i < 3; ++i) {
            roundRect(cr, 15, 17 + i * 8, 24, 4.5, 2.2);
            setColour(cr, palette::kCream);
            fillStroke(cr, kInk, 1.5);
        }
    });
    add(kHeaderClose, 54, 54, [](cairo_t* cr) {
        roundIcon(cr, 27, 27, 23, palette::kRose);
        cross(cr, 27, 27, 10, palette::kCream, 5);
    });
    add(kHeaderDiamond, 44, 44, [](cairo_t* cr) {
        drawDiamond(cr, 20, 22, 36);
        cairo_arc(cr, 35, 33, 8, 0, 2 * M_PI);
        setColour(cr, palette::kMint);
        fillStroke(cr, kInk, 2);
        cairo_move_to(cr, 31, 33);
        cairo_line_to(cr, 39, 33);
        cairo_move_to(cr, 35, 29);
        cairo_line_to(cr, 35, 37);
        setColour(cr, {1, 1, 1});
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    });
    // Anchored at the right edge; 180 wide leaves the unit scene's gacha box beside them.
    // 32 high: in the unit scene the diamond counter, centred 34 above the roster strip's
    // centre, ends above the strip.
    auto counter = [&](const char* name, bool diamond) {
        add(name, 180, 46, [diamond](cairo_t* cr) {
            roundRect(cr, 2, 6, 176, 32, 16);
            setColour(cr, palette::kNight, 0.85);
            cairo_fill_preserve(cr);
            setColour(cr, palette::kGold);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            if (diamond)
                drawDiamond(cr, 24, 22, 28);
            else {
                star(cr, 24, 22, 13, 6, 5, -M_PI / 2);
                setColour(cr, palette::kMint);
                fillStroke(cr, kInk, 2);
            }
        });
    };
    counter(kNumberBgExp, false);
    counter(kNumberBgDiamond, true);
}

// The setting scene's buttons.
void addSettingSprites(std::vector<PictureDef>& out) {
    using namespace assets;
    using namespace assets::frame;
    const Adder add{out};
    for (int i : settingIndices()) {
        add(setting(i), 150, 130, [i](cairo_t* cr) {
            button(cr, 4, 4, 142, 122, 24, rgb(70, 110, 190), rgb(26, 48, 110), palette::kGold);
            settingGlyph(cr, i, 75, 58);
        });
    }
    add(kSettingOff, 150, 130, [](cairo_t* cr) { cross(cr, 75, 62, 34, palette::kRose, 9); });
}

// The unit scene: the roster's arrows, strips, cards and markers, the gacha and the offers.
void addUnitSceneSprites(std::vector<PictureDef>& out) {
    using namespace assets;
    using namespace assets::frame;
    const Adder add{out};
    // Centred on the roster's middle, 30 inside the screen's edge, over the card there: the
    // card's skill text starts 5 above that middle and runs down, so the arrow is drawn in
    // the upper half only, over the card's level band, and the text beside it stays clear.
    // On the help pages the window's plate ends about 40 above the same centre, so the
    // arrow ends 36 above it. The whole picture still takes the touch.
    add(kArrow, 52, 84, [](cairo_t* cr) {
        cairo_move_to(cr, 13, 6);
        cairo_line_to(cr, 44, 20);
        cairo_line_to(cr, 13, 34);
        cairo_close_path(cr);
        setVGradient(cr, 6, 34, lighter(palette::kGold, 0.4), palette::kGoldDark);
        fillStroke(cr, kInk, 3);
    });
    // Tinted by the scene, teal and near black, under a cream caption: mid grey keeps the
    // caption readable on both. 30 high, so the member strip clears the slots below it and
    // the roster strip ends below the gacha plate and the header's diamond counter above it.
    add(kCustomizeHeader, 600, 56, [](cairo_t* cr) {
        cairo_move_to(cr, 0, 13);
        cairo_line_to(cr, 574, 13);
        cairo_line_to(cr, 594, 28);
        cairo_line_to(cr, 574, 43);
        cairo_line_to(cr, 0, 43);
        cairo_close_path(cr);
        setVGradient(cr, 13, 43, rgb(150, 150, 150), rgb(110, 110, 116));
        fillStroke(cr, rgb(60, 60, 70), 2);
    });
    add(kCharaNo, 180, 180, [](cairo_t* cr) {
        roundRect(cr, 9, 9, 162, 162, 22);
        setColour(cr, palette::kNight, 0.8);
        cairo_fill_preserve(cr);
        const double dash[] = {10, 7};
        cairo_set_dash(cr, dash, 2, 0);
        setColour(cr, palette::kSky, 0.8);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_move_to(cr, 90, 62);
        cairo_line_to(cr, 90, 118);
        cairo_move_to(cr, 62, 90);
        cairo_line_to(cr, 118, 90);
        setColour(cr, palette::kSky, 0.8);
        cairo_set_line_width(cr, 8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    });
    // Drawn over the roster portrait and anchored at its top-left corner: an open window
    // for the portrait, then below it a dark band for the level number the roster writes
    // 214 below the top, and a light card for the skill text (from 130 above the bottom)
    // and the attack bonus (25 above the bottom), which the roster tints black.
    add(kCharaStatus, 180, 390, [](cairo_t* cr) {
        roundRect(cr, 6, 184, 168, 58, 12);
        setColour(cr, palette::kNight, 0.92);
        cairo_fill(cr);
        setFace(cr, Face::Black, 15);
        outlinedText(cr, "Lv", 22, 214, palette::kCream, kInk, 1.5);
        roundRect(cr, 6, 248, 168, 136, 14);
        setVGradient(cr, 248, 384, rgb(255, 252, 238), rgb(236, 228, 204));
        cairo_fill(cr);
        // The frame starts a little below the top, clear of the description written just above.
        roundRect(cr, 3, 8, 174, 379, 16);
        setColour(cr, palette::kGoldDark);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        roundRect(cr, 7, 12, 166, 371, 13);
        setColour(cr, palette::kCream, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    // Centred at (53, 36) in a portrait, under the level printed from (41, 36): the plate
    // the portrait pictures once carried, now only where a level stands on it.
    add(kLvPlate, 86, 44, [](cairo_t* cr) {
        roundRect(cr, 0, 0, 86, 44, 12);
        setColour(cr, kInk, 0.88);
        cairo_fill(cr);
        setFace(cr, Face::Black, 15);
        outlinedText(cr, "Lv", 15, 22, palette::kCream, kInk, 1.5);
    });
    // Centred 20 below the roster's top: the lower rows only, clear of the text above it.
    add(kSelect0, 120, 50, [](cairo_t* cr) {
        button(cr, 2, 12, 116, 36, 15, rgb(150, 236, 190), rgb(40, 150, 110), rgb(10, 60, 40));
        setFace(cr, Face::Black, 28);
        outlinedText(cr, "+", 60, 29, palette::kCream, kInk, 2.5);
    });
    add(kSelect1, 120, 50, [](cairo_t* cr) {
        roundRect(cr, 4, 13, 112, 34, 15);
        setColour(cr, palette::kNight, 0.8);
        fillStroke(cr, palette::kMint, 3);
        checkMark(cr, 60, 30, 10, palette::kMint);
    });
    add(kSelectMinus, 52, 52, [](cairo_t* cr) {
        roundIcon(cr, 26, 26, 20, palette::kRose);
        cairo_move_to(cr, 16, 26);
        cairo_line_to(cr, 36, 26);
        setColour(cr, palette::kCream);
        cairo_set_line_width(cr, 6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    });
    add(kChange, 60, 60, [](cairo_t* cr) {
        roundIcon(cr, 30, 30, 24, palette::kGold);
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_arc(cr, 30, 30, 13, side > 0 ? -2.6 : 0.5, side > 0 ? -0.3 : 2.8);
            setColour(cr, kInk);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
        polygon(cr, 42, 22, 6, 3, 1.4);
        polygon(cr, 18, 38, 6, 3, 4.5);
        setColour(cr, kInk);
        cairo_fill(cr);
    });
    // The price is written at (140, 98) from the bottom left: on the dark pill. The plate
    // ends 18 above its bottom edge, clear of the roster strip below it.
    add(kGachaBg, 280, 140, [](cairo_t* cr) {
        plate(cr, 4, 8, 272, 114, 22, 0.9);
        roundRect(cr, 78, 24, 124, 36, 18);
        setColour(cr, palette::kNight);
        fillStroke(cr, palette::kGold, 2);
        drawDiamond(cr, 98, 42, 26);
    });
    // Anchored at its bottom centre 5 below the plate's bottom edge, with the price written
    // 103 above that point and 30 to its left. The scene wiggles it (up to 1.2 times as tall
    // and 10 degrees either way about that point), so the chest stands on the plate no
    // higher than 70: its whole swing stays below the price.
    add(kGachaBoxButton, 170, 72,
        [](cairo_t* cr) { chest(cr, 85, 47, 62, rgb(170, 90, 50), palette::kGold); });
    // Anchored middle-left at the screen's left edge, 70 above the gacha plate's foot: 124
    // wide, so it ends short of the plate, which starts 130 from the edge.
    add(kAdBg, 124, 90, [](cairo_t* cr) {
        cairo_move_to(cr, 0, 6);
        cairo_line_to(cr, 90, 6);
        cairo_curve_to(cr, 124, 6, 124, 84, 90, 84);
        cairo_line_to(cr, 0, 84);
        cairo_close_path(cr);
        setVGradient(cr, 6, 84, rgb(255, 200, 110), rgb(226, 110, 40));
        fillStroke(cr, rgb(80, 30, 10), 3);
        videoIcon(cr, 34, 45, 44);
        star(cr, 84, 45, 20, 8.5, 5, -M_PI / 2);
        setColour(cr, palette::kMint);
        fillStroke(cr, kInk, 2.5);
    });
    // Stands on a point 15 below the "Exp" caption's middle, whose right end is 73 left of
    // it: 120 wide, so even tilted by the wiggle the chest keeps clear of the caption.
    add(kAdBox, 170, 150, [](cairo_t* cr) { chest(cr, 85, 144, 120, rgb(60, 110, 190), palette::kMint); });
    // The gacha window writes its question 15 above this picture's bottom edge: the chest
    // stands on the rows above it.
    add(kGachaBox, 230, 200, [](cairo_t* cr) { chest(cr, 115, 156, 200, rgb(170, 90, 50), palette::kGold); });
    add(kGachaDiamond, 170, 52, [](cairo_t* cr) {
        roundRect(cr, 2, 2, 166, 48, 24);
        setColour(cr, palette::kNight, 0.9);
        fillStroke(cr, palette::kGold, 3);
        drawDiamond(cr, 30, 26, 36);
    });
    // Centred 25 below the draw buttons' centres, with its text 30 above its bottom edge:
    // drawn in its lowest rows only, under the buttons rather than over their captions.
    add(kGachaComplete, 380, 140, [](cairo_t* cr) {
        roundRect(cr, 2, 92, 376, 44, 18);
        setVGradient(cr, 92, 136, rgb(255, 250, 232), rgb(236, 222, 190));
        fillStroke(cr, palette::kGoldDark, 3);
        checkMark(cr, 28, 114, 11, palette::kMint);
    });
}

} // namespace

void addUiSprites(std::vector<PictureDef>& out) {
    addGaugeSprites(out);
    addWindowSprites(out);
    addHeaderSprites(out);
    addSettingSprites(out);
    addUnitSceneSprites(out);
}

void addTutorialSprites(std::vector<PictureDef>& out) {
    using namespace assets::frame;
    // The scene centres this picture 220 above the screen's centre and writes its caption
    // 170 above the picture's bottom edge. Only an 80-high picture puts the caption above
    // the board, in the gap between the two top corner panels, where it hides nothing: a
    // taller bubble would bring the caption down onto the panels the player must see. So
    // the bubble is the caption on the dark sky, with two sparkles beyond the board's sides.
    out.push_back({kTutorialBubble, 600, 80, [](cairo_t* cr) {
                       sparkle(cr, 10, 40, 9, palette::kGold, 0.9);
                       sparkle(cr, 590, 40, 9, palette::kGold, 0.9);
                   }});
    // The scene places the picture's centre on the guide's points, which lie below the
    // panels they name: the fingertip sits 130 above and 15 left of the centre, inside the
    // panel, and the hand leans to the right so it covers little of the panel below.
    out.push_back({kTutorialHand, 300, 300, [](cairo_t* cr) {
                       cairo_translate(cr, 150 - 15, 150 - 130);
                       cairo_rotate(cr, -0.42);
                       cairo_translate(cr, -25, -4);
                       roundRect(cr, 14, 4, 22, 62, 11);
                       setColour(cr, rgb(255, 232, 210));
                       fillStroke(cr, kInk, 3);
                       roundRect(cr, 14, 44, 70, 62, 22);
                       setColour(cr, rgb(255, 232, 210));
                       fillStroke(cr, kInk, 3);
                       for (int i = 0; i < 3; ++i) {
                           cairo_move_to(cr, 40 + i * 14, 50);
                           cairo_line_to(cr, 40 + i * 14, 66);
                       }
                       setColour(cr, kInk, 0.6);
                       cairo_set_line_width(cr, 2);
                       cairo_stroke(cr);
                       roundRect(cr, 22, 96, 54, 16, 4);
                       setColour(cr, palette::kSky);
                       fillStroke(cr, kInk, 2.5);
                       // The point that touches.
                       cairo_arc(cr, 25, 6, 5, 0, 2 * M_PI);
                       setColour(cr, palette::kRose, 0.8);
                       cairo_fill(cr);
                   }});
    // The scene writes "TAP!!" on it, 70 above its bottom edge.
    out.push_back({kTutorialTap, 170, 110, [](cairo_t* cr) {
                       cairo_move_to(cr, 62, 62);
                       cairo_line_to(cr, 85, 104);
                       cairo_line_to(cr, 108, 62);
                       cairo_close_path(cr);
                       setColour(cr, palette::kGold);
                       fillStroke(cr, kInk, 3);
                       cairo_save(cr);
                       cairo_translate(cr, 85, 40);
                       cairo_scale(cr, 1.0, 0.5);
                       star(cr, 0, 0, 78, 62, 16, 0);
                       cairo_restore(cr);
                       // Deep, under the cream caption.
                       setColour(cr, darker(palette::kRose, 0.38));
                       fillStroke(cr, kInk, 3);
                   }});
    out.push_back({kHeroesGetBg, 500, 500, [](cairo_t* cr) {
                       rays(cr, 250, 250, 248, 16, 0.85);
                       glow(cr, 250, 250, 150, {1, 1, 1}, 0.7);
                   }});
    out.push_back({kSpotlight, 300, 300, [](cairo_t* cr) {
                       cairo_arc(cr, 150, 150, 148, 0, 2 * M_PI);
                       setColour(cr, {1, 1, 1});
                       cairo_fill(cr);
                   }});
    // One little scene per tutorial message. The window puts the picture's centre on the
    // screen's centre and the message text left of it, below; the window's top edge is 10
    // below the centre, so the scene sits in the upper part, above the window and its text.
    // Each is a list of motifs (HelpPictures.cpp), which the tests hold against its message.
    const help::Frame& frame = help::tutorialFrame();
    for (int i = 0; i < assets::kTutorialHelpPictures; ++i) {
        out.push_back({tutorialHelp(i), frame.width, frame.height, [i](cairo_t* cr) {
                           help::draw(cr, help::tutorialPicture(i), help::tutorialFrame());
                       }});
    }
}

namespace {

struct LocalText {
    const char* skillButton;
    const char* badgeNew;
    const char* highscore;
    const char* mission;
    const char* skill;
    const char* snsTitle;
    const char* tabPuzzle;
    const char* tabUnit;
};

const std::map<std::string, LocalText>& localTexts() {
    static const std::map<std::string, LocalText> texts{
        {"en", {"SKILL", "NEW", "HIGH SCORE", "MISSION", "SKILL!", "My Velquor record", "Puzzle", "Units"}},
        {"ja",
         {"スキル", "NEW", "ハイスコア", "ミッション", "スキル発動！", "ヴェルクォールの記録", "パズル",
          "ユニット"}},
        {"ko", {"스킬", "신규", "최고 점수", "미션", "스킬 발동!", "벨쿼르 기록", "퍼즐", "유닛"}},
        {"zh-tw", {"技能", "新", "最高分", "任務", "技能發動！", "Velquor 紀錄", "拼圖", "角色"}},
    };
    return texts;
}

void tabs(cairo_t* cr, const std::string& locale, int active) {
    const LocalText& t = localTexts().at(locale);
    const char* labels[2] = {t.tabPuzzle, t.tabUnit};
    for (int i = 0; i < 2; ++i) {
        const double x = 6 + i * 270;
        if (i == active)
            button(cr, x, 2, 258, 46, 18, rgb(255, 226, 130), rgb(236, 150, 50), rgb(80, 40, 10));
        else
            button(cr, x, 6, 258, 42, 18, rgb(80, 100, 150), rgb(36, 50, 96), kInk);
        fitFont(cr, faceFor(locale), 26, labels[i], 220);
        outlinedText(cr, labels[i], x + 129, i == active ? 24 : 27,
                     i == active ? palette::kCream : rgb(190, 200, 230), kInk, 3);
    }
}

} // namespace

void addLocalisedSprites(std::vector<PictureDef>& out, const std::string& locale) {
    using namespace assets::frame;
    const LocalText& t = localTexts().at(locale);
    const Face face = faceFor(locale);
    // The result puts this picture's centre 100 right of and 40 above the score, which is
    // centred: the rosette is drawn right of the centre and above the buttons, so even a
    // seven-digit score stays clear.
    out.push_back({kHighscoreStamp, 280, 150, [t, face](cairo_t* cr) {
                       star(cr, 208, 62, 54, 45, 24, 0);
                       setColour(cr, palette::kRose);
                       fillStroke(cr, kInk, 3);
                       cairo_arc(cr, 208, 62, 38, 0, 2 * M_PI);
                       setColour(cr, palette::kCream);
                       cairo_set_line_width(cr, 3);
                       cairo_stroke(cr);
                       cairo_save(cr);
                       cairo_translate(cr, 208, 62);
                       cairo_rotate(cr, -0.12);
                       roundRect(cr, -66, -17, 132, 34, 8);
                       setVGradient(cr, -17, 17, lighter(palette::kGold, 0.3), palette::kGoldDark);
                       fillStroke(cr, kInk, 3);
                       fitFont(cr, face, 24, t.highscore, 118);
                       outlinedText(cr, t.highscore, 0, 0, palette::kCream, kInk, 2.5);
                       cairo_restore(cr);
                   }});
    out.push_back({kMissionTxt, 440, 64, [t, face](cairo_t* cr) {
                       fitFont(cr, face, 16, t.mission, 76);
                       outlinedText(cr, t.mission, 396, 32, palette::kGold, kInk, 2);
                   }});
    out.push_back({kSkillCutTxt, 420, 120, [t, face](cairo_t* cr) {
                       cairo_move_to(cr, 20, 20);
                       cairo_line_to(cr, 416, 10);
                       cairo_line_to(cr, 400, 110);
                       cairo_line_to(cr, 4, 104);
                       cairo_close_path(cr);
                       setVGradient(cr, 10, 110, palette::kRose, darker(palette::kRose, 0.4), 0.95);
                       fillStroke(cr, kInk, 4);
                       fitFont(cr, face, 64, t.skill, 360);
                       outlinedText(cr, t.skill, 210, 60, palette::kCream, kInk, 4);
                   }});
    out.push_back({kSnsTitle, 520, 110, [t, face](cairo_t* cr) {
                       plate(cr, 4, 4, 512, 102, 24);
                       setFace(cr, Face::Black, 44);
                       outlinedText(cr, "VELQUOR", 260, 40, palette::kGold, kInk, 3);
                       fitFont(cr, face, 24, t.snsTitle, 440);
                       outlinedText(cr, t.snsTitle, 260, 82, palette::kCream, kInk, 2);
                   }});
    // Anchored at the middle of the portrait's bottom edge, where the level number starts
    // 41 from the left: the button is drawn in the right part only, beside the number.
    // The skill button lies over the whole portrait (anchored at its foot, as wide and as
    // tall), so a tap anywhere on the portrait uses the skill; its look is a badge right of
    // the portrait's middle, inside the tutorial's spotlight on the first portrait and clear
    // of the level plate at the lower left.
    out.push_back({kCharaSkill, 180, 180, [t, face](cairo_t* cr) {
                       button(cr, 94, 96, 62, 30, 12, rgb(255, 230, 120), rgb(240, 140, 40), rgb(90, 40, 10));
                       fitFont(cr, face, 18, t.skillButton, 52);
                       outlinedText(cr, t.skillButton, 125, 111, palette::kCream, rgb(120, 50, 10), 2.5);
                   }});
    // Small: the header puts it between and over the corners of its two left icons.
    out.push_back({kIconNew, 44, 22, [t, face](cairo_t* cr) {
                       roundRect(cr, 2, 2, 40, 18, 9);
                       setColour(cr, palette::kRose);
                       fillStroke(cr, kInk, 1.5);
                       fitFont(cr, face, 13, t.badgeNew, 34);
                       outlinedText(cr, t.badgeNew, 22, 11, palette::kCream, kInk, 1.2);
                   }});
    out.push_back({kCharaNew, 84, 40, [t, face](cairo_t* cr) {
                       star(cr, 42, 20, 40, 26, 10, 0);
                       setColour(cr, palette::kRose);
                       fillStroke(cr, kInk, 2);
                       const std::string text = std::string(t.badgeNew) + "!";
                       fitFont(cr, face, 17, text, 56);
                       outlinedText(cr, text, 42, 20, palette::kCream, kInk, 1.5);
                   }});
    // 50 high: clear of the close button 60 above the toggle's centre.
    out.push_back({kHelpTab0, 540, 50, [locale](cairo_t* cr) { tabs(cr, locale, 0); }});
    out.push_back({kHelpTab1, 540, 50, [locale](cairo_t* cr) { tabs(cr, locale, 1); }});
}
