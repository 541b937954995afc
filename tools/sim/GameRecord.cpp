/*
 * Writes game records as JSON lines and CSV rows, reads the JSON lines back, and boils a batch of
 * records down to a text summary. The JSON writer and reader mirror each other by hand, so a key
 * or an optional group changed in one must change in the other. Sentinels decide which groups
 * appear: a negative career or video count, or zero forecast checks, leaves its group out. Scores
 * and experience travel as decimal text and become doubles only for statistics. The summary pulls
 * one column at a time from the games that were not capped, and each column is sorted before its
 * quantiles are read.
 */
#include "GameRecord.h"

#include "state/BigInt.h"
#include "state/DataManager.h"

#include <picojson.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iomanip>
#include <sstream>

namespace sim {
namespace {

// A quote or backslash gets a backslash in front, so a"b comes out as "a\"b" with the outer quotes
// included.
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

// Accepts an optional minus followed by at least one digit. The size test rejects both an empty
// text and a lone "-"; "-12" passes, while "1.5", "1e3" and "+3" fail on their first character
// that is no digit.
bool isDecimal(const std::string& text) {
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

// Works on arrays and vectors alike through size() and indexing. Elements are streamed raw,
// without escaping, so it suits numbers only; an empty list gives [].
template <typename List> std::string list(const List& values) {
    std::ostringstream out;
    out << "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i ? "," : "") << values[i];
    }
    out << "]";
    return out.str();
}

// The digits argument fills the * in the format: fixed(2.57, 1) gives 2.6. snprintf stops at the
// buffer's size, so a longer result is cut to 63 characters.
std::string fixed(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    return buffer;
}

} // namespace

// A double holds whole numbers exactly only up to 2^53, so a larger score is rounded here. That is
// good enough for means and percentiles; the exact digits stay in the text.
double GameRecord::scoreValue() const {
    return std::strtod(score.c_str(), nullptr);
}

double GameRecord::expValue() const {
    return std::strtod(exp.c_str(), nullptr);
}

// Slots are tried in order and a negative entry counts as empty: {-1, 3, 5} gives 3. Unit 0 is a
// valid entry too, so a result of 0 alone does not tell whether a slot was filled.
int GameRecord::leadUnit() const {
    for (int u : slots) {
        if (u >= 0) {
            return u;
        }
    }
    return 0;
}

// Score, high score, experience and banked experience are written without quotes straight from
// their text, which makes them JSON numbers of any length. They must therefore hold plain decimal
// digits, and no space may follow the colon: fromJson finds these digits by searching the raw
// line.
std::string toJson(const GameRecord& r) {
    std::ostringstream out;
    out << "{\"seed\":" << r.seed << ",\"bot\":" << quoted(r.bot) << ",\"skills\":" << quoted(r.skills)
        << ",\"continue\":" << quoted(r.continuePolicy) << ",\"moves\":" << r.moves
        << ",\"frames\":" << r.frames << ",\"score\":" << r.score << ",\"high_score\":" << r.highScore
        << ",\"kills\":{";
    // A map has no index to test, so a flag tells when a comma is due. Levels are quoted because
    // JSON keys must be strings: level 1 killed 5 times and level 3 twice gives "1":5,"3":2.
    bool first = true;
    for (const auto& [lv, count] : r.kills) {
        out << (first ? "" : ",") << "\"" << lv << "\":" << count;
        first = false;
    }
    out << "},\"skill_uses\":" << r.skillUses << ",\"gauge_points\":" << r.gaugePoints
        << ",\"gauge_kept\":" << r.gaugeKept << ",\"missions\":" << r.missions
        << ",\"diamonds_earned\":" << r.diamondsEarned << ",\"diamonds_spent\":" << r.diamondsSpent
        << ",\"exp\":" << r.exp << ",\"continue_offers\":" << r.continueOffers
        << ",\"continues\":" << r.continues() << ",\"continues_video\":" << r.continuesVideo
        << ",\"continues_diamonds\":" << r.continuesDiamonds << ",\"refused\":" << r.refused
        << ",\"end\":" << quoted(r.end);
    // The presence of the "career" key is what tells fromJson to expect this whole group, so a
    // field added here becomes required there once it is read.
    if (r.career >= 0) {
        out << ",\"career\":" << r.career << ",\"game\":" << r.careerGame
            << ",\"units\":" << list(r.unitLevels) << ",\"slots\":" << list(r.slots)
            << ",\"units_after\":" << list(r.unitLevelsAfter) << ",\"missions_before\":" << r.missionsBefore
            << ",\"diamonds_before\":" << r.diamondsBefore << ",\"diamonds_after\":" << r.diamondsAfter
            << ",\"level_ups\":" << r.levelUps << ",\"draws\":" << r.draws
            << ",\"exp_banked\":" << r.expBanked;
        // The video fields nest inside the career group; a lone game's line never carries them,
        // whatever its video count.
        if (r.videoCount >= 0) {
            out << ",\"unit_video\":" << (r.videoWatched ? 1 : 0) << ",\"video_count\":" << r.videoCount
                << ",\"skill_videos\":" << r.skillVideos << ",\"skill_video_points\":" << r.skillVideoPoints;
        }
    }
    // Each skill is a [move, unit] pair, so unit 2 fired at move 12 and unit 0 at move 40 give
    // [[12,2],[40,0]].
    out << ",\"mission_moves\":" << list(r.missionMoves) << ",\"skills_fired\":[";
    for (std::size_t i = 0; i < r.skillsFired.size(); ++i) {
        out << (i ? "," : "") << "[" << r.skillsFired[i].first << "," << r.skillsFired[i].second << "]";
    }
    out << "],\"offers\":[";
    for (std::size_t i = 0; i < r.offers.size(); ++i) {
        out << (i ? "," : "") << "[" << r.offers[i].move << "," << r.offers[i].gauge << ","
            << quoted(r.offers[i].answer) << "]";
    }
    out << "],\"gauge_by_100\":" << list(r.gaugeBy100);
    // Written only when at least one turn was checked; a reader takes absence as zero checks and
    // zero misses.
    if (r.forecastChecks > 0) {
        out << ",\"forecast_checks\":" << r.forecastChecks << ",\"forecast_misses\":" << r.forecastMisses;
    }
    // The index is always written and closes the object. Each optional group before it starts with
    // its own comma, so none needs to know what follows.
    out << ",\"index\":" << r.index << "}";
    return out.str();
}

// The order of names must match the order in which toCsv streams its values; nothing checks it.
// Adjacent literals join, so "gauge_" and "points," make one column. Kills, kept gauge points,
// refused drags, forecast counts, skill videos and the gauge timeline are in the JSON line only.
std::string csvHeader() {
    return "index,seed,career,game,bot,skills,continue,end,moves,frames,score,high_score,skill_uses,gauge_"
           "points,"
           "missions,diamonds_earned,diamonds_spent,exp,continue_offers,continues_video,continues_diamonds,"
           "units,slots,units_after,"
           "missions_before,diamonds_before,diamonds_after,level_ups,draws,exp_banked,mission_moves,skills_"
           "fired,offers,unit_video,video_count";
}

// Unlike the JSON line, a row has the same columns for every game: a lone game shows -1 for career
// and game and the default values for the rest of the group. No newline is added at the end.
std::string toCsv(const GameRecord& r) {
    // Spaces instead of commas keep a whole list in one cell: {1, 0, 2} becomes 1 0 2, and an
    // empty list an empty cell.
    auto joined = [](const auto& values) {
        std::ostringstream out;
        for (std::size_t i = 0; i < values.size(); ++i) {
            out << (i ? " " : "") << values[i];
        }
        return out.str();
    };
    std::ostringstream out;
    // The skills text is put in quotes so that a comma inside it does not start a new cell.
    out << r.index << "," << r.seed << "," << r.career << "," << r.careerGame << "," << r.bot << ",\""
        << r.skills << "\"," << r.continuePolicy << "," << r.end << "," << r.moves << "," << r.frames << ","
        << r.score << "," << r.highScore << "," << r.skillUses << "," << r.gaugePoints << "," << r.missions
        << "," << r.diamondsEarned << "," << r.diamondsSpent << "," << r.exp << "," << r.continueOffers << ","
        << r.continuesVideo << "," << r.continuesDiamonds << "," << joined(r.unitLevels) << ","
        << joined(r.slots) << "," << joined(r.unitLevelsAfter) << "," << r.missionsBefore << ","
        << r.diamondsBefore << "," << r.diamondsAfter << "," << r.levelUps << "," << r.draws << ","
        << r.expBanked << "," << joined(r.missionMoves) << ",";
    for (std::size_t i = 0; i < r.skillsFired.size(); ++i) {
        out << (i ? " " : "") << r.skillsFired[i].first << ":" << r.skillsFired[i].second;
    }
    out << ",";
    for (std::size_t i = 0; i < r.offers.size(); ++i) {
        out << (i ? " " : "") << r.offers[i].move << ":" << r.offers[i].gauge << ":" << r.offers[i].answer;
    }
    // Empty without --videos.
    out << ",";
    // Both branches write exactly one comma, which keeps the column count equal: a watched video
    // with a count of 4 ends the row with 1,4 and no video data ends it with two empty cells.
    if (r.videoCount >= 0) {
        out << (r.videoWatched ? 1 : 0) << "," << r.videoCount;
    } else {
        out << ",";
    }
    return out.str();
}

// Most field readers below only clear a shared flag and let reading go on; the flag is tested once
// at the end. Broken JSON and malformed rows return at once. Keys that are not asked for are
// ignored, and the returned optional decides whether the record may be used.
std::optional<GameRecord> fromJson(const std::string& line, std::string& error) {
    picojson::value root;
    // picojson returns an empty string on success, so this also clears any message the caller's
    // string still held.
    error = picojson::parse(root, line);
    if (!error.empty()) {
        return std::nullopt;
    }
    if (!root.is<picojson::object>()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    const auto& o = root.get<picojson::object>();
    // The pointer leads into the parsed root, so it is good only while root lives, which is until
    // this function returns.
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
    // JSON numbers are read as doubles, exact for whole values up to 2^53, and the cast drops any
    // fraction. On failure the target keeps its default.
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
        // The quotes and colon belong to the search text, so looking for "exp" does not stop at
        // "exp_banked", nor "score" at "high_score".
        const std::string tag = std::string("\"") + key + "\":";
        const auto at = line.find(tag);
        if (at == std::string::npos) {
            error = std::string("no field ") + key;
            ok = false;
            return;
        }
        const auto begin = at + tag.size();
        // The digits run to the next comma or closing brace: from "score":12345,"high_score" this
        // takes 12345. The check after it turns away quoted text, fractions and exponents.
        const auto end = line.find_first_of(",}", begin);
        out = line.substr(begin, end - begin);
        if (!isDecimal(out)) {
            error = std::string(key) + " is not a whole number";
            ok = false;
        }
    };
    // Read through a wider signed type because a 32-bit unsigned seed can exceed what an int
    // holds; each such seed fits a double exactly.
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
    whole("gauge_kept", r.gaugeKept);
    // Optional as a pair: without the first key both counts stay 0, and with it the second key is
    // required.
    if (o.count("forecast_checks") != 0) {
        whole("forecast_checks", r.forecastChecks);
        whole("forecast_misses", r.forecastMisses);
    }
    // A whole number array; a missing one is a fault.
    auto numbers = [&](const char* key, auto&& put) {
        // Once something has failed, the lookup is skipped, so a later missing array does not
        // replace the earlier message.
        const picojson::value* v = ok ? field(key) : nullptr;
        if (v == nullptr || !v->is<picojson::array>()) {
            ok = false;
            return;
        }
        for (const auto& item : v->get<picojson::array>()) {
            if (!item.is<double>()) {
                ok = false;
                error = std::string(key) + " holds a non-number";
                return;
            }
            put(static_cast<long long>(item.get<double>()));
        }
    };
    if (o.count("career") != 0) {
        whole("career", r.career);
        whole("game", r.careerGame);
        // Next free place in each fixed-size array. Extra numbers in the line are dropped, and a
        // short list leaves the remaining places at their defaults, 0 for levels and -1 for slots.
        std::size_t u = 0, s = 0, a = 0;
        numbers("units_after", [&](long long v) {
            if (a < r.unitLevelsAfter.size()) {
                r.unitLevelsAfter[a++] = static_cast<int>(v);
            }
        });
        numbers("units", [&](long long v) {
            if (u < r.unitLevels.size()) {
                r.unitLevels[u++] = static_cast<int>(v);
            }
        });
        numbers("slots", [&](long long v) {
            if (s < r.slots.size()) {
                r.slots[s++] = static_cast<int>(v);
            }
        });
        whole("missions_before", r.missionsBefore);
        whole("diamonds_before", r.diamondsBefore);
        whole("diamonds_after", r.diamondsAfter);
        whole("level_ups", r.levelUps);
        whole("draws", r.draws);
        big("exp_banked", r.expBanked);
        if (o.count("video_count") != 0) {
            // The reader lambda fills long long variables only, so these values go through locals
            // before being narrowed to the record's int and bool.
            long long count = 0, watched = 0;
            whole("video_count", count);
            whole("unit_video", watched);
            whole("skill_videos", r.skillVideos);
            whole("skill_video_points", r.skillVideoPoints);
            r.videoCount = static_cast<int>(count);
            r.videoWatched = watched != 0;
        }
    }
    numbers("mission_moves", [&](long long v) { r.missionMoves.push_back(v); });
    numbers("gauge_by_100", [&](long long v) { r.gaugeBy100.push_back(v); });
    // A null result means a failure has been noted, so the caller just skips its loop and the
    // final check rejects the line.
    auto rows = [&](const char* key) -> const picojson::array* {
        const picojson::value* v = ok ? field(key) : nullptr;
        if (v == nullptr || !v->is<picojson::array>()) {
            ok = false;
            return nullptr;
        }
        return &v->get<picojson::array>();
    };
    if (const auto* fired = rows("skills_fired")) {
        for (const auto& item : *fired) {
            const auto* pair = item.is<picojson::array>() ? &item.get<picojson::array>() : nullptr;
            // The size is tested before the elements are touched; the short-circuit order keeps a
            // short pair from being indexed past its end.
            if (pair == nullptr || pair->size() != 2 || !(*pair)[0].is<double>() ||
                !(*pair)[1].is<double>()) {
                error = "skills_fired holds a bad entry";
                return std::nullopt;
            }
            r.skillsFired.emplace_back(static_cast<long long>((*pair)[0].get<double>()),
                                       static_cast<int>((*pair)[1].get<double>()));
        }
    }
    if (const auto* offers = rows("offers")) {
        for (const auto& item : *offers) {
            const auto* row = item.is<picojson::array>() ? &item.get<picojson::array>() : nullptr;
            if (row == nullptr || row->size() != 3 || !(*row)[0].is<double>() || !(*row)[1].is<double>() ||
                !(*row)[2].is<std::string>()) {
                error = "offers holds a bad entry";
                return std::nullopt;
            }
            r.offers.push_back({static_cast<long long>((*row)[0].get<double>()),
                                static_cast<long long>((*row)[1].get<double>()),
                                (*row)[2].get<std::string>()});
        }
    }
    if (const picojson::value* kills = ok ? field("kills") : nullptr; kills != nullptr) {
        if (!kills->is<picojson::object>()) {
            error = "kills is not an object";
            return std::nullopt;
        }
        for (const auto& [lv, count] : kills->get<picojson::object>()) {
            // Checking the digits first matters because std::stoi throws on text that holds no
            // number, while this function reports bad input through its return value.
            if (!isDecimal(lv) || !count.is<double>()) {
                error = "kills holds " + lv;
                return std::nullopt;
            }
            r.kills[std::stoi(lv)] = static_cast<long long>(count.get<double>());
        }
    } else {
        ok = false;
    }
    // Gathers every failure that only cleared the flag, so a partly filled record is never handed
    // out.
    if (!ok) {
        return std::nullopt;
    }
    return r;
}

// The sample must already be in ascending order and q between 0 and 1. For {10, 20, 30, 40} and q
// = 0.5 the rank is 0.5 * 3 = 1.5, so the result lies halfway between the values at 1 and 2: 20 +
// 10 * 0.5 = 25.
double quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) {
        return 0;
    }
    const double rank = q * static_cast<double>(sorted.size() - 1);
    const auto low = static_cast<std::size_t>(std::floor(rank));
    // At q = 1, or with a single value, low is already the last index; the clamp keeps high inside
    // the vector, and the interpolation then adds nothing.
    const auto high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (sorted[high] - sorted[low]) * (rank - static_cast<double>(low));
}

// Takes its argument by value so that sorting leaves the caller's order alone. An empty sample
// gives all zeros.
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

double standardError(const std::vector<double>& values) {
    if (values.size() < 2) {
        return 0;
    }
    double sum = 0;
    for (double v : values) {
        sum += v;
    }
    const double n = static_cast<double>(values.size());
    const double mean = sum / n;
    double squares = 0;
    for (double v : values) {
        squares += (v - mean) * (v - mean);
    }
    // Dividing by n - 1 gives the sample variance, and by n again the variance of the mean. For
    // {2, 4} the mean is 3 and the squares sum to 2, so the result is sqrt(2 / 1 / 2) = 1.
    return std::sqrt(squares / (n - 1) / n);
}

std::string summarise(const std::vector<GameRecord>& all, double seconds, int jobs) {
    std::ostringstream out;
    if (all.empty()) {
        out << "no games\n";
        return out.str();
    }
    // The settings are read from the first record alone, so the batch should share one bot and one
    // set of policies. The seed range is the first and last record's, which is a true range only
    // when the records come in seed order.
    const GameRecord& any = all.front();
    out << all.size() << " games, bot " << any.bot << ", skills " << any.skills << ", continue "
        << any.continuePolicy << ", seeds " << any.seed << ".." << all.back().seed << "\n";
    // A capped game has no result: its experience and length would pull every mean down.
    std::vector<GameRecord> records;
    long long capped = 0;
    // Capped games count here, since their moves also took wall time and belong in the moves per
    // second.
    double allMoves = 0;
    for (const auto& r : all) {
        allMoves += static_cast<double>(r.moves);
        if (r.capped()) {
            ++capped;
        } else {
            records.push_back(r);
        }
    }
    // The model's checks and the refused drags of every game, capped ones too.
    auto checksOf = [&] {
        long long refusedAll = 0;
        for (const auto& r : all) {
            refusedAll += r.refused;
        }
        long long checks = 0, misses = 0;
        for (const auto& r : all) {
            checks += r.forecastChecks;
            misses += r.forecastMisses;
        }
        if (checks > 0) {
            out << "  the bots' model of a turn: " << checks << " checked, " << misses << " wrong\n";
        }
        if (refusedAll > 0) {
            out << "  the game refused " << refusedAll << " drags of the bot\n";
        }
    };
    if (capped > 0) {
        out << "  " << capped << " game" << (capped == 1 ? "" : "s")
            << " stopped at --max-moves, left out of the figures below\n";
    }
    // With every game capped there is no sample to average, and the count used as a divisor below
    // would be zero, so only the checks and the speed are printed.
    if (records.empty()) {
        checksOf();
        out << "  wall " << fixed(seconds, 2) << " s on " << jobs << " job" << (jobs == 1 ? "" : "s") << ": "
            << fixed(allMoves / seconds, 0) << " moves/s\n";
        return out.str();
    }
    const auto n = static_cast<double>(records.size());

    auto column = [&](const std::function<double(const GameRecord&)>& get) {
        std::vector<double> values;
        values.reserve(records.size());
        for (const auto& r : records) {
            values.push_back(get(r));
        }
        return values;
    };
    // Uses the same column widths as the heading, so the two formats must change together. The
    // temporary strings from fixed() live until the end of the whole snprintf statement, which is
    // what keeps their c_str() pointers valid.
    auto row = [&](const char* name, const std::vector<double>& values, int digits) {
        const Spread s = spreadOf(values);
        char line[200];
        std::snprintf(line, sizeof line, "  %-26s %12s %10s %12s %12s %12s\n", name, fixed(s.mean, digits).c_str(),
                      fixed(standardError(values), digits).c_str(), fixed(s.median, digits).c_str(),
                      fixed(s.p10, digits).c_str(), fixed(s.p90, digits).c_str());
        out << line;
    };
    char head[200];
    std::snprintf(head, sizeof head, "  %-26s %12s %10s %12s %12s %12s\n", "per game", "mean", "se", "median", "p10",
                  "p90");
    out << head;
    row("moves", column([](const GameRecord& r) { return static_cast<double>(r.moves); }), 1);
    // Thirty frames make a second of game time: 5400 frames are 180 s.
    row("game time (s)", column([](const GameRecord& r) { return static_cast<double>(r.frames) / 30.0; }), 1);
    row("score", column([](const GameRecord& r) { return r.scoreValue(); }), 1);
    row("skill uses", column([](const GameRecord& r) { return static_cast<double>(r.skillUses); }), 2);
    row("gauge points brought",
        column([](const GameRecord& r) { return static_cast<double>(r.gaugePoints); }), 1);
    // The rate is worked out per game and then averaged, so a short game weighs as much as a long
    // one; 50 points in 200 moves count as 25. A game without moves gives 0 instead of a division
    // by zero.
    row("gauge points / 100 moves", column([](const GameRecord& r) {
            return r.moves > 0 ? 100.0 * static_cast<double>(r.gaugePoints) / static_cast<double>(r.moves)
                               : 0.0;
        }),
        1);
    row("missions completed", column([](const GameRecord& r) { return static_cast<double>(r.missions); }), 2);
    row("diamonds earned", column([](const GameRecord& r) { return static_cast<double>(r.diamondsEarned); }),
        2);
    row("diamonds spent", column([](const GameRecord& r) { return static_cast<double>(r.diamondsSpent); }),
        2);
    row("experience", column([](const GameRecord& r) { return r.expValue(); }), 1);
    row("continue offers", column([](const GameRecord& r) { return static_cast<double>(r.continueOffers); }),
        2);
    row("continues taken", column([](const GameRecord& r) { return static_cast<double>(r.continues()); }), 2);

    // "offered" counts games with at least one offer, "offers" the offers themselves. If 4 of 10
    // games saw 6 offers and 3 were taken, the lines below say 40.0 % of games and 50.0 % of
    // offers.
    double offered = 0, offers = 0, taken = 0, moves = 0, exp = 0, diamonds = 0, frames = 0;
    std::map<std::string, int> ends;
    for (const auto& r : records) {
        offered += r.continueOffers > 0 ? 1 : 0;
        offers += static_cast<double>(r.continueOffers);
        taken += static_cast<double>(r.continues());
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
    // These rates divide totals by totals, so longer games weigh more, unlike the per-game rows
    // above. Three diamonds in 5400 frames are 3 / 180 * 3600 = 60 an hour.
    out << "  diamonds earned per 100 moves " << fixed(moves > 0 ? 100.0 * diamonds / moves : 0.0, 2)
        << ", per hour of game time " << fixed(frames > 0 ? diamonds / (frames / 30.0) * 3600.0 : 0.0, 1)
        << "\n";

    // Levelling: how many games' experience a unit needs from level 1, at the mean per game.
    const double perGame = exp / n;
    // With no experience earned the estimate would divide by zero, so the line is left out.
    if (perGame > 0) {
        auto rules = DataManager::createWithoutStore();
        out << "  games of experience to level a unit from 1 to:";
        double need = 0;
        // The costs add up level by level, and the step from lv reaches lv + 1, hence the label.
        // If the steps from 1 to 9 cost 5000 together and a game brings 200, the figure for level
        // 10 is 25.0. A mark above the maximum level is not printed.
        for (int lv = 1; lv < DataManager::UNIT_MAX_LV; ++lv) {
            need += static_cast<double>(rules->getLvUpCost(lv));
            if (lv + 1 == 10 || lv + 1 == 25 || lv + 1 == 50 || lv + 1 == 100) {
                out << " " << (lv + 1) << ": " << fixed(need / perGame, 1);
            }
        }
        out << "\n";
    }
    // The timeline, averaged: missions done by a move, and the gauge points brought by it
    // (over the games that lasted that long).
    out << "  by move:          ";
    const long long marks[] = {100, 250, 500, 1000, 1500, 2000, 3000};
    for (long long m : marks) {
        out << std::setw(8) << m;
    }
    out << "\n  missions done:    ";
    for (long long m : marks) {
        // Divides by all uncapped games, so a game that ended before the mark still counts with
        // the missions it had completed.
        double done = 0;
        for (const auto& r : records) {
            done += static_cast<double>(std::count_if(r.missionMoves.begin(), r.missionMoves.end(),
                                                      [m](long long at) { return at <= m; }));
        }
        out << std::setw(8) << fixed(done / n, 2);
    }
    out << "\n  gauge points:     ";
    for (long long m : marks) {
        double sum = 0;
        int lasted = 0;
        for (const auto& r : records) {
            // Entry k - 1 holds the points by the end of move 100 * k: for mark 500, k is 5 and
            // index 4 is read. A game with fewer entries did not last that long and is left out of
            // both sum and divisor; when no game did, a dash is shown.
            const auto k = static_cast<std::size_t>(m / 100);
            if (k >= 1 && r.gaugeBy100.size() >= k) {
                sum += static_cast<double>(r.gaugeBy100[k - 1]);
                ++lasted;
            }
        }
        out << std::setw(8) << (lasted > 0 ? fixed(sum / lasted, 0) : std::string("-"));
    }
    out << "\n";
    // Which slot's unit fired how often, to weigh one skill against another.
    std::map<int, long long> bySkill;
    for (const auto& r : records) {
        for (const auto& [move, unit] : r.skillsFired) {
            ++bySkill[unit];
        }
    }
    if (!bySkill.empty()) {
        out << "  skills fired per game:";
        for (const auto& [unit, count] : bySkill) {
            out << " skill " << unit << " " << fixed(static_cast<double>(count) / n, 2);
        }
        out << "\n";
    }
    checksOf();
    // Speed covers the full batch, capped games included, because the measured seconds were spent
    // on them as well.
    out << "  wall " << fixed(seconds, 2) << " s on " << jobs << " job" << (jobs == 1 ? "" : "s") << ": "
        << fixed(static_cast<double>(all.size()) / seconds, 2) << " games/s, " << fixed(allMoves / seconds, 0)
        << " moves/s\n";
    return out.str();
}

} // namespace sim
