/*
 * Plays careers, runs of games in which each game starts from the save the last one left, and
 * turns the records into a text report. playCareer has the driver play a game, spends the winnings
 * on the shared DataManager through spendBetweenGames, then writes the save to a carry folder that
 * the next game is played from. That order matters: whatever is spent after the save is written
 * would be missing from the next game. Finished records go out through a sink, and
 * summariseCareers later groups such records by career and prints totals, level marks and a table
 * of means.
 */
#include "Career.h"

#include "Driver.h"
#include "platform/Nuvmanager.h"
#include "rules/Tuning.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "units/Unit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <sstream>

namespace sim {
namespace {

namespace fs = std::filesystem;

// Never drawn: only the unit scene's unlock videos give it.
constexpr int kVideoUnit = 1;

// The unit the next level-up goes to, or -1: placed units first, then the other owned ones.
int nextToLevel(const DataManager& dm, LevelUpPolicy policy) {
    std::vector<int> order;
    for (int s = 0; s < DataManager::SLOT_COUNT; ++s) {
        if (dm.getUnitSlot(s) >= 0) {
            order.push_back(dm.getUnitSlot(s));
        }
    }
    // Copied before the unplaced units are appended, so this list holds the team alone while order
    // goes on to hold both groups.
    std::vector<int> placed = order;
    for (int u = 0; u < DataManager::UNIT_COUNT; ++u) {
        if (dm.getUnitLv(u) > 0 && std::find(order.begin(), order.end(), u) == order.end()) {
            order.push_back(u);
        }
    }
    // Level 0 means the unit is not owned, and a unit at UNIT_MAX_LV has nothing left to buy, so
    // neither can be chosen.
    auto open = [&](int u) { return dm.getUnitLv(u) > 0 && dm.getUnitLv(u) < DataManager::UNIT_MAX_LV; };
    if (policy == LevelUpPolicy::Lowest) {
        // The lowest placed unit; once all placed ones are at the last level, the lowest of the rest.
        for (const std::vector<int>* group : {&placed, &order}) {
            int best = -1;
            for (int u : *group) {
                // The strict comparison keeps the first of equals: with placed units at levels 4,
                // 3 and 3, the earlier slot of the two at 3 wins. The second group still contains
                // the placed units, but by then none of them is open.
                if (open(u) && (best < 0 || dm.getUnitLv(u) < dm.getUnitLv(best))) {
                    best = u;
                }
            }
            if (best >= 0) {
                return best;
            }
        }
        return -1;
    }
    // Here the first open unit takes every level until it reaches the last one, and only then does
    // the next in order get a turn.
    for (int u : order) {
        if (open(u)) {
            return u;
        }
    }
    return -1;
}

void copyFolder(const std::string& from, const fs::path& to) {
    std::error_code ec;
    // The target is emptied first, so files of an earlier copy cannot mix with the new ones. The
    // copy is flat: it takes the files directly inside the source and does not descend into
    // folders.
    fs::remove_all(to, ec);
    fs::create_directories(to, ec);
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
    }
}

std::string fixed(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    return buffer;
}

} // namespace

BetweenGames spendBetweenGames(DataManager& dm, const SimOptions& options) {
    BetweenGames spent;
    if (options.levelUp != LevelUpPolicy::Never) {
        // The choice is made afresh after each level bought, since that level can change which
        // unit is lowest or close the one being raised.
        for (int u = nextToLevel(dm, options.levelUp); u >= 0; u = nextToLevel(dm, options.levelUp)) {
            const cpp_int cost = dm.getLvUpCost(dm.getUnitLv(u));
            // What remains after paying must not fall below keepExp: with 500 exp, a cost of 120
            // and 400 to keep, 380 would remain and spending stops. It stops altogether, without
            // looking for a cheaper unit.
            if (dm.getExp() - cost < options.keepExp) {
                break;
            }
            dm.setExp(dm.getExp() - cost);
            dm.setUnitLv(u, dm.getUnitLv(u) + 1);
            ++spent.levelUps;
        }
    }
    if (options.draws != DrawPolicy::Never) {
        const auto& prices = rules::tuning().continuePrices;
        // Under the Reserve policy, the price of one full set of continues stays untouched. With
        // continue prices of 5, 10 and 20 and a draw at 30, a draw needs at least 65 diamonds.
        const int reserve =
            options.draws == DrawPolicy::Reserve ? std::accumulate(prices.begin(), prices.end(), 0) : 0;
        // payForDraw stands last so that it is called only once the other two conditions hold; a
        // refusal from it also ends the drawing.
        while (dm.getGachaRestNum() > 0 && dm.getDiamond() >= rules::tuning().drawPrice + reserve &&
               dm.payForDraw()) {
            const int unit = dm.getUnitGacha();
            // Drawn units fill the team only while a slot is free. Level-ups ran before the draws,
            // so a unit drawn now gets its first chance at exp in the next call.
            if (dm.getSelectedUnitNum() < DataManager::SLOT_COUNT) {
                dm.addUnit(unit);
            }
            ++spent.draws;
        }
    }
    // As the result's buttons do; the next game's scene deals from its own seed.
    dm.clearBoard();
    return spent;
}

// Returns false with error set as soon as a save cannot be carried on. Games already passed to the
// sink stay there, but the game whose save failed is not passed.
bool playCareer(Driver& driver, const SimOptions& options, long long career,
                const std::function<void(const GameRecord&)>& sink, std::string& error) {
    const std::string carry = driver.scratchFolder("career");
    std::string from = driver.startFolder();
    driver.restartClock();
    for (int g = 0; g < options.career; ++g) {
        // Numbers the games across all careers, so each has its own seed whichever career is
        // played first: with 50 games a career, game 3 of career 2 gets index 103 and the base
        // seed plus 103.
        const long long index = career * options.career + g;
        const std::string name = "game-" + std::to_string(career) + "-" + std::to_string(g);
        if (!options.keepSaves.empty()) {
            copyFolder(from, fs::path(options.keepSaves) / (name + "-start"));
        }
        // With videos at 3, the third, sixth and ninth games are watched. The test for a positive
        // value comes first because it also guards the remainder against a zero divisor.
        const bool watching = options.videos > 0 && (g + 1) % options.videos == 0;
        driver.setWatching(watching);
        GameRecord record = driver.playFrom(from, index, options.seed + static_cast<std::uint32_t>(index));
        driver.setWatching(false);
        record.career = career;
        record.careerGame = g;
        if (options.videos > 0) {
            // Read before the video is watched, so that the test below can tell a unit unlocked
            // just now from one owned already.
            const bool owned = DataManager::getInstance()->getUnitLv(kVideoUnit) > 0;
            if (watching) {
                record.videoWatched = driver.watchUnitVideo().watched;
            }
            // Set only when videos are on; the summary leaves out its video parts when the first
            // record's count is negative.
            record.videoCount = Nuvmanager::getInstance()->getVideoCount();
            // The unit the videos unlocked joins the team, as a drawn one does.
            DataManager& dm = *DataManager::getInstance();
            if (!owned && dm.getUnitLv(kVideoUnit) > 0 && dm.getSelectedUnitNum() < DataManager::SLOT_COUNT) {
                dm.addUnit(kVideoUnit);
            }
        }
        DataManager& dm = *DataManager::getInstance();
        // Comes after the video unit has joined, so that unit takes its slot ahead of drawn ones
        // and can already receive levels.
        const BetweenGames spent = spendBetweenGames(dm, options);
        record.levelUps = spent.levelUps;
        record.draws = spent.draws;
        record.expBanked = dm.getExp().str();
        // These are the levels after spending, so a level bought between games counts towards the
        // game just finished.
        for (int u = 0; u < DataManager::UNIT_COUNT; ++u) {
            record.unitLevelsAfter[static_cast<std::size_t>(u)] = dm.getUnitLv(u);
        }
        if (!driver.keepSave(carry)) {
            error = "cannot carry the save after game " + std::to_string(g) + " of career " +
                    std::to_string(career) + ": " + driver.error();
            return false;
        }
        if (!options.keepSaves.empty()) {
            copyFolder(carry, fs::path(options.keepSaves) / (name + "-end"));
        }
        // From the second game on, the carry folder is both the start of a game and the place its
        // save goes, so each game replaces the save it began from.
        from = carry;
        sink(record);
    }
    return true;
}

// Expects the records of each career in play order, since the last one is read as the final state
// and the table finds games by position. The groups hold pointers into records, not copies.
std::string summariseCareers(const std::vector<GameRecord>& records, int perCareer) {
    std::map<long long, std::vector<const GameRecord*>> careers;
    for (const auto& r : records) {
        careers[r.career].push_back(&r);
    }
    std::ostringstream out;
    out << careers.size() << " career" << (careers.size() == 1 ? "" : "s") << " of " << perCareer
        << " games\n";
    // The checks for 100 further down choose the punctuation after the last mark, so they must
    // change along with the end of this list.
    const int marks[] = {10, 25, 50, 100};
    std::map<int, std::vector<double>>
        reachedAfter; // level -> game (1-based) after which the lead unit had it
    const bool videos = !records.empty() && records.front().videoCount >= 0;
    std::vector<double> unlockedAfter; // the game (1-based) after which the videos' unit was owned
    for (const auto& [c, games] : careers) {
        // The lead unit of the first game is followed through the whole career, even if a later
        // game has another one in front.
        const int lead = games.front()->leadUnit();
        long long moves = 0, capped = 0, earned = 0, spentContinues = 0, draws = 0, continues = 0;
        double score = 0;
        std::map<int, long long> reached;
        for (const GameRecord* r : games) {
            moves += r->moves;
            capped += r->capped() ? 1 : 0;
            earned += r->diamondsEarned;
            spentContinues += r->diamondsSpent;
            draws += r->draws;
            continues += r->continues();
            score += r->scoreValue();
            for (int lv : marks) {
                // Only the first game to reach a mark is kept. A lead unit that goes from level 8
                // to 26 in the fourth game sets both 10 and 25 to game 4.
                if (reached.count(lv) == 0 && r->unitLevelsAfter[static_cast<std::size_t>(lead)] >= lv) {
                    reached[lv] = r->careerGame + 1;
                }
            }
        }
        const GameRecord& last = *games.back();
        // The diamonds left are the last game's closing balance less the draws made after it: 300
        // with two draws at 100 leaves 100.
        out << "  career " << c << ": " << games.size() << " games (" << capped << " capped), " << moves
            << " moves, mean score " << fixed(score / static_cast<double>(games.size()), 0) << ", missions "
            << last.missionsBefore + last.missions << "/" << DataManager::MISSION_COUNT
            << ", diamonds earned " << earned << ", on continues " << spentContinues << ", on draws "
            << draws * rules::tuning().drawPrice << ", left " << last.diamondsAfter - last.draws * rules::tuning().drawPrice
            << ", continues " << continues << ", unit " << lead << " at level "
            << last.unitLevelsAfter[static_cast<std::size_t>(lead)] << "; it reached level";
        for (int lv : marks) {
            out << " " << lv
                << (reached.count(lv) ? " after game " + std::to_string(reached[lv]) : std::string(" never"))
                << (lv == 100 ? "" : ",");
            if (reached.count(lv)) {
                reachedAfter[lv].push_back(static_cast<double>(reached[lv]));
            }
        }
        if (videos) {
            // The unlocking game is the one that has the unit at level 0 before and above 0 after.
            // If there is none, the final level tells a unit owned from the start from one never
            // unlocked.
            const auto unlocked = std::find_if(games.begin(), games.end(), [](const GameRecord* r) {
                return r->unitLevels[kVideoUnit] == 0 && r->unitLevelsAfter[kVideoUnit] > 0;
            });
            long long skillVideos = 0, skillPoints = 0;
            for (const GameRecord* r : games) {
                skillVideos += r->skillVideos;
                skillPoints += r->skillVideoPoints;
            }
            out << "; " << skillVideos << " skill-point videos (" << skillPoints << " gauge points), "
                << last.videoCount << " unlock videos, unit " << kVideoUnit << " unlocked ";
            if (unlocked == games.end()) {
                out << (last.unitLevelsAfter[kVideoUnit] > 0 ? "before the career" : "never");
            } else {
                out << "after game " << (*unlocked)->careerGame + 1;
                unlockedAfter.push_back(static_cast<double>((*unlocked)->careerGame + 1));
            }
        }
        out << "\n";
    }
    out << "  across careers, the lead unit reached level";
    for (int lv : marks) {
        // Indexing the map creates an empty list for a mark no career reached, which then prints
        // as never.
        const auto& after = reachedAfter[lv];
        out << " " << lv << ": ";
        if (after.empty()) {
            out << "never";
        } else {
            const auto [low, high] = std::minmax_element(after.begin(), after.end());
            // The mean covers only the careers that reached the mark: after games 10 and 15 in two
            // careers of three, it prints "after game 12.5 (10-15, 2/3 careers)".
            out << "after game " << fixed(std::accumulate(after.begin(), after.end(), 0.0) / after.size(), 1)
                << " (" << *low << "-" << *high << ", " << after.size() << "/" << careers.size()
                << " careers)";
        }
        out << (lv == 100 ? "\n" : ";");
    }
    if (videos) {
        out << "  across careers, unit " << kVideoUnit << " was unlocked by videos ";
        if (unlockedAfter.empty()) {
            out << "in no career\n";
        } else {
            const auto [low, high] = std::minmax_element(unlockedAfter.begin(), unlockedAfter.end());
            out << "after game "
                << fixed(std::accumulate(unlockedAfter.begin(), unlockedAfter.end(), 0.0) / unlockedAfter.size(), 1)
                << " (" << *low << "-" << *high << ", " << unlockedAfter.size() << "/" << careers.size()
                << " careers)\n";
        }
    }
    // One row per game of the career, the means over careers: a table to paste into a sheet.
    out << "game,careers,lead_level_after,units_owned_after,missions_done,diamonds_before,diamonds_after,"
           "continues,score,moves,exp,capped"
        << (videos ? ",skill_videos,video_count,video_unit_owned" : "") << "\n";
    for (int g = 0; g < perCareer; ++g) {
        double lead = 0, owned = 0, missions = 0, before = 0, after = 0, continues = 0, score = 0, moves = 0,
               exp = 0, videoCount = 0, videoUnit = 0, skillVideos = 0;
        int n = 0, capped = 0;
        for (const auto& [c, games] : careers) {
            // A career with fewer games drops out of the later rows, so each row is averaged over
            // the n careers that have that game.
            if (g >= static_cast<int>(games.size())) {
                continue;
            }
            const GameRecord& r = *games[static_cast<std::size_t>(g)];
            const int unit = games.front()->leadUnit();
            ++n;
            capped += r.capped() ? 1 : 0;
            lead += r.unitLevelsAfter[static_cast<std::size_t>(unit)];
            owned += static_cast<double>(std::count_if(r.unitLevelsAfter.begin(), r.unitLevelsAfter.end(),
                                                       [](int lv) { return lv > 0; }));
            missions += static_cast<double>(r.missionsBefore + r.missions);
            before += static_cast<double>(r.diamondsBefore);
            // Unlike the diamonds left in the career lines, this column does not subtract the
            // draws that followed the game.
            after += static_cast<double>(r.diamondsAfter);
            continues += static_cast<double>(r.continues());
            score += r.scoreValue();
            moves += static_cast<double>(r.moves);
            exp += r.expValue();
            videoCount += r.videoCount;
            skillVideos += static_cast<double>(r.skillVideos);
            // Adds 1 or 0 per career, so the mean is a share: three owners among four careers
            // print as 0.75.
            videoUnit += r.unitLevelsAfter[kVideoUnit] > 0 ? 1 : 0;
        }
        // No career has this game, so the row is left out rather than divided by zero.
        if (n == 0) {
            continue;
        }
        const double d = n;
        // The order must match the header row above. Capped is printed as a count of careers,
        // while the other sums are divided by n.
        out << g + 1 << "," << n << "," << fixed(lead / d, 1) << "," << fixed(owned / d, 2) << ","
            << fixed(missions / d, 2) << "," << fixed(before / d, 1) << "," << fixed(after / d, 1) << ","
            << fixed(continues / d, 2) << "," << fixed(score / d, 0) << "," << fixed(moves / d, 0) << ","
            << fixed(exp / d, 0) << "," << capped;
        if (videos) {
            out << "," << fixed(skillVideos / d, 2) << "," << fixed(videoCount / d, 2) << "," << fixed(videoUnit / d, 2);
        }
        out << "\n";
    }
    return out.str();
}

} // namespace sim
