/*
 * Draws the puzzle's board pieces as Cairo vector paths and registers them, with the card overlays
 * and effect animations, as pictures to be rendered later. Three level-driven painters cover
 * weapons, gems and enemies: each turns its level into a tier, cut or family, and from that
 * derives shape, colours and extra ornaments. drawPanel puts one of them on a tinted hexagon at
 * any scale, while addPanelSprites wraps the same painters in deferred callbacks with fixed card
 * sizes. Painting runs back to front, so later shapes hide the joins of earlier ones. The painters
 * share one context and its current path, source and line settings, which makes the order of calls
 * matter.
 */
#include "Art.h"
#include "shared/AssetNames.h"

#include <cmath>

using namespace paint;

namespace {

// Size of the card pictures. The card is 11 taller than the hexagon, so a hexagon centred on it
// has 5.5 clear above and below.
constexpr int kCardW = 140;
constexpr int kCardH = 173;
// Full extent of a hexagon with its outline. Outlined shapes are built smaller by the stroke
// width, because half of a stroke falls outside its path.
constexpr double kHexW = 140, kHexH = 162;
const Rgb kInk = palette::kInk;

// Moves the origin to (cx, cy) and turns the axes there without moving the origin back, so the
// caller then draws around (0, 0). It does not save the context; the caller must do that and
// restore it.
void rotateAbout(cairo_t* cr, double cx, double cy, double a) {
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, a);
}

// Blade colours by tier: iron, steel, blue steel, gold, crystal, flame.
Rgb bladeColour(int tier, int step) {
    // Indexed directly, so tier must be 0 to 5. Unlike gemColour there is no wrapping.
    static const Rgb base[6] = {rgb(176, 182, 192), rgb(214, 222, 232), rgb(150, 196, 240),
                                rgb(250, 214, 120), rgb(186, 150, 255), rgb(255, 150, 90)};
    // Steps within a tier only lighten the tier's colour, by 0, 0.1 or 0.2.
    return lighter(base[tier], 0.1 * step);
}

// Accepts any index: the double modulo wraps large and negative values alike, so 19 gives entry 1
// and -1 gives entry 5. Weapons rely on this when they pass their own level, which goes well past
// 5.
Rgb gemColour(int i) {
    static const Rgb c[6] = {rgb(90, 220, 120),  rgb(70, 210, 230),  rgb(80, 130, 250),
                             rgb(180, 100, 240), rgb(250, 100, 170), rgb(255, 200, 60)};
    return c[((i % 6) + 6) % 6];
}

} // namespace

// Paints a weapon centred on (cx, cy). Three levels make a tier, which decides the shape and
// ornaments, and the step within it only adjusts width, lightness and waves. Level must be 0 to
// 17, since the tier indexes a table of six blade colours. The measurements are laid out for a
// size of 120 and scaled by s.
void drawWeapon(cairo_t* cr, int level, double cx, double cy, double size) {
    const int tier = level / 3, step = level % 3;
    const double t = level / 17.0;
    const double s = size / 120.0;
    // At size 120, level 0 has a blade 70 long and 9 wide on a grip of 20; level 17 has 114, 27
    // and 24. Width never drops at a tier change: levels 2 and 3 are both 12 wide.
    const double bladeLen = (70 + 44 * t) * s;
    const double bladeW = (9 + 3 * tier + 1.5 * step) * s;
    const double grip = (20 + 4 * t) * s;
    const double guardW = (24 + 8 * tier) * s;
    const Rgb blade = bladeColour(tier, step);
    const Rgb metal = tier >= 3 ? palette::kGold : rgb(150, 120, 90);

    cairo_save(cr);
    // The weapon is built upright with its tip towards negative y. Cairo's y axis points down, so
    // a positive quarter of pi turns the tip to the upper right.
    rotateAbout(cr, cx, cy, M_PI / 4);
    // Centre the whole weapon on (0, 0): guard at g, tip at g - bladeLen.
    const double total = bladeLen + grip;
    // At size 120, level 0 has a total of 90, so the guard lies at 25, the tip at -45 and the
    // grip's nominal end at 45.
    const double g = -total / 2 + bladeLen;
    if (tier >= 4)
        glowInside(cr, 0, g - bladeLen * 0.45, bladeLen * 0.75, lighter(blade, 0.3), 0.55);
    if (tier >= 5) {
        // Wings on the guard of the legendary blades.
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, side * guardW * 0.3, g);
            cairo_curve_to(cr, side * guardW * 1.1, g - 4 * s, side * guardW * 1.3, g - 22 * s,
                           side * guardW * 1.2, g - 30 * s);
            cairo_curve_to(cr, side * guardW * 0.9, g - 18 * s, side * guardW * 0.6, g - 12 * s,
                           side * guardW * 0.2, g - 8 * s);
            cairo_close_path(cr);
            setColour(cr, lighter(palette::kCream, 0.3));
            fillStroke(cr, kInk, 2.2 * s);
        }
    }
    // Blade: straight for the early tiers, flared with a wavy edge from tier 4.
    cairo_new_path(cr);
    const double tip = g - bladeLen;
    // The straight blade narrows to its point over the last 1.3 blade widths. Tier 3 widens the
    // shoulders by 15 percent, so the blade broadens slightly before the point.
    if (tier < 4) {
        cairo_move_to(cr, -bladeW / 2, g);
        cairo_line_to(cr, -bladeW / 2 * (tier >= 3 ? 1.15 : 1.0), tip + bladeW * 1.3);
        cairo_line_to(cr, 0, tip);
        cairo_line_to(cr, bladeW / 2 * (tier >= 3 ? 1.15 : 1.0), tip + bladeW * 1.3);
        cairo_line_to(cr, bladeW / 2, g);
    } else {
        // One wave more per step: 3, 4 or 5. The left edge climbs from guard to shoulder and the
        // right edge comes back down, so the second loop runs backwards and swaps the control
        // offsets 0.75 and 0.45 to mirror the bulges.
        const int waves = 3 + step;
        cairo_move_to(cr, -bladeW / 2, g);
        for (int i = 1; i <= waves; ++i) {
            // The waves share the blade's length less one blade width, which is kept for the
            // point. With three waves, the first has its control points at one sixth of that
            // stretch and ends at one third.
            const double y0 = g - (bladeLen - bladeW) * (i - 0.5) / waves;
            const double y1 = g - (bladeLen - bladeW) * i / waves;
            cairo_curve_to(cr, -bladeW * 0.75, y0, -bladeW * 0.45, y0, -bladeW / 2, y1);
        }
        cairo_line_to(cr, 0, tip);
        for (int i = waves; i >= 1; --i) {
            const double y0 = g - (bladeLen - bladeW) * (i - 0.5) / waves;
            const double y1 = g - (bladeLen - bladeW) * (i - 1) / waves;
            cairo_curve_to(cr, bladeW * 0.45, y0, bladeW * 0.75, y0, bladeW / 2, y1);
        }
    }
    cairo_close_path(cr);
    // The gradient runs across the blade, light on the left edge and dark on the right. It lies in
    // the turned coordinates, so the shading turns with the weapon.
    cairo_pattern_t* p = cairo_pattern_create_linear(-bladeW / 2, 0, bladeW / 2, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, lighter(blade, 0.55).r, lighter(blade, 0.55).g,
                                     lighter(blade, 0.55).b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, blade.r, blade.g, blade.b);
    cairo_pattern_add_color_stop_rgb(p, 1, darker(blade, 0.3).r, darker(blade, 0.3).g, darker(blade, 0.3).b);
    cairo_set_source(cr, p);
    // The context took its own reference when the pattern became the source, so ours can be
    // released before the fill.
    cairo_pattern_destroy(p);
    fillStroke(cr, kInk, 2.6 * s);
    if (level >= 3) { // fuller
        cairo_move_to(cr, 0, g - 4 * s);
        // Stops 1.8 blade widths short of the tip, which keeps the groove below the shoulders of a
        // straight blade at 1.3.
        cairo_line_to(cr, 0, tip + bladeW * 1.8);
        setColour(cr, darker(blade, 0.35), 0.8);
        // The floor of 1.5 is not scaled, so the groove stays visible on small weapons: a 6 wide
        // blade would give 0.96 and gets 1.5.
        cairo_set_line_width(cr, std::max(1.5, bladeW * 0.16));
        cairo_stroke(cr);
    }
    // Guard.
    cairo_new_path(cr);
    // The guard spans g - 3s to g + (3 + tier)s. Its middle is therefore g + tier * 0.5 * s, where
    // the end knobs and the gem are centred, and its lower edge is where the grip starts. Change
    // the three together.
    roundRect(cr, -guardW / 2, g - 3 * s, guardW, (6 + tier) * s, 3 * s);
    setVGradient(cr, g - 3 * s, g + (3 + tier) * s, lighter(metal, 0.35), darker(metal, 0.2));
    fillStroke(cr, kInk, 2.2 * s);
    if (tier >= 2) {
        for (int side : {-1, 1}) {
            cairo_arc(cr, side * guardW / 2, g + tier * 0.5 * s, (3 + tier * 0.8) * s, 0, 2 * M_PI);
            setColour(cr, lighter(metal, 0.2));
            fillStroke(cr, kInk, 1.8 * s);
        }
    }
    if (tier >= 3) {
        // With no rotation the four corners lie on the axes, so the stone is a diamond along the
        // weapon's length.
        polygon(cr, 0, g + tier * 0.5 * s, (4 + tier) * s, 4, M_PI / 4 * 0);
        setColour(cr, gemColour(level));
        fillStroke(cr, kInk, 1.6 * s);
    }
    // Grip with wraps and pommel.
    const double gy = g + (3 + tier) * s;
    cairo_rectangle(cr, -bladeW * 0.3, gy, bladeW * 0.6, grip - 6 * s);
    setColour(cr, tier >= 3 ? rgb(120, 40, 60) : rgb(110, 70, 40));
    fillStroke(cr, kInk, 2 * s);
    // Collects slanted lines into one path that is stroked once below. At size 120 a grip of 20
    // gets two wraps, at 4 and 9, and a grip of 24 gets a third at 14.
    for (double y = gy + 4 * s; y < gy + grip - 8 * s; y += 5 * s) {
        cairo_move_to(cr, -bladeW * 0.3, y);
        cairo_line_to(cr, bladeW * 0.3, y + 2.5 * s);
    }
    setColour(cr, kInk, 0.5);
    cairo_set_line_width(cr, 1.2 * s);
    cairo_stroke(cr);
    cairo_arc(cr, 0, gy + grip - 4 * s, (4 + tier * 0.6) * s, 0, 2 * M_PI);
    // Shifted by two so that the pommel's stone differs in colour from the one on the guard.
    setColour(cr, tier >= 3 ? gemColour(level + 2) : lighter(metal, 0.2));
    fillStroke(cr, kInk, 2 * s);
    cairo_restore(cr);
    if (tier >= 4) {
        // Drawn after the restore, so these offsets are in the picture's own directions: the first
        // sparkle sits at the upper right, near the tip.
        sparkle(cr, cx + 28 * s, cy - 34 * s, 9 * s, lighter(blade, 0.4), 0.9);
        if (tier >= 5)
            sparkle(cr, cx - 30 * s, cy + 8 * s, 6 * s, palette::kGold, 0.9);
    }
}

// Builds the gem from a filled outline, a ring of shaded facets, a bright table over their inner
// edges, and the outline again. Level must be 0 to 5, as it indexes the table of cuts directly. At
// size 120 the radius grows from 34 to 54.
void drawGem(cairo_t* cr, int level, double cx, double cy, double size) {
    // Each level is its own cut: triangle, square, pentagon, hexagon, octagon, star.
    static const int sides[6] = {3, 4, 5, 6, 8, 8};
    const double s = size / 120.0;
    const int n = sides[level];
    const double r = (34 + 4 * level) * s;
    // Puts a corner straight up, except for the square, whose corners go to the diagonals so that
    // it stands on a flat side.
    const double rot = n == 3 ? -M_PI / 2 : (n == 4 ? -M_PI / 4 : -M_PI / 2);
    const Rgb c = gemColour(level);
    glowInside(cr, cx, cy, r * 1.5, lighter(c, 0.3), 0.5);
    // Corner i on a circle of radius rad. An index of n comes round to corner 0, so the last facet
    // closes without a special case. The angles must match those of polygon(), or the facets drift
    // off the body.
    auto vertex = [&](double rad, int i, double extraRot) {
        const double a = rot + extraRot + 2 * M_PI * i / n;
        return std::pair<double, double>(cx + rad * std::cos(a), cy + rad * std::sin(a));
    };
    if (level == 5) {
        // Brilliant: an eight-pointed star crown around an octagonal table.
        star(cr, cx, cy, r * 1.15, r * 0.8, 8, rot + M_PI / 8);
        setColour(cr, darker(c, 0.25));
        fillStroke(cr, kInk, 3 * s);
    }
    polygon(cr, cx, cy, r, n, rot);
    setColour(cr, c);
    fillStroke(cr, kInk, 3 * s);
    // Facets, shaded by their direction to a light at the top left.
    const double tr = r * 0.52;
    for (int i = 0; i < n; ++i) {
        auto [ax, ay] = vertex(r, i, 0);
        auto [bx, by] = vertex(r, i + 1, 0);
        auto [cx2, cy2] = vertex(tr, i + 1, 0);
        auto [dx, dy] = vertex(tr, i, 0);
        const double mid = rot + 2 * M_PI * (i + 0.5) / n;
        // -3 pi / 4 points to the upper left with y down, and light runs from 1 facing it to 0
        // facing away. On the square, the top facet gets 0.85 and is lightened by 0.39, while the
        // right one gets 0.15 and is darkened by 0.28.
        const double light = 0.5 + 0.5 * std::cos(mid - (-3 * M_PI / 4));
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, bx, by);
        cairo_line_to(cr, cx2, cy2);
        cairo_line_to(cr, dx, dy);
        cairo_close_path(cr);
        setColour(cr, light > 0.5 ? lighter(c, (light - 0.5) * 1.1) : darker(c, (0.5 - light) * 0.8));
        cairo_fill_preserve(cr);
        setColour(cr, darker(c, 0.5), 0.7);
        cairo_set_line_width(cr, 1.2 * s);
        cairo_stroke(cr);
    }
    polygon(cr, cx, cy, tr, n, rot);
    setRadial(cr, cx - tr * 0.3, cy - tr * 0.3, tr * 1.3, lighter(c, 0.7), lighter(c, 0.15));
    cairo_fill_preserve(cr);
    setColour(cr, darker(c, 0.5), 0.7);
    cairo_set_line_width(cr, 1.2 * s);
    cairo_stroke(cr);
    // Outline once more on top so the cut reads at a glance.
    polygon(cr, cx, cy, r, n, rot);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 3 * s);
    cairo_stroke(cr);
    sparkle(cr, cx - tr * 0.45, cy - tr * 0.5, 9 * s, {1, 1, 1}, 0.95);
    // One small sparkle per level, fanned around straight up: none at level 0, one at the top at
    // level 1, and at level 3 three at -0.42, 0 and 0.42 radians from it.
    for (int i = 0; i < level; ++i) {
        const double a = -M_PI / 2 + (i - (level - 1) / 2.0) * 0.42;
        sparkle(cr, cx + std::cos(a) * r * 1.35, cy + std::sin(a) * r * 1.35, 5 * s, c, 0.9);
    }
}

namespace {

// Draws a pair of eyes at gap to either side of cx. The irises shift outwards with the side, but
// the highlights go to the upper left in both eyes to agree on one light. The angry variant leaves
// a round line cap set on the context, which open strokes drawn afterwards, such as a mouth, take
// over.
void eyes(cairo_t* cr, double cx, double cy, double gap, double r, Rgb iris, bool angry) {
    for (int side : {-1, 1}) {
        const double ex = cx + side * gap;
        cairo_arc(cr, ex, cy, r, 0, 2 * M_PI);
        setColour(cr, {1, 1, 1});
        fillStroke(cr, kInk, r * 0.3);
        cairo_arc(cr, ex + side * r * 0.1, cy + r * 0.1, r * 0.55, 0, 2 * M_PI);
        setColour(cr, iris);
        cairo_fill(cr);
        cairo_arc(cr, ex - r * 0.2, cy - r * 0.25, r * 0.2, 0, 2 * M_PI);
        setColour(cr, {1, 1, 1});
        cairo_fill(cr);
        if (angry) {
            cairo_move_to(cr, ex - side * r * 1.2, cy - r * 1.5);
            cairo_line_to(cr, ex + side * r * 0.9, cy - r * 0.9);
            setColour(cr, kInk);
            cairo_set_line_width(cr, r * 0.45);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
}

// cy is the base line and the points rise above it, the middle one highest at 0.55 w. Callers pass
// a height near the top of the head.
void crown(cairo_t* cr, double cx, double cy, double w) {
    cairo_move_to(cr, cx - w / 2, cy);
    cairo_line_to(cr, cx - w / 2, cy - w * 0.45);
    cairo_line_to(cr, cx - w / 4, cy - w * 0.2);
    cairo_line_to(cr, cx, cy - w * 0.55);
    cairo_line_to(cr, cx + w / 4, cy - w * 0.2);
    cairo_line_to(cr, cx + w / 2, cy - w * 0.45);
    cairo_line_to(cr, cx + w / 2, cy);
    cairo_close_path(cr);
    setVGradient(cr, cy - w * 0.55, cy, lighter(palette::kGold, 0.4), palette::kGold);
    fillStroke(cr, kInk, w * 0.06);
}

// (x, y) is the middle of the root, and side, -1 or 1, mirrors the curve outwards. The tip ends
// len above the root and 0.7 len to the side.
void horn(cairo_t* cr, double x, double y, double len, int side, Rgb c) {
    cairo_move_to(cr, x - side * len * 0.18, y);
    cairo_curve_to(cr, x + side * len * 0.1, y - len * 0.6, x + side * len * 0.5, y - len * 0.8,
                   x + side * len * 0.7, y - len);
    cairo_curve_to(cr, x + side * len * 0.35, y - len * 0.5, x + side * len * 0.3, y - len * 0.2,
                   x + side * len * 0.25, y + len * 0.05);
    cairo_close_path(cr);
    setColour(cr, c);
    fillStroke(cr, kInk, len * 0.08);
}

// (x, y) is the root at the body and span the reach to the side given by side. The root is a bare
// point, so callers draw wings before the body that hides it.
void wing(cairo_t* cr, double x, double y, double span, int side, Rgb c) {
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + side * span * 0.4, y - span * 0.7, x + side * span * 0.9, y - span * 0.6,
                   x + side * span, y - span * 0.3);
    cairo_line_to(cr, x + side * span * 0.8, y + span * 0.05);
    cairo_line_to(cr, x + side * span * 0.6, y - span * 0.05);
    cairo_line_to(cr, x + side * span * 0.45, y + span * 0.15);
    cairo_line_to(cr, x + side * span * 0.3, y + span * 0.02);
    cairo_close_path(cr);
    setVGradient(cr, y - span * 0.7, y + span * 0.2, lighter(c, 0.2), darker(c, 0.3));
    fillStroke(cr, kInk, span * 0.05);
}

// w is half the mouth's width: the line runs from cx - w to cx + w, and the fangs hang from its
// sagging middle.
void fangs(cairo_t* cr, double cx, double cy, double w) {
    cairo_move_to(cr, cx - w, cy);
    cairo_curve_to(cr, cx - w * 0.5, cy + w * 0.6, cx + w * 0.5, cy + w * 0.6, cx + w, cy);
    setColour(cr, kInk);
    cairo_set_line_width(cr, w * 0.18);
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * w * 0.55, cy + w * 0.2);
        cairo_line_to(cr, cx + side * w * 0.4, cy + w * 0.65);
        cairo_line_to(cr, cx + side * w * 0.25, cy + w * 0.28);
        cairo_close_path(cr);
        setColour(cr, {1, 1, 1});
        fillStroke(cr, kInk, w * 0.08);
    }
}

} // namespace

// Picks one of six creature families by level and a step within it that chooses the colour and
// extras. Level must be 0 to 28: the first five families have five steps each and the last has
// four, and the step indexes the colour tables unchecked. Level 13 is family 2, step 3; level 27
// is family 5, step 2.
void drawEnemy(cairo_t* cr, int level, double cx, double cy, double size) {
    const double s = size / 120.0;
    const int family = level < 5 ? 0 : level < 10 ? 1 : level < 15 ? 2 : level < 20 ? 3 : level < 25 ? 4 : 5;
    const int step = family == 5 ? level - 25 : level % 5;
    const double grow = 0.82 + 0.05 * step;
    // Shapes use k, which grows with the step from 0.82 to 1.02 of s, while the main outlines use
    // s, so line weight stays even as the creatures get bigger.
    const double k = s * grow;
    switch (family) {
    case 0: { // slime: a soft blob
        static const Rgb c[5] = {rgb(110, 220, 110), rgb(90, 170, 250), rgb(190, 110, 240),
                                 rgb(250, 110, 110), rgb(255, 200, 70)};
        const Rgb col = c[step];
        // The blob is measured upwards from its base line, 30 below the centre, so every feature
        // moves with by.
        const double by = cy + 30 * k;
        cairo_move_to(cr, cx - 46 * k, by);
        cairo_curve_to(cr, cx - 52 * k, by - 40 * k, cx - 20 * k, by - 72 * k, cx, by - 74 * k);
        cairo_curve_to(cr, cx + 20 * k, by - 72 * k, cx + 52 * k, by - 40 * k, cx + 46 * k, by);
        cairo_curve_to(cr, cx + 30 * k, by + 8 * k, cx - 30 * k, by + 8 * k, cx - 46 * k, by);
        cairo_close_path(cr);
        setRadial(cr, cx - 14 * k, by - 50 * k, 70 * k, lighter(col, 0.55), darker(col, 0.15));
        fillStroke(cr, kInk, 3 * s);
        cairo_arc(cr, cx - 22 * k, by - 52 * k, 7 * k, 0, 2 * M_PI);
        setColour(cr, {1, 1, 1}, 0.8);
        cairo_fill(cr);
        eyes(cr, cx, by - 30 * k, 14 * k, 8 * k, kInk, step >= 3);
        // With y down, the arc from 0.15 pi to 0.85 pi is the lower part of the circle, a smile.
        // cairo_arc joins onto any current point, so it matters that eyes() ends with a fill or
        // stroke that clears the path.
        cairo_arc(cr, cx, by - 14 * k, 6 * k, 0.15 * M_PI, 0.85 * M_PI);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 2.5 * s);
        cairo_stroke(cr);
        if (step == 4)
            crown(cr, cx, by - 70 * k, 36 * k);
        break;
    }
    case 1: { // bat: round body on wide wings
        static const Rgb c[5] = {rgb(120, 100, 170), rgb(80, 80, 120), rgb(170, 70, 110), rgb(60, 120, 150),
                                 rgb(40, 40, 60)};
        const Rgb col = c[step];
        // Wings, then ears, then the body: the wing roots, 12 k from the centre, vanish under the
        // body's radius of 28 k.
        for (int side : {-1, 1})
            wing(cr, cx + side * 12 * k, cy, 44 * k, side, darker(col, 0.1));
        for (int side : {-1, 1}) {
            cairo_move_to(cr, cx + side * 8 * k, cy - 26 * k);
            cairo_line_to(cr, cx + side * 22 * k, cy - 46 * k);
            cairo_line_to(cr, cx + side * 24 * k, cy - 18 * k);
            cairo_close_path(cr);
            setColour(cr, col);
            fillStroke(cr, kInk, 2.5 * s);
        }
        cairo_arc(cr, cx, cy, 28 * k, 0, 2 * M_PI);
        setRadial(cr, cx - 8 * k, cy - 10 * k, 34 * k, lighter(col, 0.4), darker(col, 0.2));
        fillStroke(cr, kInk, 3 * s);
        eyes(cr, cx, cy - 5 * k, 11 * k, 7 * k, rgb(230, 40, 40), true);
        fangs(cr, cx, cy + 10 * k, 10 * k);
        break;
    }
    case 2: { // ghost: a sheet with a wavy hem
        static const Rgb c[5] = {rgb(230, 240, 255), rgb(190, 240, 230), rgb(220, 200, 255),
                                 rgb(255, 210, 220), rgb(170, 200, 255)};
        const Rgb col = c[step];
        const double top = cy - 50 * k, hem = cy + 40 * k;
        glow(cr, cx, cy, 64 * k, lighter(col, 0.2), 0.4);
        cairo_move_to(cr, cx - 40 * k, hem);
        cairo_line_to(cr, cx - 40 * k, cy - 10 * k);
        cairo_curve_to(cr, cx - 40 * k, top - 8 * k, cx + 40 * k, top - 8 * k, cx + 40 * k, cy - 10 * k);
        cairo_line_to(cr, cx + 40 * k, hem);
        // Four scallops of 20 k lead from the right side back to the left, exactly the sheet's
        // width of 80 k. A different count needs a different width for the outline to close
        // cleanly.
        for (int i = 0; i < 4; ++i) {
            const double x0 = cx + 40 * k - i * 20 * k;
            cairo_curve_to(cr, x0 - 5 * k, hem + 12 * k, x0 - 15 * k, hem + 12 * k, x0 - 20 * k, hem);
        }
        cairo_close_path(cr);
        setVGradient(cr, top, hem, lighter(col, 0.5), darker(col, 0.15));
        fillStroke(cr, kInk, 3 * s);
        for (int side : {-1, 1}) {
            cairo_save(cr);
            cairo_translate(cr, cx + side * 14 * k, cy - 14 * k);
            cairo_scale(cr, 1, 1.4);
            cairo_arc(cr, 0, 0, 7 * k, 0, 2 * M_PI);
            // The path survives the restore already transformed, so only the circle is stretched
            // into an oval and later drawing keeps normal scaling.
            cairo_restore(cr);
            setColour(cr, kInk);
            cairo_fill(cr);
        }
        cairo_save(cr);
        cairo_translate(cr, cx, cy + 8 * k);
        cairo_scale(cr, 1, 1.3);
        cairo_arc(cr, 0, 0, 6 * k, 0, 2 * M_PI);
        cairo_restore(cr);
        setColour(cr, kInk);
        cairo_fill(cr);
        if (step >= 2) { // will-o'-wisp companions
            // Steps 2, 3 and 4 get one, two and three wisps, spaced 1.1 radians apart around a
            // point 0.6 to the right of straight up. At step 3 they lie 0.05 and 1.15 from the
            // top.
            for (int i = 0; i < step - 1; ++i) {
                const double a = -M_PI / 2 + (i - (step - 2) / 2.0) * 1.1 + 0.6;
                glowInside(cr, cx + std::cos(a) * 52 * k, cy + std::sin(a) * 40 * k, 14 * k,
                           rgb(120, 220, 255), 0.9);
            }
        }
        if (step == 4)
            crown(cr, cx, top + 2 * k, 30 * k);
        break;
    }
    case 3: { // golem: stacked stone blocks with glowing eyes
        static const Rgb c[5] = {rgb(150, 140, 130), rgb(120, 150, 110), rgb(170, 210, 240),
                                 rgb(110, 90, 120), rgb(90, 60, 50)};
        static const Rgb glowC[5] = {rgb(255, 220, 90), rgb(160, 255, 120), rgb(90, 200, 255),
                                     rgb(230, 120, 255), rgb(255, 110, 40)};
        const Rgb col = c[step];
        // Each block sets its own gradient over its own height, so every stone is lit from above
        // separately.
        auto block = [&](double x, double y, double w, double h) {
            roundRect(cr, x, y, w, h, 6 * k);
            setVGradient(cr, y, y + h, lighter(col, 0.3), darker(col, 0.25));
            fillStroke(cr, kInk, 3 * s);
        };
        // Arms, then chest, then head. Neighbours overlap by 4 k, so each later block covers the
        // seam of the one before it.
        block(cx - 50 * k, cy - 18 * k, 22 * k, 44 * k);
        block(cx + 28 * k, cy - 18 * k, 22 * k, 44 * k);
        block(cx - 32 * k, cy - 22 * k, 64 * k, 58 * k);
        block(cx - 24 * k, cy - 56 * k, 48 * k, 38 * k);
        for (int side : {-1, 1}) {
            cairo_rectangle(cr, cx + side * 11 * k - 6 * k, cy - 42 * k, 12 * k, 7 * k);
            setColour(cr, glowC[step]);
            cairo_fill(cr);
            // Laid over the eye after its fill, so the light spills onto the stone around it.
            glow(cr, cx + side * 11 * k, cy - 38 * k, 12 * k, glowC[step], 0.7);
        }
        // Cracks in the chest.
        cairo_move_to(cr, cx - 10 * k, cy - 10 * k);
        cairo_line_to(cr, cx - 2 * k, cy + 4 * k);
        cairo_line_to(cr, cx - 8 * k, cy + 16 * k);
        setColour(cr, glowC[step], 0.9);
        cairo_set_line_width(cr, 3 * s);
        cairo_stroke(cr);
        if (step >= 3) {
            for (int side : {-1, 1})
                horn(cr, cx + side * 18 * k, cy - 52 * k, 22 * k, side, glowC[step]);
        }
        break;
    }
    case 4: { // demon: horned head with fangs, wings from the fourth
        static const Rgb c[5] = {rgb(220, 80, 70), rgb(170, 60, 160), rgb(90, 70, 170), rgb(60, 140, 90),
                                 rgb(50, 40, 60)};
        const Rgb col = c[step];
        // Wings and then horns go down before the head, which covers their roots.
        if (step >= 3) {
            for (int side : {-1, 1})
                wing(cr, cx + side * 16 * k, cy + 4 * k, 42 * k, side, darker(col, 0.2));
        }
        for (int side : {-1, 1})
            horn(cr, cx + side * 20 * k, cy - 26 * k, (30 + 4 * step) * k, side, rgb(240, 230, 200));
        cairo_move_to(cr, cx - 36 * k, cy - 20 * k);
        cairo_curve_to(cr, cx - 36 * k, cy - 52 * k, cx + 36 * k, cy - 52 * k, cx + 36 * k, cy - 20 * k);
        cairo_curve_to(cr, cx + 36 * k, cy + 20 * k, cx + 14 * k, cy + 38 * k, cx, cy + 40 * k);
        cairo_curve_to(cr, cx - 14 * k, cy + 38 * k, cx - 36 * k, cy + 20 * k, cx - 36 * k, cy - 20 * k);
        cairo_close_path(cr);
        setRadial(cr, cx - 10 * k, cy - 20 * k, 60 * k, lighter(col, 0.35), darker(col, 0.3));
        fillStroke(cr, kInk, 3 * s);
        eyes(cr, cx, cy - 12 * k, 14 * k, 8 * k, rgb(255, 220, 40), true);
        fangs(cr, cx, cy + 14 * k, 14 * k);
        if (step == 4)
            crown(cr, cx, cy - 40 * k, 30 * k);
        break;
    }
    default: { // dragon: long-snouted head with horns, wings and fire
        // This family has only four colours, hence the level limit of 28.
        static const Rgb c[4] = {rgb(80, 170, 90), rgb(70, 120, 220), rgb(60, 50, 80), rgb(240, 180, 60)};
        const Rgb col = c[step];
        // Makes up for the missing fifth step: the last dragon reaches 0.97 * 1.05, about 1.02,
        // the same scale as the fifth step of the other families.
        const double d = k * 1.05;
        for (int side : {-1, 1})
            wing(cr, cx + side * 8 * d, cy - 6 * d, 46 * d, side, darker(col, 0.15));
        for (int side : {-1, 1})
            horn(cr, cx + side * 16 * d, cy - 30 * d, 34 * d, side, rgb(250, 240, 210));
        // Head and snout.
        cairo_move_to(cr, cx - 30 * d, cy - 28 * d);
        cairo_curve_to(cr, cx - 36 * d, cy - 52 * d, cx + 36 * d, cy - 52 * d, cx + 30 * d, cy - 28 * d);
        cairo_line_to(cr, cx + 26 * d, cy + 24 * d);
        cairo_curve_to(cr, cx + 22 * d, cy + 44 * d, cx - 22 * d, cy + 44 * d, cx - 26 * d, cy + 24 * d);
        cairo_close_path(cr);
        setRadial(cr, cx - 8 * d, cy - 20 * d, 66 * d, lighter(col, 0.4), darker(col, 0.3));
        fillStroke(cr, kInk, 3 * s);
        // Belly scales on the snout.
        roundRect(cr, cx - 16 * d, cy + 6 * d, 32 * d, 30 * d, 12 * d);
        setColour(cr, lighter(rgb(250, 220, 150), 0.1));
        fillStroke(cr, kInk, 2 * s);
        for (int side : {-1, 1}) {
            cairo_arc(cr, cx + side * 7 * d, cy + 18 * d, 3 * d, 0, 2 * M_PI);
            setColour(cr, kInk);
            cairo_fill(cr);
        }
        eyes(cr, cx, cy - 18 * d, 15 * d, 8 * d, rgb(255, 90, 30), true);
        // Drawn last of the face parts, so the flame lies over the jaw. The first dragon goes
        // without it.
        if (step >= 1) { // fire breath curling up at the side
            cairo_move_to(cr, cx + 20 * d, cy + 38 * d);
            cairo_curve_to(cr, cx + 40 * d, cy + 44 * d, cx + 56 * d, cy + 24 * d, cx + 50 * d, cy + 6 * d);
            cairo_curve_to(cr, cx + 46 * d, cy + 22 * d, cx + 36 * d, cy + 28 * d, cx + 24 * d, cy + 30 * d);
            cairo_close_path(cr);
            setVGradient(cr, cy + 6 * d, cy + 44 * d, rgb(255, 240, 120), rgb(255, 90, 30));
            fillStroke(cr, kInk, 2 * s);
        }
        if (step == 3)
            crown(cr, cx, cy - 42 * d, 30 * d);
        break;
    }
    }
}

// Draws a complete board panel centred on (cx, cy). Type 0 is a weapon, 1 a gem and anything else
// an enemy, and level must suit the painter chosen. All drawing is around a moved and scaled
// origin, so outlines scale along with the shapes.
void drawPanel(cairo_t* cr, int type, int level, double cx, double cy, double scale) {
    const Rgb tint = type == 0 ? kWeaponTint : type == 1 ? kSkillTint : kEnemyTint;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    // Four less than the full size leaves room for half of the 4 wide outline on each side: 136 /
    // 2 + 2 is 70, half of kHexW.
    hexagon(cr, 0, 0, kHexW - 4, kHexH - 4);
    setVGradient(cr, -kHexH / 2, kHexH / 2, lighter(tint, 0.2), darker(tint, 0.15));
    fillStroke(cr, darker(tint, 0.6), 4);
    if (type == 0)
        drawWeapon(cr, level, 0, 4, 134);
    else if (type == 1)
        drawGem(cr, level, 0, 4, 116);
    else
        drawEnemy(cr, level, 0, 6, 138);
    cairo_restore(cr);
}

namespace {

// Left of the number label, clear of numbers up to four digits.
void typeIcon(cairo_t* cr, int type) {
    // The icon's centre on the card. The translate, scale, translate sequence shrinks the drawing
    // around this point, so it stays put and the shapes below can use card coordinates.
    const double x = 17, y = 38;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 0.85, 0.85);
    cairo_translate(cr, -x, -y);
    if (type == 0) { // sword
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, M_PI / 4);
        cairo_move_to(cr, -4, 6);
        cairo_line_to(cr, -4, -12);
        cairo_line_to(cr, 0, -18);
        cairo_line_to(cr, 4, -12);
        cairo_line_to(cr, 4, 6);
        cairo_close_path(cr);
        setColour(cr, rgb(240, 244, 250));
        fillStroke(cr, kInk, 2.5);
        roundRect(cr, -10, 5, 20, 5, 2);
        setColour(cr, palette::kGold);
        fillStroke(cr, kInk, 2);
        cairo_rectangle(cr, -2.5, 10, 5, 9);
        setColour(cr, rgb(130, 70, 40));
        fillStroke(cr, kInk, 2);
        cairo_restore(cr);
    } else if (type == 1) { // four-point star
        // Scaled by 0.85, the outer radius of 16 becomes 13.6, so the points stay inside the
        // card's left edge at x 17.
        star(cr, x, y, 16, 6, 4, -M_PI / 2);
        setColour(cr, rgb(140, 250, 240));
        fillStroke(cr, kInk, 2.5);
    } else { // heart
        heart(cr, x, y, 13);
        setVGradient(cr, y - 13, y + 12, rgb(255, 120, 130), rgb(220, 40, 60));
        fillStroke(cr, kInk, 2.5);
    }
    cairo_restore(cr);
}

// Draws one frame of an animation from its number alone, with nothing carried over between frames.
// 'u' and 's' have their own branches; any other kind gets the attack.
void effectFrame(cairo_t* cr, char kind, int frame, int frames) {
    // Samples the middle of each frame, so t never reaches 0 or 1: ten frames run from 0.05 to
    // 0.95. The first frame thus already shows something, and the last has not quite faded out.
    const double t = (frame + 0.5) / frames;
    // The centre of a 200 x 200 picture, the size addPanelSprites registers for effects; the two
    // must change together.
    const double c = 100;
    // Opaque up to 0.7, then linear to nothing: at 0.85 it is half.
    const double fade = t < 0.7 ? 1.0 : (1.0 - t) / 0.3;
    if (kind == 'u') { // upgrade: golden ring widening, sparks rising
        glow(cr, c, c, 40 + 60 * t, lighter(palette::kGold, 0.7), 0.6 * (1 - t));
        // The ring widens from 20 towards 90 while its line thins from 12 towards 2, so its outer
        // edge stays within 91 of the centre, inside the picture.
        cairo_arc(cr, c, c, 20 + 70 * t, 0, 2 * M_PI);
        setColour(cr, lighter(palette::kGold, 0.4), fade);
        cairo_set_line_width(cr, 10 * (1 - t) + 2);
        cairo_stroke(cr);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4 + 0.3;
            const double r = 25 + 60 * t;
            sparkle(cr, c + std::cos(a) * r, c + std::sin(a) * r * 0.8 - 30 * t, 10 * (1 - 0.5 * t),
                    palette::kGold, fade);
        }
        // An opening flash on the first three frames, with radius 60, 45 and 30.
        if (frame < 3)
            sparkle(cr, c, c, 60 - frame * 15, {1, 1, 1}, 0.9);
    } else if (kind == 's') { // skill: teal stars spinning inwards
        glow(cr, c, c, 80, lighter(kSkillTint, 0.6), 0.5 * fade);
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3 + t * 3.0;
            // The radius falls from 90 towards 10 while the angle advances, which draws the stars
            // in along a spiral. The hexagon grows meanwhile.
            const double r = 80 * (1 - t) + 10;
            sparkle(cr, c + std::cos(a) * r, c + std::sin(a) * r, 14, rgb(120, 250, 240), fade);
        }
        polygon(cr, c, c, 30 + 40 * t, 6, t * 2);
        setColour(cr, rgb(180, 255, 250), fade);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // The closing flash covers the last three frames, whatever the frame count, as the stars
        // meet.
        if (frame >= frames - 3)
            sparkle(cr, c, c, 50, {1, 1, 1}, fade);
    } else { // attack: a slash, then shards flying out
        // The slash is fully drawn at t = 0.4 and then only thins and fades. At t = 0.2 its end
        // has reached the centre, halfway from (30, 170) to (170, 30).
        const double len = std::min(1.0, t * 2.5);
        cairo_move_to(cr, c - 70, c + 70);
        cairo_line_to(cr, c - 70 + 140 * len, c + 70 - 140 * len);
        setColour(cr, {1, 1, 1}, fade);
        cairo_set_line_width(cr, 12 * (1 - t) + 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        glow(cr, c, c, 30 + 60 * t, rgb(255, 150, 60), 0.8 * fade);
        for (int i = 0; i < 7; ++i) {
            const double a = i * 2 * M_PI / 7 + 0.4;
            const double r = 20 + 75 * t;
            // The outer radius shrinks towards the fixed inner radius of 3, so the shards lose
            // their points as they fly out.
            star(cr, c + std::cos(a) * r, c + std::sin(a) * r, 10 * (1 - t) + 3, 3, 3, a);
            setColour(cr, rgb(255, 210, 90), fade);
            cairo_fill(cr);
        }
    }
}

} // namespace

// Appends a definition for each picture and draws nothing itself: the callbacks run later, when a
// picture is rendered. They must therefore capture loop variables and helpers by value, as
// references would be dead by then.
void addPanelSprites(std::vector<PictureDef>& out) {
    using namespace assets;
    out.push_back(
        {frame::kHexagon, int(kHexW), int(kHexH), [](cairo_t* cr) {
             // Drawn light so the board's tint decides the colour.
             hexagon(cr, kHexW / 2, kHexH / 2, kHexW - 4, kHexH - 4);
             setVGradient(cr, 0, kHexH, {1, 1, 1}, rgb(196, 196, 204));
             fillStroke(cr, rgb(70, 70, 80), 4);
             hexagon(cr, kHexW / 2, kHexH / 2, kHexW - 22, kHexH - 24);
             setRadial(cr, kHexW / 2, kHexH * 0.4, kHexH * 0.55, {1, 1, 1}, rgb(222, 222, 230), 0.9, 0.6);
             cairo_fill_preserve(cr);
             setColour(cr, {1, 1, 1}, 0.8);
             cairo_set_line_width(cr, 2);
             cairo_stroke(cr);
         }});
    out.push_back({frame::kPanelShadow, kCardW, kCardH, [](cairo_t* cr) {
                       cairo_save(cr);
                       cairo_translate(cr, kCardW / 2.0, kCardH - 42);
                       // Flattens the circle to a ground shadow 46 wide and about 13 high on
                       // either side of its centre. The gradient is squashed with it and reaches
                       // full transparency at the rim.
                       cairo_scale(cr, 1, 0.28);
                       setRadial(cr, 0, 0, 46, {0, 0, 0}, {0, 0, 0}, 0.45, 0);
                       cairo_arc(cr, 0, 0, 46, 0, 2 * M_PI);
                       cairo_fill(cr);
                       cairo_restore(cr);
                   }});
    out.push_back({frame::kPanelShadow1, kCardW, kCardH, [](cairo_t* cr) {
                       // A rim over the picture; the card tints it near black.
                       hexagon(cr, kCardW / 2.0, kCardH / 2.0, kHexW - 10, kHexH - 10);
                       setColour(cr, {1, 1, 1}, 0.85);
                       cairo_set_line_width(cr, 5);
                       cairo_stroke(cr);
                       // White fades in from about y 107 to an opacity of 0.35 at y 165. Gradients
                       // extend their end colours by default, so everything above stays clear.
                       cairo_pattern_t* p = cairo_pattern_create_linear(0, kCardH * 0.62, 0, kCardH - 8);
                       cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
                       cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.35);
                       hexagon(cr, kCardW / 2.0, kCardH / 2.0, kHexW - 12, kHexH - 12);
                       cairo_set_source(cr, p);
                       cairo_fill(cr);
                       cairo_pattern_destroy(p);
                   }});
    // The type icon lies over the picture and under the number, which the card writes in
    // pale colours from its top-right corner across the hexagon's top: a dark tab under the
    // number keeps it readable on every tint.
    auto icon = [](cairo_t* cr, int type) {
        // The tab starts at x 30, just right of the icon's centre at 17, and the icon is drawn
        // second so that it lies over the tab where they meet.
        roundRect(cr, 30, 1, 92, 38, 12);
        setColour(cr, rgb(16, 18, 34), 0.78);
        cairo_fill(cr);
        typeIcon(cr, type);
    };
    out.push_back({frame::kWeaponAtk, kCardW, kCardH, [icon](cairo_t* cr) { icon(cr, 0); }});
    out.push_back({frame::kSkillSp, kCardW, kCardH, [icon](cairo_t* cr) { icon(cr, 1); }});
    out.push_back({frame::kEnemyHp, kCardW, kCardH, [icon](cairo_t* cr) { icon(cr, 2); }});
    // The index is passed on as the level, so each count must stay within what its painter
    // accepts: 18 weapons, 6 gems and 29 enemies at most. The small downward offsets leave room
    // for the number tab at the top.
    for (int i = 0; i < kWeaponPictures; ++i)
        out.push_back({frame::panelWeapon(i), kCardW, kCardH,
                       [i](cairo_t* cr) { drawWeapon(cr, i, kCardW / 2.0, kCardH / 2.0 + 4, 134); }});
    for (int i = 0; i < kSkillPictures; ++i)
        out.push_back({frame::panelSkill(i), kCardW, kCardH,
                       [i](cairo_t* cr) { drawGem(cr, i, kCardW / 2.0, kCardH / 2.0 + 6, 116); }});
    for (int i = 0; i < kEnemyPictures; ++i)
        out.push_back({frame::panelEnemy(i), kCardW, kCardH,
                       [i](cairo_t* cr) { drawEnemy(cr, i, kCardW / 2.0, kCardH / 2.0 + 8, 138); }});
    // Ties an effect's frame name to the letter effectFrame branches on and to its number of
    // frames.
    struct Fx {
        const char* name;
        char kind;
        int frames;
    };
    for (const Fx& fx : {Fx{frame::kEffectUp, 'u', frame::kEffectUpFrames},
                         Fx{frame::kEffectSkill, 's', frame::kEffectSkillFrames},
                         Fx{frame::kEffectAttack, 'a', frame::kEffectAttackFrames}}) {
        // One picture per frame. The callback copies fx, since the list the loop runs over is gone
        // before the picture is drawn.
        for (int f = 0; f < fx.frames; ++f)
            out.push_back({frame::effect(fx.name, f), 200, 200,
                           [fx, f](cairo_t* cr) { effectFrame(cr, fx.kind, f, fx.frames); }});
    }
}
