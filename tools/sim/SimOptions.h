#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// Mission: the greedy choice, with the moves that work towards the current mission put first.
enum class BotKind { Random, Greedy, Lookahead, Mission };
// When a slot's skill is fired: never; as soon as the gauge affords it; saved until
// an enemy of the game's highest level so far stands on the board (or the gauge is
// full, where more points would be lost); or only once three moves or fewer are left.
enum class SkillPolicy { Never, Asap, Save, Stuck };
// How the continue offer is answered: give up; pay diamonds while there are
// enough; watch the video when it is offered (the first offer), else give up.
enum class ContinuePolicy { Never, Diamonds, Video };
// Between the games of a career, where the experience goes: nowhere; to the unit of the
// first slot until it is at the last level, then the next slot's; or always to the placed
// unit of the lowest level.
enum class LevelUpPolicy { Never, First, Lowest };
// Between the games of a career, when a unit is drawn: never; whenever the diamonds
// pay for it; or only with the price of a whole game's continues left over.
enum class DrawPolicy { Never, Asap, Reserve };

struct SimOptions {
    bool help = false;
    int games = 100;
    std::uint32_t seed = 1;
    BotKind bot = BotKind::Greedy;
    // The look-ahead draws the coming spawns from a stream of its own unless this is set.
    bool seesSpawns = false;
    std::array<SkillPolicy, 3> skills{SkillPolicy::Asap, SkillPolicy::Asap, SkillPolicy::Asap};
    ContinuePolicy continues = ContinuePolicy::Diamonds;
    // Games in a row on one save (0: every game starts from the start save), and careers.
    int career = 0;
    int careers = 1;
    LevelUpPolicy levelUp = LevelUpPolicy::First;
    long long keepExp = 0;
    DrawPolicy draws = DrawPolicy::Reserve;
    // In every N-th game of a career the player watches the header's skill-point video, and
    // after it the unit scene's unlock video, whenever their cool-downs allow (0: never).
    int videos = 0;
    // Each career game's start and end saves go here (game-C-G-start, game-C-G-end).
    std::string keepSaves;
    // Rule numbers: a file of name = value lines, then single changes, in order.
    std::string tuningFile;
    std::vector<std::string> tuningChanges;
    bool printTuning = false;
    // name=a,b,c: the same seeds once for each value, a CSV row each; a second one makes a grid
    // (every pair of values once).
    std::vector<std::string> sweeps;
    // The per-game lines as CSV with a header instead of JSON.
    bool csv = false;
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
    // Internal: this process takes the next unit of work (a game, or a career) from the counter
    // file queueFile until queueTotal are handed out, and writes its lines to queueOut.
    std::string queueFile;
    long long queueTotal = 0;
    std::string queueOut;

    bool careerMode() const { return career > 0; }
    // Units of work: games, or whole careers.
    long long units() const { return careerMode() ? careers : games; }
};

const char* botName(BotKind bot);
const char* skillPolicyName(SkillPolicy policy);
const char* continuePolicyName(ContinuePolicy policy);
const char* levelUpPolicyName(LevelUpPolicy policy);
const char* drawPolicyName(DrawPolicy policy);
// "asap" when every slot has the same policy, else "asap,never,save".
std::string skillPlanName(const std::array<SkillPolicy, 3>& plan);
// The bot as the lines name it: a look-ahead that sees the game's spawns says so.
std::string botLabel(const SimOptions& options);

// The arguments after the program name; on a fault, error says which and why.
std::optional<SimOptions> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage(const std::string& program);

} // namespace sim
