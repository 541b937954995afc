/*
 * Turns game records into one PNG page of four histograms and two charts by move. drawReport drops
 * the capped games, opens the page, runs histogram over the four panels, has timelineOf build the
 * two series for bandChart, and ends with finishPage, which writes and frees the page. One cairo
 * context goes through all the drawing calls, so the ink colour set by one carries over to the
 * next. histogram and timelineOf both sort their numbers before taking percentiles, and both need
 * at least one record; drawReport returns with an error before the page exists when none is left.
 */
#include "Report.h"
#include "ReportPage.h"
#include "rules/Tuning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>

namespace sim {
namespace {

// One histogram's wording and source: value picks a single number out of a record, and histogram
// calls it once per game. The whole flag also rounds the five axis ticks.
struct Panel {
    const char* title;
    const char* unit;
    std::function<double(const GameRecord&)> value;
    bool whole; // whole numbers: bins of whole widths, one bar per value when few
};

std::string number(double v) {
    char buffer[32];
    if (std::fabs(v) >= 10000) {
        std::snprintf(buffer, sizeof buffer, "%.0f", v);
    } else if (std::fabs(v - std::round(v)) < 1e-9) {
        std::snprintf(buffer, sizeof buffer, "%.0f", v);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f", v);
    }
    return buffer;
}

// A histogram in the box (x, y, w, h) with the mean, the median and the 10th to 90th
// percentile band marked.
void histogram(cairo_t* cr, const Panel& panel, const std::vector<GameRecord>& records, double x, double y,
               double w, double h) {
    std::vector<double> values;
    for (const auto& r : records) {
        values.push_back(panel.value(r));
    }
    // Once sorted, the front and the back are the smallest and the largest value. Both calls are
    // undefined on an empty list, hence the need for a record.
    std::sort(values.begin(), values.end());
    const Spread s = spreadOf(values);
    const double low = values.front();
    const double high = values.back();

    cairo_set_source_rgb(cr, 0.12, 0.12, 0.16);
    text(cr, x, y + 22, panel.title, 20, true);
    char line[200];
    std::snprintf(line, sizeof line, "mean %s   median %s   p10 %s   p90 %s",
                  number(s.mean).c_str(), number(s.median).c_str(), number(s.p10).c_str(), number(s.p90).c_str());
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.36);
    text(cr, x, y + 46, line, 14);

    // The plot keeps 50 free on the left for the count labels, 64 above for the title and the line
    // of figures, and 46 below for the ticks and the unit.
    const double px = x + 50, py = y + 64, pw = w - 60, ph = h - 110;
    // Whole counts get one bar per value when there are few; a single value gets a narrow bar.
    int bins = 30;
    double start = low;
    double binWidth = (high - low) / bins;
    // With one value the range is 0 and so is the width just computed, which would divide by zero
    // below. Three bins are laid around the value instead: 200 gives width 10 and start 185, so
    // (200 - 185) / 10 = 1.5 lands in the middle bin.
    if (high - low < 1e-9) {
        bins = 3;
        binWidth = std::max(1.0, std::fabs(low) * 0.05);
        start = low - 1.5 * binWidth;
    } else if (panel.whole && high - low + 1 <= 40) {
        // Starting half a unit early centres each bar on its number: for 3 to 7 there are 5 bins
        // from 2.5, and the value 3 falls at 0.5, in bin 0.
        bins = static_cast<int>(high - low + 1);
        binWidth = 1;
        start = low - 0.5;
    } else if (panel.whole) {
        // Every bin holds the same count of whole numbers: [start + k w, start + (k + 1) w).
        binWidth = std::ceil((high - low + 1) / bins);
        // The bin count is worked out again because rounding the width up needs fewer bins: 0 to
        // 99 is 100 values, 100 / 30 rounds up to width 4, and 25 bins then cover them.
        bins = static_cast<int>(std::ceil((high - low + 1) / binWidth));
        start = low;
    }
    std::vector<int> counts(static_cast<std::size_t>(bins), 0);
    for (double v : values) {
        int b = static_cast<int>((v - start) / binWidth);
        // With 30 equal bins the highest value works out at index 30, one past the end; the clamp
        // counts it in the last bin.
        b = std::clamp(b, 0, bins - 1);
        ++counts[static_cast<std::size_t>(b)];
    }
    const int top = std::max(1, *std::max_element(counts.begin(), counts.end()));
    // Maps from the first bin's edge, not from the lowest value, so the band, the marks and the
    // ticks line up with the bars.
    auto xOf = [&](double v) { return px + (v - start) / (binWidth * bins) * pw; };

    // The 10th to 90th percentile band behind the bars.
    cairo_set_source_rgba(cr, 0.98, 0.82, 0.45, 0.45);
    // At least 2 wide, so the band still shows when both percentiles are the same value.
    cairo_rectangle(cr, xOf(s.p10), py, std::max(2.0, xOf(s.p90) - xOf(s.p10)), ph);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.30, 0.55, 0.62);
    for (int b = 0; b < bins; ++b) {
        const double bh = ph * counts[static_cast<std::size_t>(b)] / top;
        // The bars stand on the bottom edge with a gap of 1 on both sides, and the fullest bin
        // reaches the full height. They gather in one path, which the fill after the loop paints
        // in one go.
        cairo_rectangle(cr, px + pw * b / bins + 1, py + ph - bh, std::max(1.0, pw / bins - 2), bh);
    }
    cairo_fill(cr);
    auto mark = [&](double v, double r, double g, double bl) {
        cairo_set_source_rgb(cr, r, g, bl);
        cairo_set_line_width(cr, 2.5);
        cairo_move_to(cr, xOf(v), py);
        cairo_line_to(cr, xOf(v), py + ph);
        cairo_stroke(cr);
    };
    // The median goes first, so where the two marks coincide the black mean line covers the red
    // one. The colours must match the legend that drawReport writes.
    mark(s.median, 0.85, 0.25, 0.22);
    mark(s.mean, 0.15, 0.15, 0.15);

    // Axes: the value under each bar (or five ticks), the tallest count, the units.
    axes(cr, px, py, pw, ph);
    if (binWidth == 1 && panel.whole && bins <= 20) {
        for (int b = 0; b < bins; ++b) {
            text(cr, xOf(low + b), py + ph + 18, number(low + b), 13, false, 0.5);
        }
    } else if (bins == 3 && high - low < 1e-9) {
        text(cr, xOf(low), py + ph + 18, number(low), 13, false, 0.5);
    } else {
        for (int t = 0; t <= 4; ++t) {
            double v = low + (high - low) * t / 4.0;
            // Rounding moves the tick as well as its label, so the number stands at its true
            // place: for 0 to 99 the second tick goes from 24.75 to 25.
            if (panel.whole) {
                v = std::round(v);
            }
            // The first label starts at its tick and the last one ends there, which keeps both
            // from sticking out of the plot.
            text(cr, xOf(v), py + ph + 18, number(v), 13, false, t == 0 ? 0.0 : t == 4 ? 1.0 : 0.5);
        }
    }
    text(cr, px + pw / 2, py + ph + 38, panel.unit, 13, false, 0.5);
    text(cr, px - 6, py + 12, std::to_string(top), 13, false, 1.0);
    text(cr, px - 6, py + ph, "0", 13, false, 1.0);
}

} // namespace

Timeline timelineOf(const std::vector<GameRecord>& records) {
    std::vector<double> moves;
    for (const auto& r : records) {
        moves.push_back(static_cast<double>(r.moves));
    }
    std::sort(moves.begin(), moves.end());
    // The horizontal axis ends at the 90th percentile of the game lengths, rounded up to a full
    // hundred and never below 100: 437 moves gives 500.
    const long long last = std::max(100LL, static_cast<long long>(std::ceil(quantile(moves, 0.9) / 100.0)) * 100);
    Timeline t;
    // Adds one entry to all four series at once, so they keep the same length, which bandChart
    // relies on. The values come in as a copy because they are sorted here.
    auto point = [](BandChart& chart, double at, std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const Spread s = spreadOf(values);
        chart.x.push_back(at);
        chart.mean.push_back(s.mean);
        chart.low.push_back(s.p10);
        chart.high.push_back(s.p90);
    };
    for (long long m = 0; m <= last; m += 25) {
        std::vector<double> done;
        for (const auto& r : records) {
            // Counts the entries at or below m: with missions done at moves 12, 40 and 80, the
            // point at 50 counts 2.
            done.push_back(static_cast<double>(
                std::count_if(r.missionMoves.begin(), r.missionMoves.end(), [m](long long at) { return at <= m; })));
        }
        point(t.missions, static_cast<double>(m), done);
    }
    // All games start with nothing brought, so the line begins at zero.
    point(t.gauge, 0, std::vector<double>(records.size(), 0.0));
    for (long long m = 100; m <= last; m += 100) {
        std::vector<double> brought;
        for (const auto& r : records) {
            // Entry k belongs to move (k + 1) * 100: move 300 needs three entries and reads index
            // 2. Shorter games drop out of the mean from there on.
            if (r.gaugeBy100.size() >= static_cast<std::size_t>(m / 100)) {
                brought.push_back(static_cast<double>(r.gaugeBy100[static_cast<std::size_t>(m / 100 - 1)]));
            }
        }
        // No game got this far, and later points ask for even longer ones. Stopping also keeps an
        // empty list away from spreadOf, so this series can end before the missions one.
        if (brought.empty()) {
            break;
        }
        point(t.gauge, static_cast<double>(m), brought);
    }
    for (BandChart* chart : {&t.missions, &t.gauge}) {
        chart->axis = "move";
        for (int k = 0; k <= 4; ++k) {
            // Quarters of the axis, moved to the nearest 50 for round labels: an end of 500 gives
            // 0, 150, 250, 400 and 500.
            const double at = std::round(static_cast<double>(last) * k / 4.0 / 50.0) * 50.0;
            chart->ticks.emplace_back(at, number(at));
        }
    }
    // Takes the first point at or after the move, or the final mean when the series ends sooner.
    auto at = [&](const BandChart& chart, double move) {
        for (std::size_t i = 0; i < chart.x.size(); ++i) {
            if (chart.x[i] >= move) {
                return chart.mean[i];
            }
        }
        return chart.mean.back();
    };
    t.missions.title = "Missions done by move";
    t.missions.subtitle = "mean by move 250: " + number(at(t.missions, 250)) + ", by " + number(static_cast<double>(last)) +
                          ": " + number(t.missions.mean.back()) + "   (all games)";
    t.gauge.title = "Skill-gauge points brought by move";
    // The last point's mean scaled to 100 moves: 90 points by move 300 is a rate of 30. The
    // divisor is at least 1 because the series may hold just its point at move 0. The moves per
    // skill below use the unrounded rate, and print 0 when nothing was brought.
    const double rate = t.gauge.mean.back() * 100.0 / std::max(1.0, t.gauge.x.back());
    t.gauge.subtitle = "mean " + number(std::round(rate)) + " a 100 moves: a skill (" +
                       std::to_string(rules::tuning().skillCost) + ") every " +
                       number(rate > 0 ? std::round(100.0 * rules::tuning().skillCost / rate) : 0) +
                       " moves";
    return t;
}

bool drawReport(const std::vector<GameRecord>& all, const std::string& title, const std::string& path,
                std::string& error) {
    // A capped game has no result: it is left out of the pictures, and the page says how many.
    std::vector<GameRecord> records;
    std::copy_if(all.begin(), all.end(), std::back_inserter(records), [](const GameRecord& r) { return !r.capped(); });
    const std::size_t capped = all.size() - records.size();
    if (records.empty()) {
        error = all.empty() ? "no games to draw" : "every game stopped at --max-moves: nothing to draw";
        return false;
    }
    cairo_t* cr = beginPage(title, 26);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.4);
    std::string legend = "bars: games per bin; black line: mean; red line: median; yellow band: 10th to 90th percentile; "
                         "by move: the mean, over its band";
    if (capped > 0) {
        legend += "; " + std::to_string(capped) + " games stopped at --max-moves left out";
    }
    text(cr, 40, 76, legend, 15);

    const Panel panels[] = {
        {"Score", "points per game", [](const GameRecord& r) { return r.scoreValue(); }, true},
        {"Game length", "moves per game", [](const GameRecord& r) { return static_cast<double>(r.moves); }, true},
        {"Skill uses", "skills fired per game", [](const GameRecord& r) { return static_cast<double>(r.skillUses); }, true},
        {"Diamonds earned", "diamonds per game (15 a mission)", [](const GameRecord& r) { return static_cast<double>(r.diamondsEarned); },
         true},
    };
    // Three columns and two rows: a cell is (1400 - 80) / 3 = 440 wide and (1000 - 130) / 2 = 435
    // high.
    const double top = 100, cellW = (kPageWidth - 80) / 3.0, cellH = (kPageHeight - top - 30) / 2.0;
    for (int i = 0; i < 4; ++i) {
        // Panels 0 to 2 fill the top row and panel 3 starts the second, whose other two cells take
        // the timeline charts.
        histogram(cr, panels[i], records, 40 + cellW * (i % 3), top + cellH * (i / 3), cellW - 20, cellH - 10);
    }
    const Timeline timeline = timelineOf(records);
    bandChart(cr, timeline.missions, 40 + cellW, top + cellH, cellW - 20, cellH - 10);
    bandChart(cr, timeline.gauge, 40 + cellW * 2, top + cellH, cellW - 20, cellH - 10);
    return finishPage(cr, path, error);
}

} // namespace sim
