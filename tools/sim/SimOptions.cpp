#include "SimOptions.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace sim {
namespace {

std::optional<long long> parseInt(const std::string& text, long long low, long long high) {
    if (text.empty() || text.size() > 12) {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || end == nullptr || *end != '\0' || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// "a,b,c" with exactly N whole numbers in [low, high].
template <std::size_t N>
bool parseList(const std::string& text, int low, int high, std::array<int, N>& out) {
    std::stringstream in(text);
    std::string item;
    std::size_t i = 0;
    while (std::getline(in, item, ',')) {
        const auto value = parseInt(item, low, high);
        if (!value || i >= N) {
            return false;
        }
        out[i++] = static_cast<int>(*value);
    }
    return i == N;
}

} // namespace

const char* botName(BotKind bot) {
    switch (bot) {
    case BotKind::Random:
        return "random";
    case BotKind::Greedy:
        return "greedy";
    case BotKind::Lookahead:
        return "lookahead";
    }
    return "?";
}

const char* skillPolicyName(SkillPolicy policy) {
    switch (policy) {
    case SkillPolicy::Never:
        return "never";
    case SkillPolicy::Asap:
        return "asap";
    case SkillPolicy::Save:
        return "save";
    }
    return "?";
}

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
           "                        lookahead (two moves, the coming spawns included); default greedy\n"
           "  --skills POLICY       never | asap (as soon as the gauge affords one) |\n"
           "                        save (only with an enemy of the game's highest level on the board,\n"
           "                        or a full gauge); default asap\n"
           "  --continue POLICY     never | diamonds (while they last) | video (the first offer only);\n"
           "                        default diamonds\n"
           "  --units L0,...,L6     unit levels at the start, 0 = not owned (default 1,0,0,0,0,0,0)\n"
           "  --slots U0,U1,U2      units in the three slots, -1 = empty (default 0,-1,-1)\n"
           "  --diamonds N          diamonds at the start (default 0)\n"
           "  --from-save DIR       start every game from the save in DIR instead\n"
           "  --max-moves N         end a game after N moves (default 3000)\n"
           "  --check-forecast      check that the bots' model of a turn gives the state the game shows\n"
           "                        (every field the save writes, the board included)\n"
           "  --jobs N              play in N processes; the output is the same for any N\n"
           "  --report FILE.png     draw the distributions on one page\n"
           "  --replay-out DIR      write the best and the worst game as host recordings,\n"
           "                        each with the save folder it starts from and its final state\n"
           "  --soak N              play N games in one process, printing the resident memory every 100\n";
}

std::optional<SimOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    SimOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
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
        auto text = [&](std::string& out) {
            const std::string* v = value();
            if (v == nullptr) {
                return false;
            }
            out = *v;
            return true;
        };

        bool ok = true;
        int picked = 0;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--games") {
            ok = number(1, 100000000, options.games);
        } else if (arg == "--seed") {
            ok = number(0, 0xffffffffLL, options.seed);
        } else if (arg == "--bot") {
            ok = choice({"random", "greedy", "lookahead"}, picked);
            options.bot = static_cast<BotKind>(picked);
        } else if (arg == "--skills") {
            ok = choice({"never", "asap", "save"}, picked);
            options.skills = static_cast<SkillPolicy>(picked);
        } else if (arg == "--continue") {
            ok = choice({"never", "diamonds", "video"}, picked);
            options.continues = static_cast<ContinuePolicy>(picked);
        } else if (arg == "--units" || arg == "--slots") {
            const std::string* v = value();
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
        } else if (arg == "--shard") {
            // Internal: BEGIN END FILE, given by the parent of --jobs.
            ok = number(0, 100000000, options.shardBegin) && number(0, 100000000, options.shardEnd) &&
                 text(options.shardOut);
        } else {
            error = "unknown option " + arg;
            ok = false;
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    if (options.unitLevels[0] < 1) {
        // Unit 0 is owned from the start; a stored 0 would load as 1 anyway.
        error = "--units: unit 0 is always owned (level 1 or more)";
        return std::nullopt;
    }
    for (int s = 0; s < 3; ++s) {
        const int u = options.slots[static_cast<std::size_t>(s)];
        if (u < 0) {
            continue;
        }
        if (options.unitLevels[static_cast<std::size_t>(u)] < 1) {
            error = "--slots: unit " + std::to_string(u) + " is not owned";
            return std::nullopt;
        }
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
