#pragma once

#include "SimOptions.h"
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

// A store-less copy of the whole state, so bots can try moves with the game's
// own rules without touching the state the scene plays on.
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
    // Plays a move as the scene does: the merge, the slide chain behind it, and the
    // spawn drawn from the rules' random source (which moves on).
    void play(const Move& move);
    std::vector<CardStruct> board() const;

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

// Picks the next move from a state; none when no move is left.
class Bot {
public:
    virtual ~Bot() = default;
    virtual std::optional<Move> choose(DataManager& state) = 0;

    // The bot's own draws come from the game's seed, never from the rules' source.
    static std::unique_ptr<Bot> make(BotKind kind, std::uint32_t seed);
};

} // namespace sim
