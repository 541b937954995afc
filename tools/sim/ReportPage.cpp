/*
 * Draws the parts of a report page with cairo, from a blank image to the PNG on disk. beginPage
 * creates the context and hands it to the caller, text, axes and bandChart draw on it, and
 * finishPage must come last, since it destroys the context. Colour and line width stay in the
 * context between calls: text writes in whatever ink was set before it, and axes leaves its grey
 * behind for the labels that follow.
 */
#include "ReportPage.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>

namespace sim {

// y is the baseline, not the top of the letters. The face and size are set on each call, so no
// earlier lettering shows through.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool bold, double align) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    // Moves the start left by a share of the text's advance width: a text 80 wide with align 0.5
    // starts 40 before x.
    cairo_move_to(cr, x - ext.x_advance * align, y);
    cairo_show_text(cr, s.c_str());
}

cairo_t* beginPage(const std::string& title, double titleSize) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_surface_destroy(surface); // the context holds it now
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.95);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.14);
    text(cr, 40, 48, "velquor-sim: " + title, titleSize, true);
    return cr;
}

// The test for 100 comes first, so large positive values never reach the cast to long long, which
// is undefined for a double out of its range.
std::string shortNumber(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, v >= 100 || v == static_cast<long long>(v) ? "%.0f" : "%.1f", v);
    return buffer;
}

void axes(cairo_t* cr, double x, double y, double w, double h) {
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.24);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + h);
    cairo_line_to(cr, x + w, y + h);
    cairo_stroke(cr);
}

// Indexes mean, low and high by the length of x without a check, so the four must be equally long.
// With no points it still draws the title, the axes and the ticks.
void bandChart(cairo_t* cr, const BandChart& c, double x, double y, double w, double h) {
    double top = 0, first = 0, last = 1;
    for (double v : c.high) {
        top = std::max(top, v);
    }
    if (!c.x.empty()) {
        first = c.x.front();
        last = c.x.back();
    }
    // Leaves 5% of headroom: a highest value of 20 puts the top, and the label beside it, at 21. A
    // chart of zeros gets 1, so that yOf does not divide by zero.
    top = top > 0 ? top * 1.05 : 1;
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.16);
    text(cr, x, y + 22, c.title, 20, true);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.36);
    text(cr, x, y + 46, c.subtitle, 14);
    const double px = x + 60, py = y + 64, pw = w - 70, ph = h - 110;
    // A single point, or several at the same x, would make the range 0, so it is drawn in the
    // middle.
    auto xOf = [&](double v) { return last > first ? px + pw * (v - first) / (last - first) : px + pw / 2; };
    // Cairo's y grows downwards, so larger values are subtracted from the bottom edge.
    auto yOf = [&](double v) { return py + ph - ph * v / top; };
    const std::size_t n = c.x.size();
    if (n > 0) {
        // The band from the low to the high, then the mean.
        cairo_set_source_rgba(cr, 0.98, 0.82, 0.45, 0.55);
        cairo_move_to(cr, xOf(c.x[0]), yOf(c.high[0]));
        for (std::size_t i = 1; i < n; ++i) {
            cairo_line_to(cr, xOf(c.x[i]), yOf(c.high[i]));
        }
        // Walks back along the lows to close the outline begun along the highs. The test comes
        // before the decrement, so the unsigned index stops after 0 without wrapping.
        for (std::size_t i = n; i-- > 0;) {
            cairo_line_to(cr, xOf(c.x[i]), yOf(c.low[i]));
        }
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.30, 0.55, 0.62);
        cairo_set_line_width(cr, 2.5);
        for (std::size_t i = 0; i < n; ++i) {
            i == 0 ? cairo_move_to(cr, xOf(c.x[i]), yOf(c.mean[i])) : cairo_line_to(cr, xOf(c.x[i]), yOf(c.mean[i]));
        }
        cairo_stroke(cr);
    }
    axes(cr, px, py, pw, ph);
    for (const auto& [at, label] : c.ticks) {
        text(cr, xOf(at), py + ph + 18, label, 13, false, 0.5);
    }
    text(cr, px + pw / 2, py + ph + 38, c.axis, 13, false, 0.5);
    text(cr, px - 6, py + 12, shortNumber(top), 13, false, 1.0);
    text(cr, px - 6, py + ph, "0", 13, false, 1.0);
}

bool finishPage(cairo_t* cr, const std::string& path, std::string& error) {
    // cairo_get_target only lends the surface, so this reference keeps it alive once the context
    // is gone.
    cairo_surface_t* surface = cairo_surface_reference(cairo_get_target(cr));
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    // The font caches the text took go back now, so a leak check at exit sees only our own memory.
    cairo_debug_reset_static_data();
    // Comes after the cairo reset, because cairo's font caches hold fontconfig objects; the
    // context and the surface have to be gone before either call.
    FcFini();
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

} // namespace sim
