/*
 * Registers the character pictures and paints them with cairo vector paths. addUnitSprites()
 * stores one drawing callback per picture; each leads to drawPortrait() for framed cards or to
 * fadingBust() for frameless busts, and both rely on drawUnit() for the figure itself. Nothing
 * here has depth: whatever is painted later covers what came before, so the order of the blocks is
 * part of the drawing. The unit number selects colours and headgear, the variant adds ornaments,
 * and the silhouette flag swaps colours for flat dark tones and leaves out inner details.
 */
#include "Art.h"
#include "shared/AssetNames.h"

#include <cmath>

using namespace paint;

namespace {

const Rgb kInk = palette::kInk;
const Rgb kSkin = rgb(255, 222, 196);

// Colours that tell one unit from another. The outfit also tints the portrait background, and the
// accent returns in the collar, the cape, the glows and several headpieces, so changing either
// alters more than the clothes.
struct Look {
    Rgb hair, outfit, accent, eye;
};

// Indexed by unit number, in the same order as the unit tests and the headgear switch in
// drawUnit(). Moving a row gives a character someone else's colours while its hat, ears or hair
// stay behind.
const Look kLooks[assets::kUnitCount] = {
    {rgb(226, 74, 52), rgb(52, 96, 186), rgb(240, 240, 250), rgb(60, 120, 220)},    // swordsman
    {rgb(90, 150, 240), rgb(110, 60, 170), rgb(250, 210, 80), rgb(150, 80, 220)},   // mage
    {rgb(250, 214, 110), rgb(60, 140, 80), rgb(150, 100, 50), rgb(40, 150, 90)},    // archer
    {rgb(250, 150, 60), rgb(200, 90, 60), rgb(255, 240, 220), rgb(230, 160, 30)},   // beastkin
    {rgb(120, 80, 50), rgb(190, 196, 210), rgb(60, 110, 220), rgb(70, 90, 160)},    // paladin
    {rgb(236, 200, 230), rgb(245, 245, 255), rgb(250, 200, 80), rgb(200, 90, 170)}, // priestess
    {rgb(40, 40, 56), rgb(50, 50, 70), rgb(220, 50, 60), rgb(200, 40, 50)},         // ninja
};

// Fills with the current source (a gradient) unless drawing a silhouette.
void outlineSource(cairo_t* cr, double w, bool sil) {
    // Setting a colour replaces the gradient, which lets callers set their gradient without
    // checking for a silhouette first.
    if (sil)
        setColour(cr, rgb(20, 24, 40));
    // Fill first, stroke second: the stroke is centred on the path, so filling afterwards would
    // hide the inner half of the ink line.
    cairo_fill_preserve(cr);
    setColour(cr, sil ? rgb(8, 10, 20) : kInk);
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Flat-colour counterpart of outlineSource(): it sets the source itself, and the fill passed in is
// ignored for a silhouette.
void outline(cairo_t* cr, Rgb fill, double w, bool sil) {
    setColour(cr, sil ? rgb(20, 24, 40) : fill);
    cairo_fill_preserve(cr);
    setColour(cr, sil ? rgb(8, 10, 20) : kInk);
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

} // namespace

// Draws a bust around (cx, cy), with all measures as fractions of size; the torso ends in a flat
// edge at cy + 0.5 * size, which callers clip or fade. The unit must be a valid index into kLooks,
// as no check is made. Variant 0 is plain, 1 adds cape and shoulder guards, 2 adds gold, a glow
// and sparkles.
void drawUnit(cairo_t* cr, int unit, int variant, double cx, double cy, double size, bool sil) {
    const Look& L = kLooks[unit];
    const double S = size;
    // The ink scales with the figure but never drops below 2: size 165.6 gives about 2.65, while
    // anything under 125 stays at 2.
    const double lw = std::max(2.0, S * 0.016);
    // Only the torso uses this variant colour; headgear painted from L.outfit looks the same in
    // each variant.
    const Rgb outfit = variant == 0   ? L.outfit
                       : variant == 1 ? lighter(L.outfit, 0.15)
                                      : mix(L.outfit, palette::kGold, 0.25);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    if (variant == 2 && !sil)
        glow(cr, 0, -0.05 * S, 0.5 * S, lighter(L.accent, 0.3), 0.55);
    // Head centre and radius. Hair, face and headgear are all placed in multiples of hr from hy,
    // so these two values move or resize the whole head together. With y pointing down, the head
    // spans -0.32 S to 0.12 S.
    const double hy = -0.1 * S, hr = 0.22 * S;
    // Long hair behind the head.
    if (unit == 5 || unit == 3) {
        // Reaches down to hy + 2.1 hr, about 0.36 S, well below the shoulders; the torso painted
        // later hides the middle and leaves the side locks visible.
        cairo_move_to(cr, -hr * 1.05, hy);
        cairo_curve_to(cr, -hr * 1.3, hy + hr * 1.6, -hr * 0.9, hy + hr * 2.2, -hr * 0.4, hy + hr * 2.1);
        cairo_line_to(cr, hr * 0.4, hy + hr * 2.1);
        cairo_curve_to(cr, hr * 0.9, hy + hr * 2.2, hr * 1.3, hy + hr * 1.6, hr * 1.05, hy);
        cairo_close_path(cr);
        outline(cr, darker(L.hair, 0.1), lw, sil);
    }
    // Cape from the second variant on.
    if (variant >= 1) {
        // At the bottom the cape is 0.46 S wide on each side and the torso 0.36 S, so a strip of
        // about 0.1 S stays visible once the torso covers the rest.
        cairo_move_to(cr, -0.3 * S, 0.16 * S);
        cairo_curve_to(cr, -0.46 * S, 0.3 * S, -0.48 * S, 0.45 * S, -0.46 * S, 0.5 * S);
        cairo_line_to(cr, 0.46 * S, 0.5 * S);
        cairo_curve_to(cr, 0.48 * S, 0.45 * S, 0.46 * S, 0.3 * S, 0.3 * S, 0.16 * S);
        cairo_close_path(cr);
        outline(cr, darker(L.accent, variant == 2 ? 0.0 : 0.25), lw, sil);
    }
    // Torso.
    cairo_move_to(cr, -0.36 * S, 0.5 * S);
    cairo_curve_to(cr, -0.36 * S, 0.26 * S, -0.24 * S, 0.16 * S, 0, 0.15 * S);
    cairo_curve_to(cr, 0.24 * S, 0.16 * S, 0.36 * S, 0.26 * S, 0.36 * S, 0.5 * S);
    cairo_close_path(cr);
    setVGradient(cr, 0.15 * S, 0.5 * S, lighter(outfit, 0.2), darker(outfit, 0.2));
    outlineSource(cr, lw, sil);
    // Collar, skipped in a silhouette because its accent colour would break up the dark shape.
    if (!sil) {
        cairo_move_to(cr, -0.08 * S, 0.16 * S);
        cairo_line_to(cr, 0, 0.3 * S);
        cairo_line_to(cr, 0.08 * S, 0.16 * S);
        setColour(cr, unit == 6 ? L.accent : L.accent);
        fillStroke(cr, kInk, lw * 0.8);
    }
    if (variant >= 1) { // shoulder guards
        for (int side : {-1, 1}) {
            // The scale squashes the circle into an ellipse. Restoring before the outline keeps
            // the path, since cairo's saved state does not include it, but returns the pen to
            // normal; stroking under the scale would give lines of uneven thickness.
            cairo_save(cr);
            cairo_translate(cr, side * 0.27 * S, 0.25 * S);
            cairo_scale(cr, 1.0, 0.7);
            cairo_arc(cr, 0, 0, 0.1 * S, 0, 2 * M_PI);
            cairo_restore(cr);
            outline(cr, variant == 2 ? palette::kGold : rgb(200, 206, 220), lw, sil);
        }
    }
    // Neck and head.
    cairo_rectangle(cr, -0.05 * S, hy + hr * 0.8, 0.1 * S, 0.1 * S);
    outline(cr, darker(kSkin, 0.08), lw * 0.8, sil);
    if (unit == 3) { // cat ears
        // Painted before the head so that the face circle covers the inner base of each ear. The
        // side factor mirrors the shape.
        for (int side : {-1, 1}) {
            cairo_move_to(cr, side * hr * 0.35, hy - hr * 0.8);
            cairo_line_to(cr, side * hr * 0.95, hy - hr * 1.45);
            cairo_line_to(cr, side * hr * 1.0, hy - hr * 0.45);
            cairo_close_path(cr);
            outline(cr, L.hair, lw, sil);
        }
    }
    cairo_arc(cr, 0, hy, hr, 0, 2 * M_PI);
    outline(cr, kSkin, lw, sil);
    if (!sil) {
        // Eyes, blush, mouth.
        for (int side : {-1, 1}) {
            const double ex = side * hr * 0.4, ey = hy + hr * 0.12;
            cairo_save(cr);
            cairo_translate(cr, ex, ey);
            cairo_scale(cr, 0.8, 1.1);
            cairo_arc(cr, 0, 0, hr * 0.17, 0, 2 * M_PI);
            cairo_restore(cr);
            setColour(cr, L.eye);
            fillStroke(cr, kInk, lw * 0.8);
            // The highlight offset is not multiplied by side, so both eyes catch the light from
            // the upper left instead of mirroring each other.
            cairo_arc(cr, ex - hr * 0.05, ey - hr * 0.07, hr * 0.06, 0, 2 * M_PI);
            setColour(cr, {1, 1, 1});
            cairo_fill(cr);
            cairo_arc(cr, side * hr * 0.62, hy + hr * 0.42, hr * 0.1, 0, 2 * M_PI);
            setColour(cr, rgb(255, 140, 150), 0.5);
            cairo_fill(cr);
        }
        // Unit 6 wears a mask over this spot. For the others, angles 0.2 pi to 0.8 pi lie on the
        // lower half of the circle because y points down, which makes a smile.
        if (unit != 6) {
            cairo_arc(cr, 0, hy + hr * 0.42, hr * 0.16, 0.2 * M_PI, 0.8 * M_PI);
            setColour(cr, kInk);
            cairo_set_line_width(cr, lw * 0.8);
            cairo_stroke(cr);
        }
    }
    // Front hair and headgear by character.
    switch (unit) {
    case 0: { // spiky hair with a jagged fringe
        cairo_move_to(cr, -hr * 1.08, hy + hr * 0.15);
        // Sweeps over the head from left to right, from 1.05 pi to 1.95 pi. Even steps are tips at
        // 1.55 hr and odd steps valleys at 1.08 hr, giving five spikes; i = 4 lands on 1.5 pi,
        // straight up.
        for (int i = 0; i <= 8; ++i) {
            const double a = M_PI * (1.05 + 0.9 * i / 8.0);
            const double r = (i % 2) ? hr * 1.08 : hr * 1.55;
            cairo_line_to(cr, std::cos(a) * r, hy + std::sin(a) * r);
        }
        cairo_line_to(cr, hr * 1.08, hy + hr * 0.15);
        // Returns from right to left to close the outline along the forehead. Odd steps hang down
        // to 0.12 hr above the head centre, even ones stop at 0.5 hr, so three points fall over
        // the brow.
        for (int i = 0; i <= 6; ++i) {
            const double x = hr * 0.95 - i * hr * 1.9 / 6;
            cairo_line_to(cr, x, hy - hr * ((i % 2) ? 0.12 : 0.5));
        }
        cairo_close_path(cr);
        setVGradient(cr, hy - hr * 1.5, hy, lighter(L.hair, 0.25), darker(L.hair, 0.15));
        outlineSource(cr, lw, sil);
        break;
    }
    case 1: { // wizard hat with a star
        cairo_move_to(cr, -hr * 1.5, hy - hr * 0.35);
        cairo_curve_to(cr, -hr * 0.6, hy - hr * 0.6, hr * 0.6, hy - hr * 0.6, hr * 1.5, hy - hr * 0.35);
        cairo_curve_to(cr, hr * 0.8, hy - hr * 0.9, hr * 0.7, hy - hr * 1.6, hr * 1.2, hy - hr * 2.3);
        cairo_curve_to(cr, hr * 0.2, hy - hr * 1.9, -hr * 0.6, hy - hr * 1.2, -hr * 0.8, hy - hr * 0.7);
        cairo_close_path(cr);
        outline(cr, darker(L.outfit, 0.1), lw, sil);
        if (!sil) {
            star(cr, hr * 0.15, hy - hr * 1.0, hr * 0.28, hr * 0.12, 5, -M_PI / 2);
            setColour(cr, L.accent);
            fillStroke(cr, kInk, lw * 0.7);
        }
        cairo_move_to(cr, -hr * 0.9, hy - hr * 0.35);
        cairo_curve_to(cr, -hr * 0.6, hy + hr * 0.1, -hr * 0.3, hy - hr * 0.2, 0, hy - hr * 0.05);
        cairo_curve_to(cr, hr * 0.3, hy - hr * 0.2, hr * 0.6, hy + hr * 0.1, hr * 0.9, hy - hr * 0.35);
        cairo_close_path(cr);
        outline(cr, L.hair, lw * 0.8, sil);
        break;
    }
    case 2: { // hood with a feather
        // The outer edge goes over the head and the inner edge comes back beneath it, leaving the
        // face open inside one closed shape.
        cairo_move_to(cr, -hr * 1.2, hy + hr * 0.8);
        cairo_curve_to(cr, -hr * 1.5, hy - hr * 1.2, hr * 1.5, hy - hr * 1.2, hr * 1.2, hy + hr * 0.8);
        cairo_line_to(cr, hr * 0.9, hy + hr * 0.7);
        cairo_curve_to(cr, hr * 0.9, hy - hr * 0.5, -hr * 0.9, hy - hr * 0.5, -hr * 0.9, hy + hr * 0.7);
        cairo_close_path(cr);
        outline(cr, L.outfit, lw, sil);
        cairo_move_to(cr, -hr * 0.8, hy - hr * 0.25);
        cairo_curve_to(cr, -hr * 0.3, hy - hr * 0.05, hr * 0.3, hy - hr * 0.05, hr * 0.8, hy - hr * 0.25);
        cairo_curve_to(cr, hr * 0.5, hy - hr * 0.7, -hr * 0.5, hy - hr * 0.7, -hr * 0.8, hy - hr * 0.25);
        outline(cr, L.hair, lw * 0.8, sil);
        cairo_move_to(cr, hr * 0.9, hy - hr * 0.5);
        cairo_curve_to(cr, hr * 1.6, hy - hr * 1.0, hr * 1.7, hy - hr * 1.7, hr * 1.5, hy - hr * 2.0);
        cairo_curve_to(cr, hr * 1.2, hy - hr * 1.5, hr * 1.0, hy - hr * 1.0, hr * 0.9, hy - hr * 0.5);
        outline(cr, variant == 2 ? palette::kGold : rgb(240, 90, 80), lw * 0.8, sil);
        break;
    }
    case 3: { // shaggy fringe and a fang
        cairo_move_to(cr, -hr * 1.05, hy);
        cairo_curve_to(cr, -hr * 1.1, hy - hr * 1.3, hr * 1.1, hy - hr * 1.3, hr * 1.05, hy);
        // Five teeth, each 0.42 hr wide, span 2.1 hr in total, so the last one ends at x = -1.05
        // hr, exactly below or above the starting point. Changing the count or the width requires
        // changing the other.
        for (int i = 0; i < 5; ++i) {
            const double x0 = hr * 1.05 - i * hr * 0.42;
            cairo_line_to(cr, x0 - hr * 0.21, hy - hr * 0.2);
            cairo_line_to(cr, x0 - hr * 0.42, hy - hr * 0.45);
        }
        cairo_close_path(cr);
        outline(cr, L.hair, lw, sil);
        if (!sil) {
            // Placed at the right-hand corner of the smile, which ends near x = 0.13 hr, y = hy +
            // 0.51 hr.
            cairo_move_to(cr, hr * 0.08, hy + hr * 0.5);
            cairo_line_to(cr, hr * 0.14, hy + hr * 0.68);
            cairo_line_to(cr, hr * 0.2, hy + hr * 0.5);
            setColour(cr, {1, 1, 1});
            fillStroke(cr, kInk, lw * 0.5);
        }
        break;
    }
    case 4: { // helmet with a plume
        cairo_move_to(cr, -hr * 1.1, hy + hr * 0.1);
        cairo_curve_to(cr, -hr * 1.2, hy - hr * 1.4, hr * 1.2, hy - hr * 1.4, hr * 1.1, hy + hr * 0.1);
        cairo_line_to(cr, hr * 0.8, hy - hr * 0.15);
        cairo_line_to(cr, -hr * 0.8, hy - hr * 0.15);
        cairo_close_path(cr);
        // The steel tones are fixed; among the headgear colours only the plume follows the accent,
        // or gold for variant 2.
        setVGradient(cr, hy - hr * 1.2, hy, rgb(240, 244, 252), rgb(150, 156, 175));
        outlineSource(cr, lw, sil);
        cairo_move_to(cr, 0, hy - hr * 1.05);
        cairo_curve_to(cr, hr * 0.4, hy - hr * 1.9, hr * 1.3, hy - hr * 1.9, hr * 1.6, hy - hr * 1.2);
        cairo_curve_to(cr, hr * 1.0, hy - hr * 1.4, hr * 0.5, hy - hr * 1.2, 0, hy - hr * 1.05);
        outline(cr, variant == 2 ? palette::kGold : L.accent, lw, sil);
        break;
    }
    case 5: { // parted fringe and a tiara
        cairo_move_to(cr, -hr * 1.05, hy + hr * 0.3);
        cairo_curve_to(cr, -hr * 1.2, hy - hr * 1.3, hr * 1.2, hy - hr * 1.3, hr * 1.05, hy + hr * 0.3);
        cairo_curve_to(cr, hr * 0.8, hy - hr * 0.4, hr * 0.3, hy - hr * 0.5, 0, hy - hr * 0.6);
        cairo_curve_to(cr, -hr * 0.3, hy - hr * 0.5, -hr * 0.8, hy - hr * 0.4, -hr * 1.05, hy + hr * 0.3);
        cairo_close_path(cr);
        outline(cr, L.hair, lw, sil);
        // Variants 0, 1 and 2 pass 4, 5 and 6 here, so the tiara's jewel changes shape with the
        // variant.
        star(cr, 0, hy - hr * 0.8, hr * 0.3, hr * 0.13, variant + 4, -M_PI / 2);
        outline(cr, L.accent, lw * 0.7, sil);
        break;
    }
    // Handles unit 6 and would also take any higher number. The hood closes along a chord about
    // 0.17 hr below the head centre, and the mask starts at 0.3 hr.
    default: { // ninja: hood, mask and a long headband tail
        cairo_arc(cr, 0, hy, hr * 1.08, M_PI * 0.95, M_PI * 2.05);
        cairo_close_path(cr);
        outline(cr, L.hair, lw, sil);
        cairo_move_to(cr, -hr * 1.02, hy + hr * 0.3);
        cairo_curve_to(cr, -hr * 0.6, hy + hr * 1.2, hr * 0.6, hy + hr * 1.2, hr * 1.02, hy + hr * 0.3);
        cairo_close_path(cr);
        outline(cr, darker(L.outfit, 0.1), lw, sil);
        if (!sil) { // the eye slit between hood and mask
            // Covers the round eyes painted earlier with a band of skin, from hy - 0.1 hr to hy +
            // 0.32 hr; the narrower eyes then go on top at the same positions.
            roundRect(cr, -hr * 0.86, hy - hr * 0.1, hr * 1.72, hr * 0.42, hr * 0.2);
            setColour(cr, kSkin);
            fillStroke(cr, kInk, lw * 0.8);
            for (int side : {-1, 1}) {
                const double ex = side * hr * 0.4, ey = hy + hr * 0.12;
                cairo_save(cr);
                cairo_translate(cr, ex, ey);
                cairo_scale(cr, 1.0, 0.7);
                cairo_arc(cr, 0, 0, hr * 0.15, 0, 2 * M_PI);
                cairo_restore(cr);
                setColour(cr, L.eye);
                fillStroke(cr, kInk, lw * 0.8);
                cairo_move_to(cr, ex - side * hr * 0.22, ey - hr * 0.2);
                cairo_line_to(cr, ex + side * hr * 0.2, ey - hr * 0.1);
                setColour(cr, kInk);
                cairo_set_line_width(cr, lw);
                cairo_stroke(cr);
            }
        }
        // The band's lower edge is at hy - 0.13 hr, just above the eye slit, so it hides the hood
        // without touching the eyes.
        roundRect(cr, -hr * 1.05, hy - hr * 0.35, hr * 2.1, hr * 0.22, hr * 0.08);
        outline(cr, L.accent, lw * 0.8, sil);
        // The path is left open on purpose of shape: the fill closes it by itself, but the stroke
        // draws no ink along the short side where the tail meets the band.
        cairo_move_to(cr, hr * 1.0, hy - hr * 0.3);
        cairo_curve_to(cr, hr * 1.6, hy - hr * 0.5, hr * 1.8, hy + hr * 0.1, hr * 2.1, hy - hr * 0.1);
        cairo_line_to(cr, hr * 2.0, hy + hr * 0.15);
        cairo_curve_to(cr, hr * 1.6, hy + hr * 0.3, hr * 1.4, hy - hr * 0.1, hr * 1.0, hy - hr * 0.1);
        outline(cr, L.accent, lw * 0.8, sil);
        break;
    }
    }
    if (variant == 2 && !sil) {
        sparkle(cr, -0.36 * S, -0.3 * S, 0.07 * S, palette::kGold, 1);
        sparkle(cr, 0.38 * S, -0.12 * S, 0.05 * S, {1, 1, 1}, 1);
    }
    // Undoes the translation along with the line and source settings, so callers continue in their
    // own coordinates.
    cairo_restore(cr);
}

// Portrait card: background by character, frame by variant (bronze, silver, gold).
void drawPortrait(cairo_t* cr, int unit, int variant, int size, bool sil) {
    static const Rgb frames[3] = {rgb(196, 130, 80), rgb(200, 210, 226), palette::kGold};
    // Clear of the member strip above the slots on the shortest screens.
    const double m = 9;
    roundRect(cr, m, m, size - 2 * m, size - 2 * m, 22);
    if (sil)
        setVGradient(cr, 0, size, rgb(60, 66, 90), rgb(30, 34, 52));
    else
        setVGradient(cr, 0, size, lighter(kLooks[unit].outfit, 0.55), darker(kLooks[unit].outfit, 0.2));
    cairo_fill_preserve(cr);
    // The clip confines the figure to the card. At size 180 the torso would end at 100.8 + 82.8 =
    // 183.6, past the card's lower edge at 171. The save and restore pair lifts the clip again, so
    // the frame can be stroked across the edge.
    cairo_save(cr);
    cairo_clip(cr);
    drawUnit(cr, unit, variant, size / 2.0, size * 0.56, size * 0.92, sil);
    cairo_restore(cr);
    // cairo_clip() consumed the first path, so the same rectangle is built again for the frame.
    roundRect(cr, m, m, size - 2 * m, size - 2 * m, 22);
    setColour(cr, sil ? rgb(90, 96, 120) : frames[variant]);
    cairo_set_line_width(cr, 7);
    // The path is kept for a second, thinner stroke, which leaves an ink line of width 2 running
    // along the middle of the coloured band of width 7.
    cairo_stroke_preserve(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // No level plate: the roster prints the level below the portrait, on its card; where a
    // level is printed on the portrait, the scene lays the plate "chara_lv_plate.png" under it.
    if (sil) {
        setFace(cr, Face::Black, size * 0.3);
        outlinedText(cr, "?", size / 2.0, size * 0.45, rgb(150, 160, 200), kInk, 3);
    }
}

namespace {

// A bust that fades out over [fadeFrom, fadeTo], above the picture's lower edge, instead of
// ending in the hard flat edge where the picture cuts the body.
void fadingBust(cairo_t* cr, int unit, int variant, double cx, double cy, double size, double fadeFrom,
                double fadeTo) {
    // The figure is collected in a group of its own, so the mask fades all its overlapping layers
    // as one picture. Anything already on the canvas, such as the callers' glow, is left unfaded.
    cairo_push_group(cr);
    drawUnit(cr, unit, variant, cx, cy, size, false);
    cairo_pop_group_to_source(cr);
    cairo_pattern_t* mask = cairo_pattern_create_linear(0, fadeFrom, 0, fadeTo);
    // Only the alpha of the mask counts, not its black. It is full above fadeFrom and zero below
    // fadeTo; with 225 and 292, a point at 258.5 keeps half its opacity.
    cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
    cairo_mask(cr, mask);
    // Releases the reference obtained at creation; the drawing is already done by then.
    cairo_pattern_destroy(mask);
}

} // namespace

// Appends to out without clearing it. For each unit it adds two pictures per variant, then one
// silhouette and one gacha picture, both of the plain variant.
void addUnitSprites(std::vector<PictureDef>& out) {
    using namespace assets;
    for (int u = 0; u < kUnitCount; ++u) {
        for (int v = 0; v < kUnitImageTypes; ++v) {
            // The loop counters are captured by value because the stored callbacks outlive the
            // loop. The 180 passed to drawPortrait() has to match the picture's dimensions, as the
            // frame is derived from it.
            out.push_back(
                {frame::mainChara(u, v), 180, 180, [u, v](cairo_t* cr) { drawPortrait(cr, u, v, 180, false); }});
            out.push_back({frame::skillCutChara(u, v), 300, 300, [u, v](cairo_t* cr) {
                               glow(cr, 150, 160, 140, lighter(kLooks[u].accent, 0.2), 0.6);
                               // The torso's flat edge falls at 160 + 141 = 301, and the fade is
                               // complete at 292, so nothing of the figure remains at the lower
                               // border of 300.
                               fadingBust(cr, u, v, 150, 160, 282, 225, 292);
                           }});
        }
        out.push_back(
            {frame::mainCharaSilhouette(u), 180, 180, [u](cairo_t* cr) { drawPortrait(cr, u, 0, 180, true); }});
        out.push_back({frame::gachaChara(u), 260, 260, [u](cairo_t* cr) {
                           glow(cr, 130, 130, 125, palette::kGold, 0.5);
                           // Same scheme in a smaller picture: the torso ends at 140 + 120 = 260,
                           // the picture's very edge, and has vanished by 252.
                           fadingBust(cr, u, 0, 130, 140, 240, 195, 252);
                       }});
    }
}
