/*
 * Turns the command line into a SimOptions, and its policy values back into the words the user
 * types. parseOptions reads one flag at a time into the options and gives up at the first bad one,
 * with the reason in error; checks that involve several flags wait until all are read, so the
 * order of the flags does not matter. A policy word becomes an enum value by its place in a list,
 * so those lists, the enums, the name functions and the help text have to change together.
 */
#include "SimOptions.h"

#include "FlagReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace sim {
namespace {

// Accepts a text only if all of it is one decimal number within [low, high], both ends included;
// otherwise the result is empty and the caller words the error.
std::optional<long long> parseInt(const std::string& text, long long low, long long high) {
    // Twelve characters, sign included, is just enough for the largest limit used here,
    // 999999999999, and far below what overflows a long long.
    if (text.empty() || text.size() > 12) {
        return std::nullopt;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would otherwise fail a
    // good number.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // end must have reached the closing zero, which refuses "12x". A text without digits, such as
    // "-", fails too, because end then stays at its start.
    if (errno == ERANGE || end == nullptr || *end != '\0' || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// "a,b,c" with exactly N whole numbers in [low, high].
template <std::size_t N> bool parseList(const std::string& text, int low, int high, std::array<int, N>& out) {
    // Fills out while it reads, so a failed call may leave it partly changed; parseOptions then
    // throws the whole options away.
    std::stringstream in(text);
    std::string item;
    std::size_t i = 0;
    while (std::getline(in, item, ',')) {
        const auto value = parseInt(item, low, high);
        // Testing i before the store keeps an extra item from being written past the array. An
        // empty item, as in "1,,2", is refused by parseInt.
        if (!value || i >= N) {
            return false;
        }
        out[i++] = static_cast<int>(*value);
    }
    // Too few items fail here: "1,0" does not fill three slots.
    return i == N;
}

// One word fills all three slots and three words go to the slots in order: "asap,never,save" fires
// slot 0 as soon as it can and never fires slot 1. plan is written only on success.
bool parseSkillPlan(const std::string& text, std::array<SkillPolicy, 3>& plan) {
    // The position in this list is cast straight to SkillPolicy, so the words must keep the order
    // of the enum's values.
    static const char* const kNames[] = {"never", "asap", "save", "stuck"};
    std::vector<SkillPolicy> given;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        bool known = false;
        for (int k = 0; k < 4; ++k) {
            if (item == kNames[k]) {
                given.push_back(static_cast<SkillPolicy>(k));
                known = true;
            }
        }
        if (!known) {
            return false;
        }
    }
    if (given.size() == 1) {
        plan.fill(given[0]);
        return true;
    }
    // getline yields no item after a final comma, so "asap,never,save," also counts three and has
    // to be caught by its last character. An empty text has no words and fails the size test
    // first, so back() is not called on it.
    if (given.size() != plan.size() || text.back() == ',') {
        return false;
    }
    std::copy(given.begin(), given.end(), plan.begin());
    return true;
}

} // namespace

// Gives back the word that --bot takes for the same value. With no default label in the switch, a
// compiler can warn when a new kind is left out; the "?" is for a value outside the enum.
const char* botName(BotKind bot) {
    switch (bot) {
    case BotKind::Random:
        return "random";
    case BotKind::Greedy:
        return "greedy";
    case BotKind::Lookahead:
        return "lookahead";
    case BotKind::Mission:
        return "mission";
    }
    return "?";
}

// Marks a look-ahead that sees the coming spawns as "lookahead-sees-spawns", so its results are
// not mistaken for those of the plain one. For the other bots the flag changes nothing in the
// name.
std::string botLabel(const SimOptions& options) {
    std::string name = botName(options.bot);
    if (options.bot == BotKind::Lookahead && options.seesSpawns) {
        name += "-sees-spawns";
    }
    return name;
}

// The same words as in parseSkillPlan's list, so a printed policy can be typed back.
const char* skillPolicyName(SkillPolicy policy) {
    switch (policy) {
    case SkillPolicy::Never:
        return "never";
    case SkillPolicy::Asap:
        return "asap";
    case SkillPolicy::Save:
        return "save";
    case SkillPolicy::Stuck:
        return "stuck";
    }
    return "?";
}

// The reverse of parseSkillPlan: three equal policies shrink to one word, others are joined by
// commas, as in "asap,asap,stuck". Either form is valid after --skills.
std::string skillPlanName(const std::array<SkillPolicy, 3>& plan) {
    if (plan[0] == plan[1] && plan[1] == plan[2]) {
        return skillPolicyName(plan[0]);
    }
    // The first name is made a std::string because two plain character pointers cannot be added.
    return std::string(skillPolicyName(plan[0])) + "," + skillPolicyName(plan[1]) + "," +
           skillPolicyName(plan[2]);
}

// Uses the words of --level-up; a new policy needs its word here, in parseOptions and in the help.
const char* levelUpPolicyName(LevelUpPolicy policy) {
    switch (policy) {
    case LevelUpPolicy::Never:
        return "never";
    case LevelUpPolicy::First:
        return "first";
    case LevelUpPolicy::Lowest:
        return "lowest";
    }
    return "?";
}

// Uses the words of --draws.
const char* drawPolicyName(DrawPolicy policy) {
    switch (policy) {
    case DrawPolicy::Never:
        return "never";
    case DrawPolicy::Asap:
        return "asap";
    case DrawPolicy::Reserve:
        return "reserve";
    }
    return "?";
}

// Uses the words of --continue.
const char* continuePolicyName(ContinuePolicy policy) {
    switch (policy) {
    case ContinuePolicy::Never:
        return "never";
    case ContinuePolicy::Diamonds:
        return "diamonds";
    case ContinuePolicy::Video:
        return "video";
    }
    return "?";
}

// The defaults and policy words in this text are typed by hand and not read from SimOptions, so a
// changed default has to be changed here as well. --queue is left out because the parent process
// of --jobs passes it, not a user.
std::string usage(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "Plays whole games through the real puzzle scene, headless, and reports on them:\n"
           "one JSON line per game on standard output, the summary on standard error.\n"
           "\n"
           "  --help                show this text and exit\n"
           "  --games N             games to play (default 100)\n"
           "  --seed S              game i draws from seed S + i (default 1)\n"
           "  --bot KIND            random | greedy (most score or merge now) |\n"
           "                        lookahead (two moves deep, the coming spawns drawn from the rules'\n"
           "                        odds with a random stream of its own) |\n"
           "                        mission (greedy, with the moves towards the current mission first);\n"
           "                        default greedy\n"
           "  --sees-spawns         the look-ahead sees the game's own coming spawns, which no player can\n"
           "  --skills POLICY[,P1,P2]  when each slot's skill is fired (one word: every slot):\n"
           "                        never | asap (as soon as the gauge affords one) |\n"
           "                        save (only with an enemy of the game's highest level on the board,\n"
           "                        or a full gauge) | stuck (only with three moves or fewer left);\n"
           "                        slots that want to fire take turns; default asap\n"
           "  --continue POLICY     never | diamonds (while they last) | video (the first offer only);\n"
           "                        default diamonds\n"
           "  --units L0,...,L6     unit levels at the start, 0 = not owned (default 1,0,0,0,0,0,0)\n"
           "  --slots U0,U1,U2      units in the three slots, -1 = empty (default 0,-1,-1)\n"
           "  --diamonds N          diamonds at the start (default 0)\n"
           "  --from-save DIR       start every game from the save in DIR instead\n"
           "  --max-moves N         stop a game after N moves; such a game is counted apart (default 3000)\n"
           "  --career N            play N games in a row on one save, between games spending experience\n"
           "                        and diamonds by the policies below; one line per game\n"
           "  --careers K           careers to play with --career (default 1); career c's game g draws\n"
           "                        from seed S + c * N + g\n"
           "  --level-up POLICY     between games: never | first (the first slot's unit up to the last\n"
           "                        level, then the next) | lowest (the placed unit of lowest level);\n"
           "                        default first\n"
           "  --keep-exp N          between games, never spend the experience below N (default 0)\n"
           "  --draws POLICY        between games, draw a unit: never | asap (whenever the diamonds pay) |\n"
           "                        reserve (only with a whole game's continues left over); a drawn unit\n"
           "                        takes the first empty slot; default reserve\n"
           "  --videos N            in every N-th game of a career, watch the header's skill-point video\n"
           "                        (30 gauge points) whenever its 300-s cool-down is over, and after\n"
           "                        it open the unit scene and watch its unlock video when the gauge\n"
           "                        offers one (its own 300-s cool-down; the fifth unlocks unit 1, which\n"
           "                        takes the first empty slot); default 0, never\n"
           "  --keep-saves DIR      write each career game's start and end save into DIR\n"
           "  --tuning FILE         rule numbers from FILE (lines name = value; see --print-tuning)\n"
           "  --set NAME=VALUE      change one rule number (after --tuning; may be repeated)\n"
           "  --print-tuning        print the rule numbers in use as a --tuning file and exit\n"
           "  --sweep NAME=A,B,C    play the same seeds once for each value of a rule number and print\n"
           "                        one CSV row per value, with the standard error of each mean;\n"
           "                        given twice, once for each pair of values (a grid: a row per pair,\n"
           "                        tables of the grid on standard error); --report draws heat maps\n"
           "  --csv                 the per-game lines as CSV with a header line\n"
           "  --check-forecast      check that the bots' model of a turn gives the state the game shows\n"
           "                        (every field the save writes, the board included)\n"
           "  --jobs N              play in N processes that take games (or careers) from one queue;\n"
           "                        the output is the same for any N\n"
           "  --report FILE.png     draw the distributions on one page (a career: by game; a sweep: heat maps)\n"
           "  --replay-out DIR      write the best and the worst game as host recordings,\n"
           "                        each with the save folder it starts from and its final state\n"
           "  --soak N              play N games in one process, printing the resident memory every 100\n";
}

// Returns the options, or nothing with the reason in error. Flags that are absent keep the
// defaults of SimOptions, and where a flag with a single value is repeated, the last one wins.
std::optional<SimOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    SimOptions options;
    host::FlagReader flags(args);
    while (const std::string* flag = flags.next()) {
        const std::string& arg = *flag;
        // Takes the argument after the flag. On null the helpers below just return false, since
        // error was already handed to the reader.
        auto value = [&] { return flags.value(error); };
        // Reads a number into a field of whatever integer type out has. The cast does not check
        // the size, so the limits given must fit that type; they also appear in the message.
        auto number = [&](long long low, long long high, auto& out) {
            const std::string* text = value();
            if (text == nullptr) {
                return false;
            }
            const auto parsed = parseInt(*text, low, high);
            if (!parsed) {
                error = arg + " wants a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not \"" + *text + "\"";
                return false;
            }
            out = static_cast<std::decay_t<decltype(out)>>(*parsed);
            return true;
        };
        // Stores the position of the matching word, which the caller casts to its enum:
        // "lookahead" is third in the list for --bot and gives 2. The words must therefore follow
        // the enum's order.
        auto choice = [&](std::initializer_list<const char*> names, int& out) {
            const std::string* text = value();
            if (text == nullptr) {
                return false;
            }
            int index = 0;
            for (const char* name : names) {
                if (*text == name) {
                    out = index;
                    return true;
                }
                ++index;
            }
            error = arg + " does not know \"" + *text + "\"";
            return false;
        };
        // Takes the argument as it is, with no check of its content; a path is not looked up here.
        auto text = [&](std::string& out) {
            const std::string* v = value();
            if (v == nullptr) {
                return false;
            }
            out = *v;
            return true;
        };

        // Both start afresh for each flag. When choice fails, picked stays 0 and is still cast,
        // but the options are then dropped.
        bool ok = true;
        int picked = 0;
        if (arg == "--help" || arg == "-h") {
            // Reading goes on after this, so a bad flag later on the line still gives an error
            // instead of the help.
            options.help = true;
        } else if (arg == "--games") {
            ok = number(1, 100000000, options.games);
        } else if (arg == "--seed") {
            // The seed spans 32 bits, from 0 to 4294967295.
            ok = number(0, 0xffffffffLL, options.seed);
        } else if (arg == "--bot") {
            ok = choice({"random", "greedy", "lookahead", "mission"}, picked);
            options.bot = static_cast<BotKind>(picked);
        } else if (arg == "--sees-spawns") {
            options.seesSpawns = true;
        } else if (arg == "--skills") {
            const std::string* v = value();
            ok = v != nullptr && parseSkillPlan(*v, options.skills);
            // The message is written only when a value was given but not understood, so that it
            // does not replace the one for a missing value.
            if (!ok && v != nullptr) {
                error = "--skills wants one policy, or three separated by commas (never, asap, save, stuck), "
                        "not \"" +
                        *v + "\"";
            }
        } else if (arg == "--career") {
            ok = number(1, 100000, options.career);
        } else if (arg == "--careers") {
            ok = number(1, 1000000, options.careers);
        } else if (arg == "--level-up") {
            ok = choice({"never", "first", "lowest"}, picked);
            options.levelUp = static_cast<LevelUpPolicy>(picked);
        } else if (arg == "--keep-exp") {
            // This limit has twelve digits, the most parseInt lets through; a longer one would
            // need its length check raised as well.
            ok = number(0, 999999999999LL, options.keepExp);
        } else if (arg == "--draws") {
            ok = choice({"never", "asap", "reserve"}, picked);
            options.draws = static_cast<DrawPolicy>(picked);
        } else if (arg == "--videos") {
            ok = number(0, 100000, options.videos);
        } else if (arg == "--keep-saves") {
            ok = text(options.keepSaves);
        } else if (arg == "--tuning") {
            ok = text(options.tuningFile);
        } else if (arg == "--set") {
            std::string change;
            ok = text(change);
            // Repeated changes are kept as text in the order given. Neither the name nor the value
            // is checked here.
            options.tuningChanges.push_back(change);
        } else if (arg == "--print-tuning") {
            options.printTuning = true;
        } else if (arg == "--sweep") {
            std::string sweep;
            ok = text(sweep);
            options.sweeps.push_back(sweep);
            // Tests ok first, so a third --sweep without a value keeps its own message.
            if (ok && options.sweeps.size() > 2) {
                error = "--sweep is given once (a row per value) or twice (a grid), not three times";
                ok = false;
            }
        } else if (arg == "--csv") {
            options.csv = true;
        } else if (arg == "--continue") {
            ok = choice({"never", "diamonds", "video"}, picked);
            options.continues = static_cast<ContinuePolicy>(picked);
        } else if (arg == "--units" || arg == "--slots") {
            const std::string* v = value();
            // The array passed decides how many numbers are wanted, seven levels or three slots.
            // The upper limit of 6 for slots matters later, where a slot's unit is used as an
            // index into the seven levels.
            ok = v != nullptr && (arg == "--units" ? parseList(*v, 0, 100, options.unitLevels)
                                                   : parseList(*v, -1, 6, options.slots));
            if (!ok && v != nullptr) {
                error = arg == "--units" ? "--units wants seven levels from 0 to 100, such as 1,0,0,0,0,0,0"
                                         : "--slots wants three units from -1 to 6, such as 0,-1,-1";
            }
        } else if (arg == "--diamonds") {
            ok = number(0, 1000000000, options.diamonds);
        } else if (arg == "--from-save") {
            ok = text(options.fromSave);
        } else if (arg == "--max-moves") {
            ok = number(1, 10000000, options.maxMoves);
        } else if (arg == "--check-forecast") {
            options.checkForecast = true;
        } else if (arg == "--jobs") {
            ok = number(1, 256, options.jobs);
        } else if (arg == "--report") {
            ok = text(options.report);
        } else if (arg == "--replay-out") {
            ok = text(options.replayOut);
        } else if (arg == "--soak") {
            ok = number(1, 100000000, options.soak);
        } else if (arg == "--queue") {
            // Internal: COUNTER-FILE TOTAL OUT-FILE, given by the parent of --jobs.
            ok =
                text(options.queueFile) && number(0, 100000000, options.queueTotal) && text(options.queueOut);
        } else {
            error = "unknown option " + arg;
            ok = false;
        }
        // The first bad flag ends the reading, so error describes that one and the rest of the
        // line is not looked at.
        if (!ok) {
            return std::nullopt;
        }
    }
    // Tested after the loop so that --sees-spawns may stand before --bot lookahead. Without --bot
    // the default kind is compared.
    if (options.seesSpawns && options.bot != BotKind::Lookahead) {
        error = "--sees-spawns is for --bot lookahead";
        return std::nullopt;
    }
    if (!options.replayOut.empty() && options.careerMode()) {
        error = "--replay-out plays games from the start save; a career's games start from the one before";
        return std::nullopt;
    }
    // Zero means never, so --videos 0 is accepted without --career.
    if (options.videos > 0 && !options.careerMode()) {
        error = "--videos is for --career: the unlock video is watched between games";
        return std::nullopt;
    }
    if (!options.keepSaves.empty() && !options.careerMode()) {
        error = "--keep-saves is for --career";
        return std::nullopt;
    }
    if (options.unitLevels[0] < 1) {
        // Unit 0 is owned from the start; a stored 0 would load as 1 anyway.
        error = "--units: unit 0 is always owned (level 1 or more)";
        return std::nullopt;
    }
    // Runs after both lists are final, so --slots may come before the --units that makes its units
    // owned.
    for (int s = 0; s < 3; ++s) {
        const int u = options.slots[static_cast<std::size_t>(s)];
        // Negative means an empty slot. It is passed over because it cannot index the levels, and
        // because several slots may be empty at once.
        if (u < 0) {
            continue;
        }
        // With levels 1,0,0,0,0,0,0 the slots 0,-1,3 fail here, as unit 3 has level 0.
        if (options.unitLevels[static_cast<std::size_t>(u)] < 1) {
            error = "--slots: unit " + std::to_string(u) + " is not owned";
            return std::nullopt;
        }
        // Looking at the earlier slots is enough to compare each pair once: with 2,0,2 and both
        // units owned, the last slot finds its unit already in the first.
        for (int t = 0; t < s; ++t) {
            if (options.slots[static_cast<std::size_t>(t)] == u) {
                error = "--slots: unit " + std::to_string(u) + " stands in two slots";
                return std::nullopt;
            }
        }
    }
    return options;
}

} // namespace sim
