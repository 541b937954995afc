#pragma once

#include "SimOptions.h"
#include "rules/RandomSource.h"
#include "state/GameTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

class DataManager;

namespace sim {

struct Move {
    int from = -1;
    int to = -1;
    bool operator==(const Move& other) const { return from == other.from && to == other.to; }
};

// A store-less copy of the whole state, so bots can try moves with the game's own
// rules (rules/Turn.h) without touching the state the scene plays on.
class Model {
public:
    Model();
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Copies the whole state, as one value.
    void copyFrom(DataManager& state);
    // Every drag the rules accept, in board order, then neighbour order.
    std::vector<Move> legalMoves();
    // Plays a move through the turn the scene plays: the move's counts and boosts,
    // the merge, the slide chain behind it, the spawn drawn from the rules' random
    // source (which moves on) and the end of the turn, with the result's count when
    // it is the game's last.
    void play(const Move& move);
    std::vector<CardStruct> board() const;
    // The fields the save writes, state and board, by their keys.
    std::vector<keyValue> savedRows() const;

    // What a move earned: score, gauge points and the level a merge reached (0 if none).
    struct Gain {
        double score = 0;
        double gauge = 0;
        int mergedLevel = 0;
    };
    Gain gainOf(const Move& move) const;

    DataManager& state() { return *state_; }

private:
    std::unique_ptr<DataManager> state_;
};

// The fields a save of `state` would write, state and board, by their keys.
std::vector<keyValue> savedRowsOf(DataManager& state);

// Picks the next move from a state; none when no move is left.
class Bot {
public:
    virtual ~Bot() = default;
    virtual std::optional<Move> choose(DataManager& state) = 0;

    // The bot's own draws come from the game's seed, never from the rules' source. A look-ahead
    // samples the coming spawns from a stream of its own unless it sees the game's.
    static std::unique_ptr<Bot> make(BotKind kind, std::uint32_t seed, bool seesSpawns = false);
};

// What a move is worth now: its score, its gauge points, and a merge counted as
// much as defeating an enemy of the level it reaches.
double valueOf(const Model::Gain& gain);

// The greedy choice with the moves towards the state's current mission first.
std::unique_ptr<Bot> makeMissionBot();

// Runs `look` with the rules' random source swapped for `own`, which then stands where
// the look left it; the game's own stream is put back as it was.
template <typename Look> auto withOwnStream(std::mt19937& own, Look&& look) {
    const std::optional<std::mt19937> game = RandomSource::saveStream();
    RandomSource::restoreStream(own);
    struct PutBack {
        const std::optional<std::mt19937>& game;
        std::mt19937& own;
        ~PutBack() {
            own = *RandomSource::saveStream();
            if (game) {
                RandomSource::restoreStream(*game);
            } else {
                RandomSource::useSystem();
            }
        }
    } putBack{game, own};
    return look();
}

} // namespace sim
