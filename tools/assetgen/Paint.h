#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

// Small drawing vocabulary shared by every picture of the pack.
namespace paint {

struct Rgb {
    double r, g, b;
};

Rgb rgb(int r, int g, int b);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t); // towards white
Rgb darker(Rgb c, double t);  // towards black
Rgb hsv(double hueDegrees, double s, double v);

// Owns a Cairo image surface and its context.
class Image {
public:
    Image(int w, int h);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&& other) noexcept;
    Image& operator=(Image&&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return w_; }
    int height() const { return h_; }
    [[nodiscard]] bool writePng(const std::string& path) const;
    [[nodiscard]] bool writeJpg(const std::string& path, int quality) const;

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void setColour(cairo_t* cr, Rgb c, double a = 1.0);
// Vertical two-colour gradient between y0 and y1, set as the source.
void setVGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double a = 1.0);
void setRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double ai = 1.0,
               double ao = 1.0);

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Regular polygon with `sides` corners, the first at `rotation` radians from +x.
void polygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation);
void hexagon(cairo_t* cr, double cx, double cy, double w, double h); // pointy top
void heart(cairo_t* cr, double cx, double cy, double s);

// Fill the current path with the current source, then stroke an outline.
void fillStroke(cairo_t* cr, Rgb outline, double width, double alpha = 1.0);

// A glossy rounded button: gradient body, dark outline, light top sheen.
void button(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top, Rgb bottom, Rgb outline,
            double sheen = 0.45);
void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double a);
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double a);
// A glow no wider than the room to the picture's nearest edge, so it fades out inside:
// a glow cut by the edge shows as a square.
void glowInside(cairo_t* cr, double cx, double cy, double r, Rgb c, double a);

// Text through FreeType faces: Roboto for Latin, Droid Sans Fallback for CJK.
enum class Face { Bold, Black, Cjk };
Face faceFor(const std::string& locale);
void setFace(cairo_t* cr, Face face, double size);
double textWidth(cairo_t* cr, const std::string& utf8);
// Centred outlined text with its baseline placed so the text's middle is at cy.
void outlinedText(cairo_t* cr, const std::string& utf8, double cx, double cy, Rgb fill, Rgb outline,
                  double outlineWidth);
// Shrink the font until the text fits in maxWidth.
void fitFont(cairo_t* cr, Face face, double size, const std::string& utf8, double maxWidth);

} // namespace paint
