// The report's timeline charts on a fixture of two hand-made games.
#include "Report.h"

#include <gtest/gtest.h>

namespace {

sim::GameRecord game(long long moves, std::vector<long long> missions, std::vector<long long> gauge) {
    sim::GameRecord r;
    r.moves = moves;
    r.end = "gave-up";
    r.missionMoves = std::move(missions);
    r.gaugeBy100 = std::move(gauge);
    return r;
}

double at(const sim::BandChart& chart, double move) {
    for (std::size_t i = 0; i < chart.x.size(); ++i) {
        if (chart.x[i] == move) {
            return chart.mean[i];
        }
    }
    ADD_FAILURE() << "no point at move " << move;
    return -1;
}

// A game that has ended keeps its missions but leaves the gauge's mean: the points it never
// played for are not zeros. Both charts stop at the move a tenth of the games reach.
TEST(ReportTimelineTest, EndedGamesKeepTheirMissionsAndLeaveTheGaugeMean) {
    const std::vector<sim::GameRecord> games = {game(120, {10, 60}, {300}), game(260, {30}, {100, 250})};
    const sim::Timeline t = sim::timelineOf(games);
    struct Case {
        double move;
        double missions;
    };
    for (const Case c : {Case{0, 0}, Case{25, 0.5}, Case{50, 1}, Case{75, 1.5}, Case{200, 1.5}, Case{300, 1.5}}) {
        EXPECT_DOUBLE_EQ(at(t.missions, c.move), c.missions) << "move " << c.move;
    }
    // The 90th percentile of 120 and 260 moves is 246: up to move 300.
    EXPECT_DOUBLE_EQ(t.missions.x.back(), 300);
    EXPECT_DOUBLE_EQ(at(t.gauge, 0), 0);
    EXPECT_DOUBLE_EQ(at(t.gauge, 100), 200);
    EXPECT_DOUBLE_EQ(at(t.gauge, 200), 250);
    // No game played 300 moves' worth of gauge: the chart ends where its sample does.
    EXPECT_DOUBLE_EQ(t.gauge.x.back(), 200);
    // The band holds the mean.
    for (const sim::BandChart* chart : {&t.missions, &t.gauge}) {
        for (std::size_t i = 0; i < chart->x.size(); ++i) {
            EXPECT_LE(chart->low[i], chart->mean[i]);
            EXPECT_GE(chart->high[i], chart->mean[i]);
        }
    }
}

} // namespace
