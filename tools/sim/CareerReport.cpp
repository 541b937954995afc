#include "CareerReport.h"
#include "ReportPage.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace sim {
namespace {

struct Panel {
    const char* title;
    const char* unit;
    std::function<double(const GameRecord&)> value;
};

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
    const int lead = careers.front().front()->leadUnit();
    std::vector<Panel> panels = {
        {"Lead unit's level", "after game",
         [lead](const GameRecord& r) { return static_cast<double>(r.unitLevelsAfter[static_cast<std::size_t>(lead)]); }},
        {"Missions done", "after game",
         [](const GameRecord& r) { return static_cast<double>(r.missionsBefore + r.missions); }},
        {"Diamonds at the start", "game", [](const GameRecord& r) { return static_cast<double>(r.diamondsBefore); }},
        {"Score", "game", [](const GameRecord& r) { return r.scoreValue(); }},
    };
    // With the unlock videos, what they bring: the count, and the units owned.
    const bool videos = careers.front().front()->videoCount >= 0;
    if (videos) {
        panels.insert(panels.begin() + 2, {"Unlock videos counted", "after game", [](const GameRecord& r) {
                                               return static_cast<double>(r.videoCount);
                                           }});
        panels.push_back({"Units owned", "after game", [](const GameRecord& r) {
                              return static_cast<double>(std::count_if(r.unitLevelsAfter.begin(), r.unitLevelsAfter.end(),
                                                                       [](int lv) { return lv > 0; }));
                          }});
    }
    cairo_t* cr = beginPage(title, title.size() > 100 ? 19 : 23);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.4);
    text(cr, 40, 76, "line: the mean over " + std::to_string(careers.size()) +
                         " careers; yellow band: the lowest to the highest career", 15);
    const int columns = videos ? 3 : 2;
    const double top = 100, cellW = (kPageWidth - 80) / static_cast<double>(columns),
                 cellH = (kPageHeight - top - 30) / 2.0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        panel(cr, panels[i], careers, perCareer, 40 + cellW * col, top + cellH * row, cellW - 20, cellH - 10);
    }
    return finishPage(cr, path, error);
}

} // namespace sim
