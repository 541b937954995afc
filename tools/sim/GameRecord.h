#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// What one game came to; one JSON line of the output.
struct GameRecord {
    long long index = 0; // place in the run: the seed is the run's seed + index
    std::uint32_t seed = 0;
    std::string bot;
    std::string skills;
    std::string continuePolicy;
    long long moves = 0;
    long long frames = 0; // game time, 30 a second
    std::string score = "0";      // decimal: the game's numbers are unbounded
    std::string highScore = "0";
    std::map<int, long long> kills; // by enemy level
    long long skillUses = 0;
    long long gaugePoints = 0; // skill-gauge points gained, after the cap
    long long missions = 0;    // missions completed in the game
    long long diamondsEarned = 0;
    long long diamondsSpent = 0;
    std::string exp = "0"; // experience the result added
    long long continueOffers = 0;
    long long continuesVideo = 0;
    long long continuesDiamonds = 0;
    long long refused = 0; // drags the game bounced: a bot fault when above 0
    // With --check-forecast (not in the line): turns checked, and those the bots' model got wrong.
    long long forecastChecks = 0;
    long long forecastMisses = 0;
    std::string end;       // gave-up, continues-used, move-cap, stalled

    long long continues() const { return continuesVideo + continuesDiamonds; }
    double scoreValue() const;
    double expValue() const;
};

std::string toJson(const GameRecord& record);
std::optional<GameRecord> fromJson(const std::string& line, std::string& error);

// Mean, median and the 10th and 90th percentiles of a sample.
struct Spread {
    double mean = 0;
    double median = 0;
    double p10 = 0;
    double p90 = 0;
};
Spread spreadOf(std::vector<double> values);
// The value below which a fraction q of the sorted sample lies (linear between ranks).
double quantile(const std::vector<double>& sorted, double q);

// The summary of a run, as text for standard error.
std::string summarise(const std::vector<GameRecord>& records, double seconds, int jobs);

} // namespace sim
