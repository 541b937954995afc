#include "HelpPictures.h"

#include "Art.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace paint;

namespace help {

namespace {

const Rgb kInk = palette::kInk;

// A panel as drawPanel draws it: 140 x 162 at scale 1.
constexpr double kPanelW = 140, kPanelH = 162;

Item panel(Motif m, int level, double cx, double cy, double scale) {
    return {m, {cx - kPanelW * scale / 2, cy - kPanelH * scale / 2, kPanelW * scale, kPanelH * scale}, level};
}
Item weapon(int level, double cx, double cy, double scale) {
    return panel(Motif::Weapon, level, cx, cy, scale);
}
Item skill(int level, double cx, double cy, double scale) {
    return panel(Motif::SkillPanel, level, cx, cy, scale);
}
Item enemy(int level, double cx, double cy, double scale) {
    return panel(Motif::Enemy, level, cx, cy, scale);
}
Item arrow(double x0, double x1, double cy, Heading heading = Heading::Right) {
    Item a{Motif::Arrow, {x0, cy - 17, x1 - x0, 34}};
    a.heading = heading;
    return a;
}
Item refused(double x0, double x1, double cy, Heading heading = Heading::Right) {
    Item r = arrow(x0, x1, cy, heading);
    r.motif = Motif::Refused;
    return r;
}
// A square motif of side `size` centred at (cx, cy).
Item at(Motif m, double cx, double cy, double size) {
    return {m, {cx - size / 2, cy - size / 2, size, size}};
}
// A portrait drawn about (cx, cy) at `size`: a hat's tip reaches 0.62 size above it, the
// shoulders 0.52 below.
constexpr double kUnitTop = 0.62, kUnitHeight = 1.14;
Item unit(int id, int look, double cx, double cy, double size, int level = 0) {
    Item u{Motif::Unit, {cx - size / 2, cy - kUnitTop * size, size, kUnitHeight * size}};
    u.id = id;
    u.look = look;
    u.level = level;
    return u;
}
Item box(Motif m, double x, double y, double w, double h) {
    return {m, {x, y, w, h}};
}
Item labelled(Item item, int label) {
    item.label = label;
    return item;
}
Item filled(Item item, double fill) {
    item.fill = fill;
    return item;
}

// Draws `paint` about (cx, cy) scaled by k.
template <class F> void scaled(cairo_t* cr, double cx, double cy, double k, F paint) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -cx, -cy);
    paint();
    cairo_restore(cr);
}

void writeNumber(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth) {
    fitFont(cr, Face::Black, size, text, maxWidth);
    outlinedText(cr, text, cx, cy, palette::kCream, kInk, std::max(2.0, size * 0.08));
}

void panelItem(cairo_t* cr, const Item& it, int type) {
    const double s = std::min(it.box.w / kPanelW, it.box.h / kPanelH);
    drawPanel(cr, type, std::max(0, it.level - 1), it.box.cx(), it.box.cy(), s);
    // The number the board prints at a panel's top right (attack, skill points or HP), on
    // a dark tab as there.
    if (it.label > 0) {
        // No smaller than a number can be read at, for the tutorial's small panels.
        const double th = std::max(20.0, it.box.h * 0.22), tw = std::max(40.0, it.box.w * 0.42);
        const double tx = it.box.x + it.box.w - tw, ty = it.box.y + it.box.h * 0.04;
        roundRect(cr, tx, ty, tw, th, th / 2);
        setColour(cr, palette::kNight, 0.85);
        fillStroke(cr, palette::kGold, 1.5);
        writeNumber(cr, std::to_string(it.label), tx + tw / 2, ty + th / 2, th * 0.8, tw - 6);
    }
}

// Three columns of two, the middle one half a panel lower, as on the honeycomb.
void stuckBoard(cairo_t* cr, const Item& it) {
    const double s = std::min(it.box.w / 3 / kPanelW * 0.96, it.box.h / 2.4 / kPanelH);
    const double pw = kPanelW * s, ph = kPanelH * s, step = (it.box.w - pw) / 2;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r)
            drawPanel(cr, 2, std::max(0, it.level - 1), it.box.x + pw / 2 + c * step,
                      it.box.y + ph / 2 + r * ph * 1.05 + (c & 1) * ph * 0.3, s);
}

void arrowItem(cairo_t* cr, const Item& it) {
    const Rect& b = it.box;
    if (it.heading == Heading::Up)
        drawArrow(cr, b.cx(), b.y + b.h - 2, b.cx(), b.y + 2, palette::kMint);
    else if (it.heading == Heading::Left)
        drawArrow(cr, b.x + b.w - 2, b.cy(), b.x + 2, b.cy(), palette::kMint);
    else
        drawArrow(cr, b.x + 2, b.cy(), b.x + b.w - 2, b.cy(), palette::kCream);
}

void crossItem(cairo_t* cr, const Item& it) {
    const double width = std::max(4.0, std::min(it.box.w, it.box.h) * 0.1);
    const double r = std::min(it.box.w, it.box.h) / 2 - width / 2 - 1;
    const double cx = it.box.cx(), cy = it.box.cy();
    cairo_move_to(cr, cx - r, cy - r);
    cairo_line_to(cr, cx + r, cy + r);
    cairo_move_to(cr, cx + r, cy - r);
    cairo_line_to(cr, cx - r, cy + r);
    setColour(cr, palette::kRose);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void starItem(cairo_t* cr, const Item& it, Rgb top, Rgb bottom) {
    const double r = std::min(it.box.w, it.box.h) / 2 - 3;
    star(cr, it.box.cx(), it.box.cy() + r * 0.08, r, r * 0.43, 5, -M_PI / 2);
    setVGradient(cr, it.box.cy() - r, it.box.cy() + r, top, bottom);
    fillStroke(cr, kInk, std::max(2.0, r * 0.06));
}

void unitItem(cairo_t* cr, const Item& it) {
    const double size = std::min(it.box.w, it.box.h / kUnitHeight);
    drawUnit(cr, it.id, it.look, it.box.cx(), it.box.y + kUnitTop * size, size, false);
    if (it.level > 0) {
        const double pw = size * 0.56, ph = size * 0.2;
        roundRect(cr, it.box.cx() - pw / 2, it.box.y + it.box.h - ph - 1, pw, ph, ph / 2);
        setColour(cr, palette::kNight, 0.92);
        fillStroke(cr, palette::kGold, 2);
        writeNumber(cr, "Lv " + std::to_string(it.level), it.box.cx(), it.box.y + it.box.h - ph / 2 - 1,
                    ph * 0.7, pw - 8);
    }
}

void slotItem(cairo_t* cr, const Item& it) {
    roundRect(cr, it.box.x + 2, it.box.y + 2, it.box.w - 4, it.box.h - 4, 16);
    setColour(cr, palette::kBlue);
    fillStroke(cr, palette::kGold, 3);
}

// The member's skill badge, with a star for its word so the picture serves every language.
void skillButton(cairo_t* cr, const Item& it) {
    const Rect& b = it.box;
    button(cr, b.x + 2, b.y + 2, b.w - 4, b.h - 4, (b.h - 4) * 0.38, rgb(255, 230, 120), rgb(240, 140, 40),
           rgb(90, 40, 10));
    const double r = (b.h - 4) * 0.34;
    star(cr, b.cx(), b.cy() + r * 0.1, r, r * 0.45, 5, -M_PI / 2);
    setColour(cr, palette::kCream);
    fillStroke(cr, rgb(120, 50, 10), 2);
}

// A hand pointing up and to the left, its fingertip at the box's top-left corner.
void tapHand(cairo_t* cr, const Item& it) {
    const double k = std::min(it.box.w / 80, it.box.h / 100);
    cairo_save(cr);
    cairo_translate(cr, it.box.x, it.box.y);
    cairo_scale(cr, k, k);
    // Drawn upright in a 50 x 100 frame with the fingertip at (11, 0), then leaned.
    cairo_translate(cr, 6, 6);
    cairo_rotate(cr, -0.55);
    cairo_translate(cr, -11, 0);
    roundRect(cr, 2, 0, 18, 52, 9);
    setColour(cr, rgb(255, 232, 210));
    fillStroke(cr, kInk, 3);
    roundRect(cr, 2, 34, 56, 48, 16);
    setColour(cr, rgb(255, 232, 210));
    fillStroke(cr, kInk, 3);
    roundRect(cr, 8, 80, 44, 14, 4);
    setColour(cr, palette::kSky);
    fillStroke(cr, kInk, 2.5);
    cairo_restore(cr);
    // Rings where the fingertip touches.
    for (int i = 1; i <= 2; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, it.box.x + 6 * k, it.box.y + 6 * k, 5 * i * k, M_PI * 0.9, M_PI * 1.6);
        setColour(cr, palette::kCream, 0.9);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
}

void gaugeItem(cairo_t* cr, const Item& it) {
    const Rect& b = it.box;
    const double barH = std::min(30.0, b.h);
    const double y = b.y + b.h - barH;
    roundRect(cr, b.x + 2, y + 1, b.w - 4, barH - 2, (barH - 2) / 2);
    setColour(cr, kInk);
    fillStroke(cr, palette::kGold, 2.5);
    if (it.fill > 0) {
        roundRect(cr, b.x + 6, y + 5, (b.w - 12) * std::min(1.0, it.fill), barH - 10, (barH - 10) / 2);
        setColour(cr, palette::kMint);
        cairo_fill(cr);
    }
    // "SP" is written so in every language the game shows.
    if (it.label > 0 && b.h - barH > 16)
        writeNumber(cr, std::to_string(it.label) + " SP", b.cx(), b.y + (b.h - barH) / 2, (b.h - barH) * 0.8,
                    b.w);
}

void diamondItem(cairo_t* cr, const Item& it) {
    const Rect& b = it.box;
    if (it.label <= 0) {
        drawDiamond(cr, b.cx(), b.cy(), std::min(b.w, b.h) * 0.95);
        return;
    }
    const double top = b.h * 0.64, size = std::min(b.w, top) * 0.95;
    drawDiamond(cr, b.cx(), b.y + top / 2, size);
    writeNumber(cr, "\xc3\x97" + std::to_string(it.label), b.cx(), b.y + top + (b.h - top) / 2,
                (b.h - top) * 0.85, b.w);
}

// A round token: a circling arrow on a gold coin.
void continueToken(cairo_t* cr, const Item& it) {
    const double cx = it.box.cx(), cy = it.box.cy();
    scaled(cr, cx, cy, std::min(it.box.w, it.box.h) / 62, [&] {
        cairo_arc(cr, cx, cy, 28, 0, 2 * M_PI);
        setColour(cr, palette::kGold);
        fillStroke(cr, kInk, 3);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, 15, -2.6, 1.9);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        polygon(cr, cx + 5, cy + 16, 7, 3, 0.5);
        cairo_fill(cr);
    });
}

void playBadge(cairo_t* cr, const Item& it) {
    const double cx = it.box.cx(), cy = it.box.cy();
    scaled(cr, cx, cy, std::min(it.box.w / 60, it.box.h / 44), [&] {
        roundRect(cr, cx - 28, cy - 20, 56, 40, 9);
        setColour(cr, palette::kRose);
        fillStroke(cr, kInk, 3);
        polygon(cr, cx + 2, cy, 12, 3, 0);
        setColour(cr, palette::kCream);
        cairo_fill(cr);
    });
}

void missionBar(cairo_t* cr, const Item& it) {
    const Rect& b = it.box;
    roundRect(cr, b.x + 2, b.y + 2, b.w - 4, b.h - 4, std::min(20.0, b.h / 3));
    setColour(cr, palette::kBlue);
    fillStroke(cr, palette::kGold, 4);
    const double icon = b.h * 0.86;
    drawEnemy(cr, 0, b.x + 8 + icon / 2, b.cy(), icon);
    const double bx = b.x + 14 + icon, bw = b.w - (bx - b.x) - 16, bh = b.h * 0.34;
    roundRect(cr, bx, b.cy() - bh / 2, bw, bh, bh / 2);
    setColour(cr, kInk);
    cairo_fill(cr);
    if (it.fill > 0) {
        roundRect(cr, bx + 3, b.cy() - bh / 2 + 3, (bw - 6) * std::min(1.0, it.fill), bh - 6, (bh - 6) / 2);
        setColour(cr, palette::kMint);
        cairo_fill(cr);
    }
}

// An arrow struck through in rose: the rules refuse this drag.
void refusedItem(cairo_t* cr, const Item& it) {
    const Rect& b = it.box;
    if (it.heading == Heading::Left)
        drawArrow(cr, b.x + b.w - 2, b.cy(), b.x + 2, b.cy(), palette::kCream);
    else
        drawArrow(cr, b.x + 2, b.cy(), b.x + b.w - 2, b.cy(), palette::kCream);
    Item mark = it;
    const double r = std::min(it.box.w, it.box.h) * 0.5;
    mark.box = {it.box.cx() - r, it.box.cy() - r, 2 * r, 2 * r};
    crossItem(cr, mark);
}

// Outlined as one sign: the outline is drawn first and the fill over it, so no outline
// crosses the middle (which made it read as a division sign).
void plusItem(cairo_t* cr, const Item& it) {
    const double r = std::min(it.box.w, it.box.h) / 2 - 3, cx = it.box.cx(), cy = it.box.cy();
    cairo_rectangle(cr, cx - r, cy - r * 0.3, 2 * r, r * 0.6);
    cairo_rectangle(cr, cx - r * 0.3, cy - r, r * 0.6, 2 * r);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColour(cr, palette::kCream);
    cairo_fill(cr);
}

void questionItem(cairo_t* cr, const Item& it) {
    setFace(cr, Face::Black, it.box.h * 0.9);
    outlinedText(cr, "?", it.box.cx(), it.box.cy(), palette::kGold, kInk, 4);
}

void portraitItem(cairo_t* cr, const Item& it) {
    const double size = std::min(it.box.w, it.box.h);
    cairo_save(cr);
    cairo_translate(cr, it.box.cx() - size / 2, it.box.y);
    drawPortrait(cr, it.id, it.look, static_cast<int>(size), false);
    cairo_restore(cr);
}

void drawItem(cairo_t* cr, const Item& it) {
    const Rect& b = it.box;
    cairo_new_path(cr);
    switch (it.motif) {
    case Motif::Weapon:
        panelItem(cr, it, 0);
        break;
    case Motif::SkillPanel:
        panelItem(cr, it, 1);
        break;
    case Motif::Enemy:
        panelItem(cr, it, 2);
        break;
    case Motif::StuckBoard:
        stuckBoard(cr, it);
        break;
    case Motif::Arrow:
        arrowItem(cr, it);
        break;
    case Motif::LevelUp: {
        Item up = it;
        up.heading = Heading::Up;
        arrowItem(cr, up);
        break;
    }
    case Motif::Defeated:
        crossItem(cr, it);
        break;
    case Motif::Hit:
        star(cr, b.cx(), b.cy(), std::min(b.w, b.h) / 2, std::min(b.w, b.h) / 6, 8, 0);
        setColour(cr, {1, 1, 1}, 0.6);
        cairo_fill(cr);
        break;
    case Motif::New:
        sparkle(cr, b.cx(), b.cy(), std::min(b.w, b.h) / 2, palette::kGold, 1);
        break;
    case Motif::Score:
        starItem(cr, it, lighter(palette::kGold, 0.3), palette::kGold);
        break;
    case Motif::Experience:
        starItem(cr, it, lighter(palette::kMint, 0.35), darker(palette::kMint, 0.15));
        break;
    case Motif::Unit:
        unitItem(cr, it);
        break;
    case Motif::Slot:
        slotItem(cr, it);
        break;
    case Motif::SkillButton:
        skillButton(cr, it);
        break;
    case Motif::Tap:
        tapHand(cr, it);
        break;
    case Motif::Gauge:
        gaugeItem(cr, it);
        break;
    case Motif::Diamond:
        diamondItem(cr, it);
        break;
    case Motif::Continue:
        continueToken(cr, it);
        break;
    case Motif::Video:
        playBadge(cr, it);
        break;
    case Motif::Mission:
        missionBar(cr, it);
        break;
    case Motif::Box:
        drawChest(cr, b.cx(), b.y + b.h - 2, std::min(b.w - 4, (b.h - 4) / 0.72), rgb(170, 90, 50),
                  palette::kGold);
        break;
    case Motif::Refused:
        refusedItem(cr, it);
        break;
    case Motif::Plus:
        plusItem(cr, it);
        break;
    case Motif::Question:
        questionItem(cr, it);
        break;
    case Motif::Portrait:
        portraitItem(cr, it);
        break;
    }
    cairo_new_path(cr);
}

} // namespace

const Frame& pageFrame() {
    static const Frame frame{
        kWidth, kHeight, {10, 6, kWidth - 20.0, 262}, {12, 8, kWidth - 24.0, 258}, false};
    return frame;
}

const Frame& tutorialFrame() {
    static const Frame frame{440, 500, {10, 10, 420, 220}, {13, 13, 414, 214}, true};
    return frame;
}

void drawFrame(cairo_t* cr, const Frame& frame) {
    const Rect& c = frame.card;
    if (frame.tutorial) {
        roundRect(cr, c.x, c.y, c.w, c.h, 22);
        setVGradient(cr, c.y, c.y + c.h, palette::kDeep, palette::kNight);
        fillStroke(cr, palette::kGold, 4);
        return;
    }
    roundRect(cr, c.x, c.y, c.w, c.h, 24);
    setVGradient(cr, c.y, c.y + c.h, palette::kDeep, palette::kNight, 0.95);
    cairo_fill_preserve(cr);
    setColour(cr, palette::kGold);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void draw(cairo_t* cr, const Picture& picture, const Frame& frame) {
    drawFrame(cr, frame);
    cairo_save(cr);
    const Rect in = frame.inside;
    roundRect(cr, in.x, in.y, in.w, in.h, frame.tutorial ? 20 : 22);
    cairo_clip(cr);
    for (const Item& it : picture)
        drawItem(cr, it);
    cairo_restore(cr);
}

// The pictures. The frame's inside runs from (12, 8) to (548, 266); its middle line is 137.
Picture puzzlePage(int page) {
    const double cy = 137;
    switch (page) {
    case 0: { // on a honeycomb, a drag from a weapon onto the enemy beside it
        const double s = 0.6, dx = kPanelW * s + 6, dy = kPanelH * s * 0.78;
        const double x0 = 280 - 1.5 * dx, y0 = cy - dy / 2;
        return {skill(1, x0, y0, s),
                weapon(3, x0 + dx, y0, s),
                enemy(2, x0 + 2 * dx, y0, s),
                weapon(1, x0 + 3 * dx, y0, s),
                enemy(1, x0 + dx / 2, y0 + dy, s),
                skill(2, x0 + 1.5 * dx, y0 + dy, s),
                weapon(2, x0 + 2.5 * dx, y0 + dy, s),
                arrow(x0 + dx, x0 + 2 * dx, y0)};
    }
    case 1: // two equal weapons become one of the next level
        return {weapon(3, 110, cy, 0.8), weapon(3, 260, cy, 0.8), arrow(318, 382, cy),
                weapon(4, 450, cy, 0.8)};
    case 2: // a weapon strikes an enemy of no more HP than its attack, and the score goes up
        return {
            labelled(weapon(6, 105, cy, 0.75), 12), arrow(165, 255, cy), labelled(enemy(4, 330, cy, 0.75), 9),
            at(Motif::Hit, 330, cy + 8, 96),        arrow(395, 440, cy), at(Motif::Score, 490, cy, 90)};
    case 3: // a weapon onto a skill panel, and the gauge fills
        return {weapon(2, 150, 95, 0.6), arrow(205, 315, 95), skill(2, 370, 95, 0.6),
                filled(box(Motif::Gauge, 90, 192, 380, 34), 0.35)};
    case 4: // two equal skill panels merge, up to the sixth level, and fill the gauge more
        return {skill(5, 110, 95, 0.6), skill(5, 220, 95, 0.6), arrow(275, 345, 95), skill(6, 410, 95, 0.6),
                filled(box(Motif::Gauge, 90, 192, 380, 34), 0.8)};
    case 5: // the panels behind slide forward; a new one at the edge
        return {weapon(1, 140, cy + 10, 0.7),       weapon(2, 280, cy + 10, 0.7),
                enemy(3, 420, cy + 10, 0.7),        arrow(230, 330, 40, Heading::Left),
                arrow(370, 470, 40, Heading::Left), at(Motif::New, 462, cy - 40, 44)};
    case 6: // a defeated enemy, then a new one of its level
        return {enemy(8, 150, cy, 0.8), at(Motif::Defeated, 150, cy, 92), arrow(230, 330, cy),
                enemy(8, 420, cy, 0.8), at(Motif::New, 470, cy - 60, 44)};
    case 7: { // a board with no move left, then three continues
        Item board = box(Motif::StuckBoard, 60, 56, 200, 180);
        board.level = 9;
        return {board, at(Motif::Continue, 360, cy, 62), at(Motif::Continue, 430, cy, 62),
                at(Motif::Continue, 500, cy, 62)};
    }
    case 8: // a mission done pays 15 diamonds
        return {filled(box(Motif::Mission, 30, 100, 320, 74), 1.0), arrow(362, 420, cy),
                labelled(box(Motif::Diamond, 430, 62, 100, 140), 15)};
    default: // the score becomes experience, and the experience a unit's level
        return {at(Motif::Score, 75, cy, 100),      arrow(130, 185, cy),
                at(Motif::Experience, 235, cy, 86), arrow(282, 335, cy),
                unit(3, 1, 425, cy, 170),           box(Motif::LevelUp, 512, 75, 34, 120)};
    }
}

Picture unitPage(int page) {
    const double cy = 140;
    switch (page) {
    case 0: // experience levels a unit up, and each level strengthens the weapons
        return {at(Motif::Experience, 70, cy, 86), arrow(118, 165, cy),
                unit(4, 0, 245, cy, 160),          box(Motif::LevelUp, 340, 80, 34, 120),
                weapon(4, 440, 70, 0.42),          weapon(6, 490, 140, 0.42),
                weapon(8, 440, 210, 0.42)};
    case 1: { // three member slots
        Picture p;
        for (int i = 0; i < 3; ++i) {
            p.push_back(box(Motif::Slot, 70 + i * 150, 60, 120, 150));
            p.push_back(unit(i + 4, 1, 130 + i * 150, 140, 120));
        }
        return p;
    }
    case 2: // a gauge at 200 SP; a tap on the skill button at the member's foot
        return {labelled(filled(box(Motif::Gauge, 70, 14, 420, 64), 1.0), 200), unit(0, 1, 240, 179, 150),
                box(Motif::SkillButton, 256, 202, 92, 42), box(Motif::Tap, 334, 214, 62, 50)};
    case 3: // 100 diamonds open the box for a new unit; at level 50 a unit changes its look
        return {box(Motif::Box, 22, 36, 100, 100),
                labelled(box(Motif::Diamond, 27, 150, 90, 100), 100),
                arrow(126, 168, cy),
                unit(5, 0, 220, cy, 110),
                at(Motif::New, 263, cy - 44, 34),
                unit(2, 0, 350, cy, 110, 50),
                arrow(402, 440, cy),
                unit(2, 2, 492, cy, 104)};
    default: { // five videos watched bring the special unit
        Picture p;
        for (int i = 0; i < 5; ++i)
            p.push_back(at(Motif::Video, 70 + (i % 3) * 70 + (i / 3) * 35, 95 + (i / 3) * 75, 56));
        p.push_back(arrow(290, 350, cy));
        p.push_back(unit(1, 0, 440, cy, 200));
        return p;
    }
    }
}

// The tutorial's pictures, one for each message. The card's inside runs from (13, 13) to
// (427, 227).
Picture tutorialPicture(int message) {
    switch (message) {
    case 0: // the first unit
        return {unit(0, 0, 220, 129, 180)};
    case 1: // a drag from a weapon onto the enemy beside it
        return {weapon(1, 165, 120, 0.62), enemy(1, 265, 120, 0.62), arrow(165, 265, 120)};
    case 2: // the weapon's attack (50) is at least the enemy's HP (45): it is defeated
        return {labelled(weapon(1, 95, 120, 0.62), 50), arrow(150, 250, 120),
                labelled(enemy(1, 320, 120, 0.62), 45), at(Motif::Hit, 320, 128, 90)};
    case 3: // the enemy of 90 HP refuses the weapon of 50; two weapons of 50 merge into one of 100
        return {labelled(enemy(2, 59, 125, 0.47), 90),   refused(96, 138, 125, Heading::Left),
                labelled(weapon(1, 174, 125, 0.47), 50), at(Motif::Plus, 218, 125, 22),
                labelled(weapon(1, 262, 125, 0.47), 50), arrow(300, 342, 125),
                labelled(weapon(2, 381, 125, 0.47), 100)};
    case 4: // the stronger weapon (100) defeats the enemy (90)
        return {labelled(weapon(2, 95, 120, 0.62), 100), arrow(150, 250, 120),
                labelled(enemy(2, 320, 120, 0.62), 90), at(Motif::Hit, 320, 128, 90)};
    case 5: // a weapon onto a skill panel fills the gauge
        return {weapon(1, 100, 95, 0.55), arrow(155, 245, 95), skill(1, 310, 95, 0.55),
                filled(box(Motif::Gauge, 60, 180, 320, 30), 0.15)};
    case 6: // the gauge fills; these two weapons, of 100 and 50: will they merge?
        return {filled(box(Motif::Gauge, 60, 26, 320, 30), 0.35), labelled(weapon(2, 150, 150, 0.55), 100),
                box(Motif::Question, 204, 122, 32, 56), labelled(weapon(1, 290, 150, 0.55), 50)};
    case 7: // above, weapons of 100 and 50 do not merge; below, two equal skill panels do
        return {labelled(weapon(2, 130, 60, 0.5), 100),
                refused(170, 220, 60),
                labelled(weapon(1, 260, 60, 0.5), 50),
                labelled(skill(1, 110, 170, 0.5), 50),
                at(Motif::Plus, 165, 170, 24),
                labelled(skill(1, 220, 170, 0.5), 50),
                arrow(262, 308, 170),
                labelled(skill(2, 350, 170, 0.5), 100)};
    case 8: // a skill panel of the first level fills the gauge a little, one of the second much more
        return {labelled(skill(1, 70, 70, 0.4), 50),
                arrow(108, 150, 70),
                filled(box(Motif::Gauge, 160, 55, 250, 30), 0.12),
                labelled(skill(2, 70, 170, 0.4), 100),
                arrow(108, 150, 170),
                filled(box(Motif::Gauge, 160, 155, 250, 30), 0.5)};
    case 9: { // the gauge at 200 SP; a tap on the skill badge of the first portrait
        Item portrait = box(Motif::Portrait, 150, 84, 140, 140);
        return {labelled(filled(box(Motif::Gauge, 40, 16, 360, 62), 1.0), 200), portrait,
                box(Motif::SkillButton, 222, 156, 62, 32), box(Motif::Tap, 268, 174, 70, 52)};
    }
    default: // aim for a high score
        return {at(Motif::Score, 220, 120, 190)};
    }
}

} // namespace help
