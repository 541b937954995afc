/*
 * Gives the rule numbers names that can be listed, printed and set from text. The rows of table()
 * drive all three, so a new number needs only a row there. Changes from a file or a single
 * argument pass through applyTuningChange() to setTunable(), which parses the value, checks its
 * range and writes it only if the result holds together. continue_price_step is no row but a
 * shorthand for three of them, so it's handled apart wherever names are listed, printed or set.
 */
#include "Tunables.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace sim {
namespace {

// One number of the rules: where it lives, and the range a designer may give it.
struct Tunable {
    std::string name;
    // Exactly one of real and whole is filled in a row, and the code tests which to tell a
    // fraction from an integer.
    std::function<double&(rules::Tuning&)> real; // for shares and powers
    std::function<int&(rules::Tuning&)> whole;   // for counts and prices
    // Both limits are allowed values. For whole numbers they must also fit an int, since
    // setTunable() casts after checking against them.
    double low;
    double high;
    std::string says;
};

const std::vector<Tunable>& table() {
    static const std::vector<Tunable> rows = [] {
        std::vector<Tunable> t;
        auto real = [&](const char* name, double rules::Tuning::*field, double low, double high,
                        const char* says) {
            t.push_back(
                {name, [field](rules::Tuning& n) -> double& { return n.*field; }, nullptr, low, high, says});
        };
        // Takes an accessor where real takes a pointer to member, because a single element of an
        // array such as continuePrices can't be named by one.
        auto whole = [&](std::string name, std::function<int&(rules::Tuning&)> get, double low, double high,
                         std::string says) {
            t.push_back({std::move(name), nullptr, std::move(get), low, high, std::move(says)});
        };
        real("deal_weapon_share", &rules::Tuning::dealWeaponShare, 0, 1,
             "share of a new deal's cells that are weapons");
        real("deal_enemy_share", &rules::Tuning::dealEnemyShare, 0, 1,
             "share that are enemies (the rest: skill panels)");
        real("spawn_weapon_share", &rules::Tuning::spawnWeaponShare, 0, 1, "chance that a spawn is a weapon");
        real("spawn_enemy_share", &rules::Tuning::spawnEnemyShare, 0, 1,
             "chance that it is an enemy (the rest: skill panels)");
        // The accessors outlive this loop, so they capture k by value. Names count from 1 while
        // the array counts from 0: continue_price_1 is continuePrices[0].
        for (int k = 0; k < 3; ++k) {
            whole(
                "continue_price_" + std::to_string(k + 1),
                [k](rules::Tuning& n) -> int& { return n.continuePrices[static_cast<std::size_t>(k)]; }, 0,
                1e9,
                k == 0   ? "diamonds for the first continue of a game"
                : k == 1 ? "for the second"
                         : "for the third");
        }
        whole(
            "mission_reward", [](rules::Tuning& n) -> int& { return n.missionReward; }, 0, 1e9,
            "diamonds a completed mission pays");
        // Target names count from 0, unlike the prices. Only the first row carries a description;
        // the empty ones make formatTuning() print no comment line.
        for (int k = 0; k < 17; ++k) {
            whole(
                "mission_target_" + std::to_string(k),
                [k](rules::Tuning& n) -> int& { return n.missionTargets[static_cast<std::size_t>(k)]; }, 0,
                1e9,
                k == 0 ? "the target of the chain's mission 0 (attack, hit points, level, count or moves)"
                       : "");
        }
        whole(
            "skill_cost", [](rules::Tuning& n) -> int& { return n.skillCost; }, 1, 1000,
            "gauge points a skill costs (the gauge holds 1000)");
        real("skill_gauge_base", &rules::Tuning::skillGaugeBase, 1, 100,
             "a skill panel of level lv gives skill_gauge_base^lv gauge points");
        whole(
            "unit_attack_per_level", [](rules::Tuning& n) -> int& { return n.unitAttackPerLevel; }, 0, 1e6,
            "attack a unit adds to every weapon per level past the first");
        whole(
            "unit_attack_at_max", [](rules::Tuning& n) -> int& { return n.unitAttackAtMax; }, 0, 1e8,
            "attack a unit at the last level adds");
        whole(
            "level_up_base", [](rules::Tuning& n) -> int& { return n.levelUpBase; }, 1, 1e9,
            "experience from level lv to lv + 1 is level_up_base * ceil(level_up_growth^(lv - 1))");
        real("level_up_growth", &rules::Tuning::levelUpGrowth, 1, 10, "");
        return t;
    }();
    return rows;
}

// Text of nothing but blanks becomes empty. Dropping \r lets files with Windows line ends read the
// same.
std::string trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return "";
    }
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// The fewest digits that read back as the same number, so a printed file plays as the run that printed it.
std::string shown(double value) {
    char buffer[64];
    // 0.1 already reads back at 10 digits, while 1/3 needs 16. 17 digits are enough for any
    // double, so the loop always ends on a faithful text.
    for (int digits = 10; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

} // namespace

std::vector<std::string> tunableNames() {
    std::vector<std::string> names;
    for (const Tunable& t : table()) {
        names.push_back(t.name);
    }
    names.push_back("continue_price_step");
    return names;
}

std::string formatTuning(const rules::Tuning& numbers) {
    // The accessors return references that can be written through, so they need a copy that isn't
    // const.
    rules::Tuning copy = numbers;
    std::ostringstream out;
    out << "# velquor-sim rule numbers (--tuning FILE); the values below are the game's own.\n";
    for (const Tunable& t : table()) {
        if (!t.says.empty()) {
            out << "# " << t.says << "\n";
        }
        out << t.name << " = " << (t.real ? shown(t.real(copy)) : std::to_string(t.whole(copy))) << "\n";
    }
    // Written as a comment, so reading the file back doesn't set the three prices a second time.
    out << "# continue_price_step = S sets the three continue prices to S, 2S and 3S\n";
    return out.str();
}

bool setTunable(rules::Tuning& numbers, const std::string& name, const std::string& value,
                std::string& error) {
    const std::string text = trim(value);
    char* end = nullptr;
    // strtod sets errno on a range error but doesn't clear it on success, so a value left from an
    // earlier call would look like a fault here.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // The whole value is the number: nothing after it, not even a NUL byte that would end it early.
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) {
        error = name + ": \"" + text + "\" is not a number";
        return false;
    }
    if (name == "continue_price_step") {
        // The limit keeps the third price, three times the step, at 900000000 or less, inside the
        // rows' own limit of 1000000000. A step of 100 gives 100, 200 and 300.
        if (v < 0 || v > 3e8 || v != std::floor(v)) {
            error = "continue_price_step wants a whole number from 0 to 300000000, not " + text;
            return false;
        }
        for (std::size_t k = 0; k < numbers.continuePrices.size(); ++k) {
            numbers.continuePrices[k] = static_cast<int>(v) * static_cast<int>(k + 1);
        }
        return true;
    }
    for (const Tunable& t : table()) {
        if (t.name != name) {
            continue;
        }
        if (v < t.low || v > t.high || (t.whole && v != std::floor(v))) {
            error = name + " wants " + (t.whole ? "a whole number" : "a number") + " from " + shown(t.low) +
                    " to " + shown(t.high) + ", not " + text;
            return false;
        }
        // Tried on a copy: a refused change leaves the numbers as they were.
        rules::Tuning changed = numbers;
        if (t.real) {
            t.real(changed) = v;
        } else {
            t.whole(changed) = static_cast<int>(v);
        }
        // The sum is checked after every single change, so order matters. To go from weapon 0.6
        // and enemy 0.3 to 0.3 and 0.6, lower the weapon share first; raising the enemy share
        // first would make 1.2 and be refused. This holds for the lines of a file too.
        if (changed.dealWeaponShare + changed.dealEnemyShare > 1 ||
            changed.spawnWeaponShare + changed.spawnEnemyShare > 1) {
            error = name + " = " + text + ": the weapon and enemy shares would pass 1";
            return false;
        }
        numbers = changed;
        return true;
    }
    error = "no rule number is called \"" + name + "\" (see --print-tuning)";
    return false;
}

bool applyTuningChange(rules::Tuning& numbers, const std::string& change, std::string& error) {
    // Splits at the first equals sign, so a second one ends up in the value and is refused as not
    // a number. The value is trimmed later, in setTunable().
    const auto at = change.find('=');
    if (at == std::string::npos) {
        error = "\"" + change + "\" is not name=value";
        return false;
    }
    return setTunable(numbers, trim(change.substr(0, at)), change.substr(at + 1), error);
}

bool readTuningFile(const std::string& path, rules::Tuning& numbers, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // The whole file or nothing: a fault on one line keeps the numbers from before it.
    rules::Tuning read = numbers;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines are counted as well, so the number in an error matches the line
        // in an editor.
        ++lineNo;
        // Cuts off a comment, also one after a value. Without a # find gives npos and substr keeps
        // the whole line.
        const std::string text = trim(line.substr(0, line.find('#')));
        if (text.empty()) {
            continue;
        }
        // Changes build up in read, so a name given twice takes its last value.
        if (!applyTuningChange(read, text, error)) {
            error = path + ":" + std::to_string(lineNo) + ": " + error;
            return false;
        }
    }
    numbers = read;
    return true;
}

} // namespace sim
