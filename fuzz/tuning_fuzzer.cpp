// The simulator's rule numbers: any text as a --tuning file, then its lines as --set
// changes and its last line as a --sweep.
//  - A refused file says where and why, and leaves the numbers as they were.
//  - What reads is within every range, and --print-tuning's text of it reads back
//    to the same numbers.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Sweep.h"
#include "Tunables.h"
#include "support/FuzzSupport.h"

namespace {

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameNumbers(const rules::Tuning& a, const rules::Tuning& b) {
    return sameBits(a.dealWeaponShare, b.dealWeaponShare) && sameBits(a.dealEnemyShare, b.dealEnemyShare) &&
           sameBits(a.spawnWeaponShare, b.spawnWeaponShare) && sameBits(a.spawnEnemyShare, b.spawnEnemyShare) &&
           a.continuePrices == b.continuePrices && a.missionReward == b.missionReward &&
           a.missionTargets == b.missionTargets && a.skillCost == b.skillCost &&
           sameBits(a.skillGaugeBase, b.skillGaugeBase) && a.unitAttackPerLevel == b.unitAttackPerLevel &&
           a.unitAttackAtMax == b.unitAttackAtMax && a.levelUpBase == b.levelUpBase &&
           sameBits(a.levelUpGrowth, b.levelUpGrowth);
}

bool within(double v, double low, double high) {
    return std::isfinite(v) && v >= low && v <= high;
}

void checkRanges(const rules::Tuning& n) {
    FUZZ_CHECK(within(n.dealWeaponShare, 0, 1) && within(n.dealEnemyShare, 0, 1) &&
                   n.dealWeaponShare + n.dealEnemyShare <= 1,
               "deal shares %g and %g", n.dealWeaponShare, n.dealEnemyShare);
    FUZZ_CHECK(within(n.spawnWeaponShare, 0, 1) && within(n.spawnEnemyShare, 0, 1) &&
                   n.spawnWeaponShare + n.spawnEnemyShare <= 1,
               "spawn shares %g and %g", n.spawnWeaponShare, n.spawnEnemyShare);
    for (int price : n.continuePrices)
        FUZZ_CHECK(price >= 0, "a continue price of %d", price);
    for (int target : n.missionTargets)
        FUZZ_CHECK(target >= 0, "a mission target of %d", target);
    FUZZ_CHECK(n.missionReward >= 0 && n.skillCost >= 1 && n.skillCost <= 1000 && n.levelUpBase >= 1 &&
                   n.unitAttackPerLevel >= 0 && n.unitAttackAtMax >= 0,
               "a whole number out of its range");
    FUZZ_CHECK(within(n.skillGaugeBase, 1, 100) && within(n.levelUpGrowth, 1, 10), "a power out of its range");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::bytes(data, size));
    const std::string path = fuzz::writeScratch("tuning.txt", text);

    rules::Tuning numbers;
    std::string error;
    if (!sim::readTuningFile(path, numbers, error)) {
        FUZZ_CHECK(error.rfind(path + ":", 0) == 0, "a refusal that does not say where: %s", error.c_str());
        FUZZ_CHECK(sameNumbers(numbers, rules::Tuning{}), "a refused file changed the numbers: %s",
                   error.c_str());
    } else {
        checkRanges(numbers);
        // A NUL byte is no part of a number nor of a name: a file with one outside its comments is refused.
        std::size_t at = 0;
        while ((at = text.find('\0', at)) != std::string::npos) {
            const std::size_t lineStart = text.rfind('\n', at);
            const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
            FUZZ_CHECK(text.substr(from, at - from).find('#') != std::string::npos,
                       "a NUL byte read as the end of a value");
            ++at;
        }
        const std::string printed = sim::formatTuning(numbers);
        rules::Tuning again;
        const std::string back = fuzz::writeScratch("printed.txt", printed);
        FUZZ_CHECK(sim::readTuningFile(back, again, error), "the printed numbers do not read: %s\n%s",
                   error.c_str(), printed.c_str());
        FUZZ_CHECK(sameNumbers(numbers, again), "the printed numbers read as others:\n%s", printed.c_str());
    }

    // The same lines as --set changes, one after another, on the numbers read.
    std::size_t start = 0;
    std::string last;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        last = text.substr(start, end - start);
        start = end + 1;
        const rules::Tuning before = numbers;
        if (sim::applyTuningChange(numbers, last, error))
            checkRanges(numbers);
        else
            FUZZ_CHECK(!error.empty() && sameNumbers(numbers, before), "a refused --set changed the numbers");
    }

    // The last line as a sweep: every value it takes is one --set takes.
    sim::Sweep sweep;
    if (sim::parseSweep(last, numbers, sweep, error)) {
        FUZZ_CHECK(!sweep.values.empty(), "a sweep without values");
        for (const std::string& value : sweep.values) {
            rules::Tuning trial = numbers;
            FUZZ_CHECK(sim::setTunable(trial, sweep.name, value, error), "a sweep value --set refuses: %s",
                       error.c_str());
            checkRanges(trial);
        }
    } else {
        FUZZ_CHECK(!error.empty(), "a sweep refused without a reason");
    }
    return 0;
}
