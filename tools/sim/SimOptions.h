#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class BotKind { Random, Greedy, Lookahead };
// When a placed unit's skill is fired: never; as soon as the gauge affords it;
// or saved until an enemy of the game's highest level so far stands on the board
// (or the gauge is full, where more points would be lost).
enum class SkillPolicy { Never, Asap, Save };
// How the continue offer is answered: give up; pay diamonds while there are
// enough; watch the video when it is offered (the first offer), else give up.
enum class ContinuePolicy { Never, Diamonds, Video };

struct SimOptions {
    bool help = false;
    int games = 100;
    std::uint32_t seed = 1;
    BotKind bot = BotKind::Greedy;
    SkillPolicy skills = SkillPolicy::Asap;
    ContinuePolicy continues = ContinuePolicy::Diamonds;
    int jobs = 1;
    std::string report;
    std::string replayOut;
    // Plays this many games in one process and prints the resident memory every 100.
    int soak = 0;
    // The start: a finished tutorial with these units, or the save in fromSave.
    std::array<int, 7> unitLevels{1, 0, 0, 0, 0, 0, 0};
    std::array<int, 3> slots{0, -1, -1};
    int diamonds = 0;
    std::string fromSave;
    // A game that reaches this many moves ends there.
    int maxMoves = 3000;
    // Checks the bots' forecast of every turn (merge, slide chain, spawn, end) against every field the game saves.
    bool checkForecast = false;
    // Internal: this process plays games [shardBegin, shardEnd) and writes their lines to shardOut.
    int shardBegin = -1;
    int shardEnd = -1;
    std::string shardOut;
};

const char* botName(BotKind bot);
const char* skillPolicyName(SkillPolicy policy);
const char* continuePolicyName(ContinuePolicy policy);

// The arguments after the program name; on a fault, error says which and why.
std::optional<SimOptions> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage(const std::string& program);

} // namespace sim
