#include "GameRecord.h"

#include "state/BigInt.h"
#include "state/DataManager.h"

#include <picojson.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

namespace sim {
namespace {

std::string quoted(const std::string& text) {
    // Our own words only (bot names, end reasons): nothing to escape but quotes and backslashes.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

bool isDecimal(const std::string& text) {
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

std::string fixed(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    return buffer;
}

} // namespace

double GameRecord::scoreValue() const {
    return std::strtod(score.c_str(), nullptr);
}

double GameRecord::expValue() const {
    return std::strtod(exp.c_str(), nullptr);
}

std::string toJson(const GameRecord& r) {
    std::ostringstream out;
    out << "{\"seed\":" << r.seed << ",\"bot\":" << quoted(r.bot) << ",\"skills\":" << quoted(r.skills)
        << ",\"continue\":" << quoted(r.continuePolicy) << ",\"moves\":" << r.moves << ",\"frames\":" << r.frames
        << ",\"score\":" << r.score << ",\"high_score\":" << r.highScore << ",\"kills\":{";
    bool first = true;
    for (const auto& [lv, count] : r.kills) {
        out << (first ? "" : ",") << "\"" << lv << "\":" << count;
        first = false;
    }
    out << "},\"skill_uses\":" << r.skillUses << ",\"gauge_points\":" << r.gaugePoints
        << ",\"missions\":" << r.missions << ",\"diamonds_earned\":" << r.diamondsEarned
        << ",\"diamonds_spent\":" << r.diamondsSpent << ",\"exp\":" << r.exp
        << ",\"continue_offers\":" << r.continueOffers << ",\"continues\":" << r.continues()
        << ",\"continues_video\":" << r.continuesVideo << ",\"continues_diamonds\":" << r.continuesDiamonds
        << ",\"refused\":" << r.refused << ",\"end\":" << quoted(r.end) << ",\"index\":" << r.index << "}";
    return out.str();
}

std::optional<GameRecord> fromJson(const std::string& line, std::string& error) {
    picojson::value root;
    error = picojson::parse(root, line);
    if (!error.empty()) {
        return std::nullopt;
    }
    if (!root.is<picojson::object>()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    const auto& o = root.get<picojson::object>();
    auto field = [&](const char* key) -> const picojson::value* {
        auto it = o.find(key);
        if (it == o.end()) {
            error = std::string("no field ") + key;
            return nullptr;
        }
        return &it->second;
    };
    GameRecord r;
    bool ok = true;
    auto whole = [&](const char* key, long long& out) {
        const picojson::value* v = field(key);
        if (v == nullptr || !v->is<double>()) {
            ok = false;
            return;
        }
        out = static_cast<long long>(v->get<double>());
    };
    auto word = [&](const char* key, std::string& out) {
        const picojson::value* v = field(key);
        if (v == nullptr || !v->is<std::string>()) {
            ok = false;
            return;
        }
        out = v->get<std::string>();
    };
    // Scores may pass 2^53: read them back from the line's own digits.
    auto big = [&](const char* key, std::string& out) {
        const std::string tag = std::string("\"") + key + "\":";
        const auto at = line.find(tag);
        if (at == std::string::npos) {
            error = std::string("no field ") + key;
            ok = false;
            return;
        }
        const auto begin = at + tag.size();
        const auto end = line.find_first_of(",}", begin);
        out = line.substr(begin, end - begin);
        if (!isDecimal(out)) {
            error = std::string(key) + " is not a whole number";
            ok = false;
        }
    };
    long long seed = 0;
    whole("seed", seed);
    r.seed = static_cast<std::uint32_t>(seed);
    whole("index", r.index);
    word("bot", r.bot);
    word("skills", r.skills);
    word("continue", r.continuePolicy);
    whole("moves", r.moves);
    whole("frames", r.frames);
    big("score", r.score);
    big("high_score", r.highScore);
    big("exp", r.exp);
    whole("skill_uses", r.skillUses);
    whole("gauge_points", r.gaugePoints);
    whole("missions", r.missions);
    whole("diamonds_earned", r.diamondsEarned);
    whole("diamonds_spent", r.diamondsSpent);
    whole("continue_offers", r.continueOffers);
    whole("continues_video", r.continuesVideo);
    whole("continues_diamonds", r.continuesDiamonds);
    whole("refused", r.refused);
    word("end", r.end);
    if (const picojson::value* kills = ok ? field("kills") : nullptr; kills != nullptr) {
        if (!kills->is<picojson::object>()) {
            error = "kills is not an object";
            return std::nullopt;
        }
        for (const auto& [lv, count] : kills->get<picojson::object>()) {
            if (!isDecimal(lv) || !count.is<double>()) {
                error = "kills holds " + lv;
                return std::nullopt;
            }
            r.kills[std::stoi(lv)] = static_cast<long long>(count.get<double>());
        }
    } else {
        ok = false;
    }
    if (!ok) {
        return std::nullopt;
    }
    return r;
}

double quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) {
        return 0;
    }
    const double rank = q * static_cast<double>(sorted.size() - 1);
    const auto low = static_cast<std::size_t>(std::floor(rank));
    const auto high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (sorted[high] - sorted[low]) * (rank - static_cast<double>(low));
}

Spread spreadOf(std::vector<double> values) {
    Spread s;
    if (values.empty()) {
        return s;
    }
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values) {
        sum += v;
    }
    s.mean = sum / static_cast<double>(values.size());
    s.median = quantile(values, 0.5);
    s.p10 = quantile(values, 0.1);
    s.p90 = quantile(values, 0.9);
    return s;
}

std::string summarise(const std::vector<GameRecord>& records, double seconds, int jobs) {
    std::ostringstream out;
    if (records.empty()) {
        out << "no games\n";
        return out.str();
    }
    const auto n = static_cast<double>(records.size());
    const GameRecord& any = records.front();
    out << records.size() << " games, bot " << any.bot << ", skills " << any.skills << ", continue "
        << any.continuePolicy << ", seeds " << any.seed << ".." << records.back().seed << "\n";

    auto column = [&](const std::function<double(const GameRecord&)>& get) {
        std::vector<double> values;
        values.reserve(records.size());
        for (const auto& r : records) {
            values.push_back(get(r));
        }
        return values;
    };
    auto row = [&](const char* name, const std::vector<double>& values, int digits) {
        const Spread s = spreadOf(values);
        char line[160];
        std::snprintf(line, sizeof line, "  %-26s %12s %12s %12s %12s\n", name, fixed(s.mean, digits).c_str(),
                      fixed(s.median, digits).c_str(), fixed(s.p10, digits).c_str(),
                      fixed(s.p90, digits).c_str());
        out << line;
    };
    char head[160];
    std::snprintf(head, sizeof head, "  %-26s %12s %12s %12s %12s\n", "per game", "mean", "median", "p10", "p90");
    out << head;
    row("moves", column([](const GameRecord& r) { return static_cast<double>(r.moves); }), 1);
    row("game time (s)", column([](const GameRecord& r) { return static_cast<double>(r.frames) / 30.0; }), 1);
    row("score", column([](const GameRecord& r) { return r.scoreValue(); }), 1);
    row("skill uses", column([](const GameRecord& r) { return static_cast<double>(r.skillUses); }), 2);
    row("gauge points", column([](const GameRecord& r) { return static_cast<double>(r.gaugePoints); }), 1);
    row("gauge points / 100 moves", column([](const GameRecord& r) {
            return r.moves > 0 ? 100.0 * static_cast<double>(r.gaugePoints) / static_cast<double>(r.moves) : 0.0;
        }),
        1);
    row("missions completed", column([](const GameRecord& r) { return static_cast<double>(r.missions); }), 2);
    row("diamonds earned", column([](const GameRecord& r) { return static_cast<double>(r.diamondsEarned); }), 2);
    row("diamonds spent", column([](const GameRecord& r) { return static_cast<double>(r.diamondsSpent); }), 2);
    row("experience", column([](const GameRecord& r) { return r.expValue(); }), 1);
    row("continue offers", column([](const GameRecord& r) { return static_cast<double>(r.continueOffers); }), 2);
    row("continues taken", column([](const GameRecord& r) { return static_cast<double>(r.continues()); }), 2);

    double offered = 0, offers = 0, taken = 0, refused = 0, moves = 0, exp = 0, diamonds = 0, frames = 0;
    std::map<std::string, int> ends;
    for (const auto& r : records) {
        offered += r.continueOffers > 0 ? 1 : 0;
        offers += static_cast<double>(r.continueOffers);
        taken += static_cast<double>(r.continues());
        refused += static_cast<double>(r.refused);
        moves += static_cast<double>(r.moves);
        exp += r.expValue();
        diamonds += static_cast<double>(r.diamondsEarned);
        frames += static_cast<double>(r.frames);
        ++ends[r.end];
    }
    out << "  continue offer reached in " << fixed(100.0 * offered / n, 1) << " % of games; "
        << fixed(offers > 0 ? 100.0 * taken / offers : 0.0, 1) << " % of offers taken\n";
    out << "  ends:";
    for (const auto& [why, count] : ends) {
        out << " " << why << " " << count;
    }
    out << "\n";
    out << "  diamonds earned per 100 moves " << fixed(moves > 0 ? 100.0 * diamonds / moves : 0.0, 2)
        << ", per hour of game time " << fixed(frames > 0 ? diamonds / (frames / 30.0) * 3600.0 : 0.0, 1) << "\n";

    // Levelling: how many games' experience a unit needs from level 1, at the mean per game.
    const double perGame = exp / n;
    if (perGame > 0) {
        auto rules = DataManager::createWithoutStore();
        out << "  games of experience to level a unit from 1 to:";
        double need = 0;
        for (int lv = 1; lv < DataManager::UNIT_MAX_LV; ++lv) {
            need += static_cast<double>(rules->getLvUpCost(lv));
            if (lv + 1 == 10 || lv + 1 == 25 || lv + 1 == 50 || lv + 1 == 100) {
                out << " " << (lv + 1) << ": " << fixed(need / perGame, 1);
            }
        }
        out << "\n";
    }
    long long checks = 0, misses = 0;
    for (const auto& r : records) {
        checks += r.forecastChecks;
        misses += r.forecastMisses;
    }
    if (checks > 0) {
        out << "  the bots' model of a turn: " << checks << " checked, " << misses << " wrong\n";
    }
    if (refused > 0) {
        out << "  the game refused " << static_cast<long long>(refused) << " drags of the bot\n";
    }
    out << "  wall " << fixed(seconds, 2) << " s on " << jobs << " job" << (jobs == 1 ? "" : "s") << ": "
        << fixed(n / seconds, 2) << " games/s, " << fixed(moves / seconds, 0) << " moves/s\n";
    return out.str();
}

} // namespace sim
