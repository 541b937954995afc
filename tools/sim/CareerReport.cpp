/*
 * Groups the game records by career and draws one page of band charts showing how values change
 * from game to game. drawCareerReport picks the panels and their cells; panel then reads one value
 * per career at each place and hands mean, lowest and highest to bandChart. All drawing shares the
 * cairo context from beginPage, and finishPage's result is returned. A game's place is its
 * position among its career's records, so these must arrive in playing order.
 */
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

// By game: the mean over careers, the lowest and the highest.
void panel(cairo_t* cr, const Panel& p, const std::vector<std::vector<const GameRecord*>>& careers, int games,
           double x, double y, double w, double h) {
    BandChart chart;
    chart.title = p.title;
    chart.axis = p.unit;
    for (int g = 0; g < games; ++g) {
        double mean = 0, low = 0, high = 0;
        int n = 0;
        for (const auto& career : careers) {
            // A career with fewer games drops out of the later places, so the mean divides by the
            // careers that got this far; with none left, all three values are 0.
            if (g >= static_cast<int>(career.size())) {
                continue;
            }
            const double v = p.value(*career[static_cast<std::size_t>(g)]);
            // The first value seeds both bounds; starting from 0 would pin the low edge of
            // positive values to 0.
            low = n == 0 ? v : std::min(low, v);
            high = n == 0 ? v : std::max(high, v);
            mean += v;
            ++n;
        }
        chart.x.push_back(g);
        chart.mean.push_back(n > 0 ? mean / n : 0);
        chart.low.push_back(low);
        chart.high.push_back(high);
    }
    // front and back need at least one game, which the perCareer check in drawCareerReport
    // ensures.
    chart.subtitle = std::string(p.unit) + " 1: " + shortNumber(chart.mean.front()) + "   " + p.unit + " " +
                     std::to_string(games) + ": " + shortNumber(chart.mean.back());
    // About ten labels at most game counts: 50 games give step 5 and labels 1, 6, 11 up to 46.
    // Under 10 games the division gives 0, so max keeps the loop advancing.
    const int step = std::max(1, games / 10);
    for (int g = 0; g < games; g += step) {
        chart.ticks.emplace_back(g, std::to_string(g + 1));
    }
    bandChart(cr, chart, x, y, w, h);
}

} // namespace

bool drawCareerReport(const std::vector<GameRecord>& records, int perCareer, const std::string& title,
                      const std::string& path, std::string& error) {
    // The pointers refer into records, which must stay unchanged until the page is drawn.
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
    // The first career's first game names the lead unit for every career.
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
    // Six panels fill three columns by two rows, four fill two by two; a seventh would start a
    // third row below the page.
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
