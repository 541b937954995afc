#pragma once

#include "GameRecord.h"
#include "SimOptions.h"

#include <functional>
#include <string>
#include <vector>

class DataManager;

namespace sim {

class Driver;

// What a player does between two games of a career, by the policies of the options:
// level-ups with the experience, then draws with the diamonds (a drawn unit takes the
// first empty slot), then the finished board is cleared so the next game deals anew.
struct BetweenGames {
    long long levelUps = 0;
    long long draws = 0;
};
BetweenGames spendBetweenGames(DataManager& state, const SimOptions& options);

// Plays one career of options.career games on one save; each game's line goes to `sink`
// once the player is done with it. False, with error, when the save cannot be carried.
[[nodiscard]] bool playCareer(Driver& driver, const SimOptions& options, long long career,
                              const std::function<void(const GameRecord&)>& sink, std::string& error);

// Per career, and across careers by the game's place in them, as text for standard error.
std::string summariseCareers(const std::vector<GameRecord>& records, int perCareer);

} // namespace sim
