#include "Sweep.h"

#include "Tunables.h"

#include <cstdio>
#include <functional>
#include <sstream>

namespace sim {
namespace {

struct Figure {
    const char* name;
    std::function<double(const GameRecord&)> of;
};

const std::vector<Figure>& figures() {
    static const std::vector<Figure> list = {
        {"moves", [](const GameRecord& r) { return static_cast<double>(r.moves); }},
        {"game_time_s", [](const GameRecord& r) { return static_cast<double>(r.frames) / 30.0; }},
        {"score", [](const GameRecord& r) { return r.scoreValue(); }},
        {"exp", [](const GameRecord& r) { return r.expValue(); }},
        {"skill_uses", [](const GameRecord& r) { return static_cast<double>(r.skillUses); }},
        {"missions", [](const GameRecord& r) { return static_cast<double>(r.missions); }},
        {"diamonds_earned", [](const GameRecord& r) { return static_cast<double>(r.diamondsEarned); }},
        {"diamonds_spent", [](const GameRecord& r) { return static_cast<double>(r.diamondsSpent); }},
        {"continues", [](const GameRecord& r) { return static_cast<double>(r.continues()); }},
        {"continue_offers", [](const GameRecord& r) { return static_cast<double>(r.continueOffers); }},
    };
    return list;
}

std::string number(double value) {
    char buffer[64];
    // Plain decimals, which every sheet reads.
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

} // namespace

bool parseSweep(const std::string& text, const rules::Tuning& base, Sweep& sweep, std::string& error) {
    const auto at = text.find('=');
    if (at == std::string::npos || at == 0 || at + 1 >= text.size()) {
        error = "--sweep wants name=a,b,c, not \"" + text + "\"";
        return false;
    }
    sweep.name = text.substr(0, at);
    sweep.values.clear();
    std::stringstream in(text.substr(at + 1));
    for (std::string value; std::getline(in, value, ',');) {
        rules::Tuning trial = base;
        if (!setTunable(trial, sweep.name, value, error)) {
            error = "--sweep: " + error;
            return false;
        }
        sweep.values.push_back(value);
    }
    if (sweep.values.empty()) {
        error = "--sweep wants at least one value";
        return false;
    }
    return true;
}

std::string sweepHeader() {
    std::string header = "name,value,games,capped";
    for (const Figure& f : figures()) {
        header += std::string(",") + f.name + "," + f.name + "_se";
    }
    return header;
}

std::string sweepRow(const std::string& name, const std::string& value,
                     const std::vector<GameRecord>& records) {
    std::vector<const GameRecord*> done;
    long long capped = 0;
    for (const auto& r : records) {
        if (r.capped()) {
            ++capped;
        } else {
            done.push_back(&r);
        }
    }
    std::ostringstream row;
    row << name << "," << value << "," << records.size() << "," << capped;
    for (const Figure& f : figures()) {
        std::vector<double> values;
        values.reserve(done.size());
        double sum = 0;
        for (const GameRecord* r : done) {
            values.push_back(f.of(*r));
            sum += values.back();
        }
        const double mean = values.empty() ? 0 : sum / static_cast<double>(values.size());
        row << "," << number(mean) << "," << number(standardError(values));
    }
    return row.str();
}

} // namespace sim
