/*
 * Wraps Cairo in a small drawing layer: colour arithmetic, shapes, glows, buttons, text, and an
 * image that owns its surface and context. Shape functions such as roundRect and star leave a path
 * on the context for the caller to fill or stroke, and the colour and gradient setters replace its
 * source; button, sparkle and glow do both and paint. Text is split into runs by face, and the
 * face last given to setFace is kept per thread, not per context. So setFace or fitFont has to
 * come before textWidth or outlinedText on the same thread.
 */
#include "Paint.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace paint {

Rgb rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
Rgb darker(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

Rgb hsv(double h, double s, double v) {
    // fmod keeps the sign of its input, so the hue is wrapped twice to land in 0 to 360 before it
    // becomes a sector: -30 gives 330, then 5.5, so i = 5 and f = 0.5.
    h = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0) / 60.0;
    const int i = static_cast<int>(h);
    const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}

// cr_ is created from surface_, so the members must stay declared in that order.
Image::Image(int w, int h)
    : w_(w), h_(h), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      cr_(cairo_create(surface_)) {}

Image::~Image() {
    if (cr_)
        cairo_destroy(cr_);
    if (surface_)
        cairo_surface_destroy(surface_);
}

// The source is left with null handles, which its destructor skips, so surface and context are
// released once.
Image::Image(Image&& o) noexcept
    : w_(o.w_), h_(o.h_), surface_(std::exchange(o.surface_, nullptr)), cr_(std::exchange(o.cr_, nullptr)) {}

bool Image::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool Image::writeJpg(const std::string& path, int quality) const {
    cairo_surface_flush(surface_);
    // The SDL surface borrows Cairo's pixels without copying them, so freeing it leaves the image
    // intact. Both formats are 32-bit words with alpha in the top byte, so no channels need
    // swapping.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(surface_), w_, h_, 32,
                                                        cairo_image_surface_get_stride(surface_),
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return false;
    const bool ok = IMG_SaveJPG(s, path.c_str(), quality) == 0;
    SDL_FreeSurface(s);
    return ok;
}

void setColour(cairo_t* cr, Rgb c, double a) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

void setVGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double a) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, a);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so ours can go at once.
    cairo_pattern_destroy(p);
}

void setRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double ai, double ao) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, ai);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, ao);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half the shorter side would make the corner arcs overlap; clamped, a large r
    // gives a pill shape.
    r = std::min({r, w / 2, h / 2});
    // Drops the current point, otherwise the first arc would be joined by a line to whatever was
    // drawn before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        const double a = rotation + 2 * M_PI * i / sides;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between the two radii: 4 points give 8 corners 45 degrees apart, the
        // even ones on the outer radius.
        const double a = rotation + M_PI * i / points;
        const double r = (i % 2) ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void hexagon(cairo_t* cr, double cx, double cy, double w, double h) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - h / 2);
    cairo_line_to(cr, cx + w / 2, cy - h / 4);
    cairo_line_to(cr, cx + w / 2, cy + h / 4);
    cairo_line_to(cr, cx, cy + h / 2);
    cairo_line_to(cr, cx - w / 2, cy + h / 4);
    cairo_line_to(cr, cx - w / 2, cy - h / 4);
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.4, cy - s * 0.1, cx - s * 0.7, cy - s * 1.1, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.7, cy - s * 1.1, cx + s * 1.4, cy - s * 0.1, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

// The caller sets the fill source first. Afterwards the path is gone and the source is the outline
// colour; half of the line width lies over the fill.
void fillStroke(cairo_t* cr, Rgb outline, double width, double alpha) {
    cairo_fill_preserve(cr);
    setColour(cr, outline, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void button(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top, Rgb bottom, Rgb outline,
            double sheen) {
    // Drop shadow, body, inner sheen.
    roundRect(cr, x + 1, y + 4, w - 2, h - 4, r);
    setColour(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    roundRect(cr, x + 2, y + 2, w - 4, h - 6, r);
    setVGradient(cr, y, y + h, top, bottom);
    fillStroke(cr, outline, 3);
    roundRect(cr, x + 8, y + 6, w - 16, (h - 6) * 0.42, r * 0.7);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y + 6, 0, y + 6 + h * 0.42);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, sheen);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, sheen * 0.1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double a) {
    glow(cr, cx, cy, r * 0.9, c, a * 0.6);
    star(cr, cx, cy, r, r * 0.18, 4, -M_PI / 2);
    setColour(cr, lighter(c, 0.6), a);
    cairo_fill(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double a) {
    // Both stops share one colour and only alpha drops to 0 at r, so the disc has no visible rim.
    setRadial(cr, cx, cy, r, c, c, a, 0.0);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Room is measured in device pixels and divided by the length of a transformed unit vector, so it
// holds under rotation and uniform scaling. Unscaled at (70, 92.5) in a 140 by 173 picture, the
// room is 70, so a requested radius of 78.3 becomes 70. A centre on or beyond the edge draws
// nothing. The target must be an image surface.
void glowInside(cairo_t* cr, double cx, double cy, double r, Rgb c, double a) {
    double gx = cx, gy = cy;
    cairo_user_to_device(cr, &gx, &gy);
    cairo_surface_t* target = cairo_get_target(cr);
    const double room = std::min(
        {gx, gy, cairo_image_surface_get_width(target) - gx, cairo_image_surface_get_height(target) - gy});
    double unitX = 1, unitY = 0;
    cairo_user_to_device_distance(cr, &unitX, &unitY);
    const double fit = std::min(r, room / std::hypot(unitX, unitY));
    if (fit > 0)
        glow(cr, cx, cy, fit, c, a);
}

namespace {

struct Faces {
    FT_Library lib = nullptr;
    cairo_font_face_t* faces[3] = {nullptr, nullptr, nullptr};
    Faces() {
        FT_Init_FreeType(&lib);
        // The order must match enum Face, whose value is the index used by faceOf.
        const char* files[3] = {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
                                "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf",
                                // The Full variant under fonts/truetype/droid lacks Hangul.
                                "/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf"};
        for (int i = 0; i < 3; ++i) {
            FT_Face f = nullptr;
            if (FT_New_Face(lib, files[i], 0, &f) != 0) {
                std::fprintf(stderr, "assetgen: cannot open font %s\n", files[i]);
                faces[i] =
                    cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
                continue;
            }
            faces[i] = cairo_ft_font_face_create_for_ft_face(f, 0);
            static const cairo_user_data_key_t key{};
            // Cairo may keep a face longer than this struct does, so the FreeType face is closed
            // when Cairo drops its last reference.
            cairo_font_face_set_user_data(faces[i], &key, f,
                                          [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); });
        }
    }
    ~Faces() {
        for (auto* f : faces)
            cairo_font_face_destroy(f);
        // The library outlives faces cairo may still cache; let the process end release it.
    }
};

cairo_font_face_t* faceOf(Face f) {
    // FreeType faces are not shared between threads.
    thread_local Faces faces;
    return faces.faces[static_cast<int>(f)];
}

} // namespace

Face faceFor(const std::string& locale) {
    return locale == "en" ? Face::Black : Face::Cjk;
}

namespace {

// Shared by all contexts of a thread: when switching between contexts, call setFace again before
// measuring or drawing.
thread_local Face g_face = Face::Bold;

// Droid Sans Fallback has CJK but not every ASCII sign: ASCII goes to Roboto.
std::vector<std::pair<Face, std::string>> runs(const std::string& utf8) {
    std::vector<std::pair<Face, std::string>> out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = utf8[i];
        // The lead byte gives the length of the UTF-8 sequence: 0xEA >> 4 is 14, so three bytes.
        // Input is taken to be valid UTF-8.
        const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        // Under Cjk, "Lv 3 가" becomes a Black run "Lv 3 " and a Cjk run "가". Under the other faces
        // the whole string is one run.
        const Face f = (g_face == Face::Cjk && c >= 0x80) ? Face::Cjk
                       : g_face == Face::Cjk              ? Face::Black
                                                          : g_face;
        if (out.empty() || out.back().first != f)
            out.push_back({f, {}});
        out.back().second += utf8.substr(i, len);
        i += len;
    }
    return out;
}

} // namespace

void setFace(cairo_t* cr, Face face, double size) {
    g_face = face;
    cairo_set_font_face(cr, faceOf(face));
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& utf8) {
    double w = 0;
    for (const auto& [face, text] : runs(utf8)) {
        cairo_set_font_face(cr, faceOf(face));
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.c_str(), &e);
        // Sums advances, not ink widths, so spaces count and the runs join up as they do in
        // outlinedText.
        w += e.x_advance;
    }
    // The loop leaves the last run's face set; outlinedText reads its font extents right after
    // this call and needs the chosen one.
    cairo_set_font_face(cr, faceOf(g_face));
    return w;
}

void outlinedText(cairo_t* cr, const std::string& utf8, double cx, double cy, Rgb fill, Rgb outline,
                  double outlineWidth) {
    const double w = textWidth(cr, utf8);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double x = cx - w / 2;
    // Moves the baseline below cy: ascent 20 and descent 5 give 7.5 * 0.92 = 6.9.
    const double y = cy + (fe.ascent - fe.descent) / 2 * 0.92;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    for (const auto& [face, text] : runs(utf8)) {
        cairo_set_font_face(cr, faceOf(face));
        // Each text path ends at its advance point, where the next run starts.
        cairo_text_path(cr, text.c_str());
    }
    cairo_set_font_face(cr, faceOf(g_face));
    setColour(cr, outline);
    // The fill painted afterwards covers the inner half of the stroke, so doubling leaves
    // outlineWidth visible outside the letters.
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, fill);
    cairo_fill(cr);
}

// Width grows in proportion to size, so one correction is enough: size 40 measuring 200 with a
// limit of 150 becomes 30. Text that already fits keeps its size.
void fitFont(cairo_t* cr, Face face, double size, const std::string& utf8, double maxWidth) {
    setFace(cr, face, size);
    const double w = textWidth(cr, utf8);
    if (w > maxWidth)
        setFace(cr, face, size * maxWidth / w);
}

} // namespace paint
