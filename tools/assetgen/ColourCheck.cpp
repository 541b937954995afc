/*
 * Draws the same six cards in three rows, recolours each row's pixels for one kind of colour
 * vision, and prints how far apart the panel tints stay in each. The cards are composed in normal
 * colours first, and the matrix runs over the finished pixels, so blended edges and shadows are
 * converted too. The printed distances use the bare tints instead, through the same simulate step
 * and then CIE Lab. A row's pixels must be converted before its label is written.
 */
#include "ColourCheck.h"

#include "Art.h"
#include "Pack.h"
#include "shared/AssetNames.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>

using namespace paint;

namespace {

using Mat = std::array<double, 9>;

// Machado, Oliveira and Fernandes (2009), severity 1, applied in linear RGB.
const Mat kDeutan = {0.367322, 0.860646,  -0.227968, 0.280085, 0.672501,
                     0.047413, -0.011820, 0.042940,  0.968881};
// Row-major, like the one above. Each row of both matrices sums to about 1, so greys stay grey.
const Mat kProtan = {0.152286, 1.052583,  -0.204868, 0.114503, 0.786281,
                     0.099216, -0.003882, -0.048116, 1.051998};
const Mat kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The clamp matters: a matrix can leave the range, as pure blue under kDeutan gives red -0.228,
// which becomes 0 here. A negative value would wrap when packed into a pixel and spoil the other
// channels.
double toSrgb(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

Rgb simulate(const Mat& m, Rgb c) {
    const double r = toLinear(c.r), g = toLinear(c.g), b = toLinear(c.b);
    return {toSrgb(m[0] * r + m[1] * g + m[2] * b), toSrgb(m[3] * r + m[4] * g + m[5] * b),
            toSrgb(m[6] * r + m[7] * g + m[8] * b)};
}

// Dividing x and z by the D65 white point puts white at L 100 with a and b near 0; black gives L
// 0.
std::array<double, 3> lab(Rgb c) {
    const double r = toLinear(c.r), g = toLinear(c.g), b = toLinear(c.b);
    double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Plain Euclidean distance in Lab (CIE76): 0 for equal colours, about 100 from black to white.
double deltaE(Rgb a, Rgb b) {
    const auto p = lab(a), q = lab(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

// The rectangle must lie inside the surface, as nothing here checks it. The flush and the
// mark_dirty bracket the direct pixel access, so cairo's own drawing before and after stays in
// step.
void applyInPlace(cairo_surface_t* s, const Mat& m, int x0, int y0, int w, int h) {
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = y0; y < y0 + h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t p = row[x];
            const double a = (p >> 24) / 255.0;
            if (a == 0)
                continue;
            // Colours are stored multiplied by alpha, so they are divided out first: alpha 128
            // with red 64 means red 0.5. Fully transparent pixels were skipped above, which avoids
            // dividing by zero.
            const Rgb c{((p >> 16) & 255) / 255.0 / a, ((p >> 8) & 255) / 255.0 / a, (p & 255) / 255.0 / a};
            const Rgb o = simulate(m, c);
            row[x] = (p & 0xff000000u) | (uint32_t(std::lround(o.r * a * 255)) << 16) |
                     (uint32_t(std::lround(o.g * a * 255)) << 8) | uint32_t(std::lround(o.b * a * 255));
        }
    }
    cairo_surface_mark_dirty(s);
}

// The card as the board composes it: tinted hexagon, shadow, picture, dark rim, icon.
void composeCard(cairo_t* cr, const std::map<std::string, const PictureDef*>& defs, int type, int level,
                 double x, double y) {
    const Rgb tint = type == 0 ? kWeaponTint : type == 1 ? kSkillTint : kEnemyTint;
    // A name that addPanelSprites did not supply makes at() throw.
    auto blit = [&](const std::string& name, double dx, double dy, const Rgb* mul) {
        Image img = render(*defs.at(name));
        if (mul) {
            Image tinted(img.width(), img.height());
            cairo_set_source_surface(tinted.cr(), img.surface(), 0, 0);
            cairo_paint(tinted.cr());
            cairo_set_operator(tinted.cr(), CAIRO_OPERATOR_MULTIPLY);
            setColour(tinted.cr(), *mul);
            cairo_paint(tinted.cr());
            // The multiply also laid the tint on transparent pixels; this cuts the result back to
            // the picture's own alpha.
            cairo_set_operator(tinted.cr(), CAIRO_OPERATOR_DEST_IN);
            cairo_set_source_surface(tinted.cr(), img.surface(), 0, 0);
            cairo_paint(tinted.cr());
            // The paint below runs after tinted has gone out of scope and relies on the reference
            // cairo's source holds.
            cairo_set_source_surface(cr, tinted.surface(), dx, dy);
        } else {
            cairo_set_source_surface(cr, img.surface(), dx, dy);
        }
        cairo_paint(cr);
    };
    const Rgb rim = rgb(26, 26, 26);
    const std::string pic = type == 0   ? assets::frame::panelWeapon(level)
                            : type == 1 ? assets::frame::panelSkill(level)
                                        : assets::frame::panelEnemy(level);
    const char* icon = type == 0   ? assets::frame::kWeaponAtk
                       : type == 1 ? assets::frame::kSkillSp
                                   : assets::frame::kEnemyHp;
    blit(assets::frame::kHexagon, x, y + 5.5, &tint);
    blit(assets::frame::kPanelShadow, x, y, nullptr);
    blit(pic, x, y, nullptr);
    blit(assets::frame::kPanelShadow1, x, y, &rim);
    blit(icon, x, y, nullptr);
}

} // namespace

bool writeColourCheck(const std::string& path) {
    std::vector<PictureDef> panels;
    addPanelSprites(panels);
    // Holds pointers into panels, which must not grow or move from here on.
    std::map<std::string, const PictureDef*> defs;
    for (const auto& d : panels)
        defs[d.name] = &d;

    struct Row {
        const char* label;
        const Mat* m;
    };
    const Row rows[3] = {{"normal", &kIdentity}, {"deuteranopia", &kDeutan}, {"protanopia", &kProtan}};
    const int levels[3][2] = {{0, 12}, {0, 5}, {0, 27}};
    const int cellW = 150, cellH = 185, labelW = 170;
    const int w = labelW + 6 * cellW, h = 3 * cellH + 20;
    Image img(w, h);
    cairo_t* cr = img.cr();
    setColour(cr, palette::kNight);
    cairo_paint(cr);
    for (int r = 0; r < 3; ++r) {
        for (int type = 0; type < 3; ++type)
            for (int k = 0; k < 2; ++k)
                composeCard(cr, defs, type, levels[type][k], labelW + (type * 2 + k) * cellW + 5,
                            10 + r * cellH);
        // Starts right of the label column and covers this row's band only, so no row is converted
        // twice. The last one ends at y 565 of 575.
        applyInPlace(img.surface(), *rows[r].m, labelW, 10 + r * cellH, 6 * cellW, cellH);
        setFace(cr, Face::Bold, 22);
        cairo_move_to(cr, 12, 10 + r * cellH + cellH / 2.0);
        setColour(cr, palette::kCream);
        cairo_show_text(cr, rows[r].label);
    }
    const Rgb tints[3] = {kWeaponTint, kSkillTint, kEnemyTint};
    const char* names[3] = {"weapon", "skill", "enemy"};
    // Compares the three pairs weapon/skill, weapon/enemy and skill/enemy. L is printed too, since
    // a lightness gap can still separate tints whose hues merge.
    for (const Row& row : rows) {
        std::printf("%-13s", row.label);
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) {
                const Rgb ca = simulate(*row.m, tints[a]), cb = simulate(*row.m, tints[b]);
                std::printf("  %s/%s dE %.0f (L %.0f/%.0f)", names[a], names[b], deltaE(ca, cb), lab(ca)[0],
                            lab(cb)[0]);
            }
        std::printf("\n");
    }
    return img.writePng(path);
}
