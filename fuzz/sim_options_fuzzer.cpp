// The simulator's command line: any bytes, split at NUL into the arguments after the
// program name.
//  - A refused line says why.
//  - What is taken is within the ranges the simulator plays with: whole games, seven
//    unit levels, three slots of owned units apart, a bounded count of jobs.
#include <cstdint>
#include <string>
#include <vector>

#include "SimOptions.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytes(data, size);
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos)
            end = input.size();
        args.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }

    std::string error;
    const auto options = sim::parseOptions(args, error);
    if (!options) {
        FUZZ_CHECK(!error.empty(), "a refused command line without a reason");
        return 0;
    }
    const sim::SimOptions& o = *options;
    FUZZ_CHECK(o.games >= 1 && o.jobs >= 1 && o.jobs <= 256 && o.maxMoves >= 1 && o.units() >= 1,
               "games %d, jobs %d, max moves %d", o.games, o.jobs, o.maxMoves);
    FUZZ_CHECK(!o.careerMode() || (o.career >= 1 && o.careers >= 1), "a career of %d games", o.career);
    FUZZ_CHECK(o.diamonds >= 0 && o.keepExp >= 0 && o.queueTotal >= 0, "a negative count");
    FUZZ_CHECK(o.unitLevels[0] >= 1, "unit 0 not owned");
    for (int level : o.unitLevels)
        FUZZ_CHECK(level >= 0 && level <= 100, "a unit level of %d", level);
    for (std::size_t s = 0; s < o.slots.size(); ++s) {
        const int u = o.slots[s];
        FUZZ_CHECK(u >= -1 && u < 7, "slot %zu holds unit %d", s, u);
        if (u < 0)
            continue;
        FUZZ_CHECK(o.unitLevels[static_cast<std::size_t>(u)] >= 1, "slot %zu holds unit %d, not owned", s, u);
        for (std::size_t t = 0; t < s; ++t)
            FUZZ_CHECK(o.slots[t] != u, "unit %d in two slots", u);
    }
    FUZZ_CHECK(!o.seesSpawns || o.bot == sim::BotKind::Lookahead, "--sees-spawns without the look-ahead");
    // The names the lines carry are the ones the parser knows.
    FUZZ_CHECK(std::string(sim::botName(o.bot)) != "?" && sim::skillPlanName(o.skills).find('?') == std::string::npos &&
                   std::string(sim::continuePolicyName(o.continues)) != "?" &&
                   std::string(sim::levelUpPolicyName(o.levelUp)) != "?" &&
                   std::string(sim::drawPolicyName(o.draws)) != "?",
               "a policy without a name");
    return 0;
}
