#include "CareerReport.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace sim {
namespace {

constexpr int kWidth = 1400;
constexpr int kHeight = 1000;

struct Panel {
    const char* title;
    const char* unit;
    std::function<double(const GameRecord&)> value;
};

void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool bold = false, double align = 0.0) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_move_to(cr, x - ext.x_advance * align, y);
    cairo_show_text(cr, s.c_str());
}

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, v >= 100 || v == static_cast<long long>(v) ? "%.0f" : "%.1f", v);
    return buffer;
}

// By game: the mean over careers, the lowest and the highest.
struct Column {
    double mean = 0, low = 0, high = 0;
};

void panel(cairo_t* cr, const Panel& p, const std::vector<std::vector<const GameRecord*>>& careers, int games,
           double x, double y, double w, double h) {
    std::vector<Column> columns(static_cast<std::size_t>(games));
    double top = 0;
    for (int g = 0; g < games; ++g) {
        Column& c = columns[static_cast<std::size_t>(g)];
        int n = 0;
        for (const auto& career : careers) {
            if (g >= static_cast<int>(career.size())) {
                continue;
            }
            const double v = p.value(*career[static_cast<std::size_t>(g)]);
            c.low = n == 0 ? v : std::min(c.low, v);
            c.high = n == 0 ? v : std::max(c.high, v);
            c.mean += v;
            ++n;
        }
        c.mean = n > 0 ? c.mean / n : 0;
        top = std::max(top, c.high);
    }
    top = top > 0 ? top * 1.05 : 1;
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.16);
    text(cr, x, y + 22, p.title, 20, true);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.36);
    text(cr, x, y + 46,
         std::string(p.unit) + " 1: " + number(columns.front().mean) + "   " + p.unit + " " + std::to_string(games) +
             ": " + number(columns.back().mean),
         14);
    const double px = x + 60, py = y + 64, pw = w - 70, ph = h - 110;
    auto xOf = [&](int g) { return games > 1 ? px + pw * g / (games - 1) : px + pw / 2; };
    auto yOf = [&](double v) { return py + ph - ph * v / top; };
    // The band from the lowest to the highest career, then the mean.
    cairo_set_source_rgba(cr, 0.98, 0.82, 0.45, 0.55);
    cairo_move_to(cr, xOf(0), yOf(columns[0].high));
    for (int g = 1; g < games; ++g) {
        cairo_line_to(cr, xOf(g), yOf(columns[static_cast<std::size_t>(g)].high));
    }
    for (int g = games - 1; g >= 0; --g) {
        cairo_line_to(cr, xOf(g), yOf(columns[static_cast<std::size_t>(g)].low));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.30, 0.55, 0.62);
    cairo_set_line_width(cr, 2.5);
    for (int g = 0; g < games; ++g) {
        const double vx = xOf(g), vy = yOf(columns[static_cast<std::size_t>(g)].mean);
        g == 0 ? cairo_move_to(cr, vx, vy) : cairo_line_to(cr, vx, vy);
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.24);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, px, py);
    cairo_line_to(cr, px, py + ph);
    cairo_line_to(cr, px + pw, py + ph);
    cairo_stroke(cr);
    const int step = std::max(1, games / 10);
    for (int g = 0; g < games; g += step) {
        text(cr, xOf(g), py + ph + 18, std::to_string(g + 1), 13, false, 0.5);
    }
    text(cr, px + pw / 2, py + ph + 38, p.unit, 13, false, 0.5);
    text(cr, px - 6, py + 12, number(top), 13, false, 1.0);
    text(cr, px - 6, py + ph, "0", 13, false, 1.0);
}

int leadUnit(const GameRecord& first) {
    for (int u : first.slots) {
        if (u >= 0) {
            return u;
        }
    }
    return 0;
}

} // namespace

bool drawCareerReport(const std::vector<GameRecord>& records, int perCareer, const std::string& title,
                      const std::string& path, std::string& error) {
    std::map<long long, std::vector<const GameRecord*>> byCareer;
    for (const auto& r : records) {
        byCareer[r.career].push_back(&r);
    }
    if (byCareer.empty() || perCareer < 1) {
        error = "no careers to draw";
        return false;
    }
    std::vector<std::vector<const GameRecord*>> careers;
    for (auto& [c, games] : byCareer) {
        careers.push_back(games);
    }
    const int lead = leadUnit(*careers.front().front());
    const Panel panels[] = {
        {"Lead unit's level", "after game",
         [lead](const GameRecord& r) { return static_cast<double>(r.unitLevelsAfter[static_cast<std::size_t>(lead)]); }},
        {"Missions done", "after game",
         [](const GameRecord& r) { return static_cast<double>(r.missionsBefore + r.missions); }},
        {"Diamonds at the start", "game", [](const GameRecord& r) { return static_cast<double>(r.diamondsBefore); }},
        {"Score", "game", [](const GameRecord& r) { return r.scoreValue(); }},
    };
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.95);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.14);
    text(cr, 40, 48, "velquor-sim: " + title, 23, true);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.4);
    text(cr, 40, 76, "line: the mean over " + std::to_string(careers.size()) +
                         " careers; yellow band: the lowest to the highest career", 15);
    const double top = 100, cellW = (kWidth - 80) / 2.0, cellH = (kHeight - top - 30) / 2.0;
    for (int i = 0; i < 4; ++i) {
        panel(cr, panels[i], careers, perCareer, 40 + cellW * (i % 2), top + cellH * (i / 2), cellW - 20, cellH - 10);
    }
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

} // namespace sim
