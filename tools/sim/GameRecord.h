#pragma once

#include <array>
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
    long long frames = 0;    // game time, 30 a second
    std::string score = "0"; // decimal: the game's numbers are unbounded
    std::string highScore = "0";
    std::map<int, long long> kills; // by enemy level
    long long skillUses = 0;
    long long gaugePoints = 0; // skill-gauge points the merges brought, before the gauge's cap
    long long gaugeKept = 0;   // of those, the points the capped gauge took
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
    std::string end; // gave-up, continues-used, move-cap, stalled

    // In a career (else -1): which one, and the game's place in it.
    long long career = -1;
    long long careerGame = -1;
    // The save at the game's start: unit levels and slots, the missions done, the diamonds.
    std::array<int, 7> unitLevels{};
    std::array<int, 3> slots{-1, -1, -1};
    long long missionsBefore = 0;
    long long diamondsBefore = 0;
    // After the result; and what the player then did before the next game (careers only).
    long long diamondsAfter = 0;
    std::array<int, 7> unitLevelsAfter{}; // after the level-ups and draws
    long long levelUps = 0;
    long long draws = 0;
    std::string expBanked = "0"; // the experience left after the level-ups
    // With --videos (else -1): the unlock videos counted after the game (this break's included),
    // and whether one was watched in this break.
    int videoCount = -1;
    bool videoWatched = false;
    // In a watching game: the header's skill-point videos watched, and the gauge points they
    // brought (past gaugeKept, which counts the merges' points only).
    long long skillVideos = 0;
    long long skillVideoPoints = 0;

    // The timeline: the move at which each mission completed; each skill fired (move, unit);
    // each continue offer (move, gauge, answer: video, diamonds, or none); the gauge points
    // brought by the end of every 100 moves.
    struct Offer {
        long long move = 0;
        long long gauge = 0;
        std::string answer;
        bool operator==(const Offer& o) const {
            return move == o.move && gauge == o.gauge && answer == o.answer;
        }
    };
    std::vector<long long> missionMoves;
    std::vector<std::pair<long long, int>> skillsFired;
    std::vector<Offer> offers;
    std::vector<long long> gaugeBy100;

    long long continues() const { return continuesVideo + continuesDiamonds; }
    // Stopped by --max-moves: no result, so no experience; counted apart from finished games.
    bool capped() const { return end == "move-cap"; }
    bool finished() const { return end == "gave-up" || end == "continues-used"; }
    double scoreValue() const;
    double expValue() const;
    // The unit of the first slot that holds one (0 when none does): the one a career levels.
    int leadUnit() const;
};

std::string toJson(const GameRecord& record);
// The same line as CSV, under csvHeader()'s names; lists are joined with spaces.
std::string csvHeader();
std::string toCsv(const GameRecord& record);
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

// The standard error of a sample's mean (0 below two values).
double standardError(const std::vector<double>& values);

// The summary of a run, as text for standard error. Means read finished games only;
// capped games are counted apart.
std::string summarise(const std::vector<GameRecord>& records, double seconds, int jobs);

} // namespace sim
