#include "Bots.h"

#include "rules/RandomSource.h"
#include "rules/Result.h"
#include "rules/Turn.h"
#include "state/BigInt.h"
#include "state/DataManager.h"

#include <algorithm>
#include <limits>

namespace sim {
namespace {

class RandomBot : public Bot {
public:
    explicit RandomBot(std::uint32_t seed) : engine_(seed * 2654435761u + 1u) {}

    std::optional<Move> choose(DataManager& state) override {
        model_.copyFrom(state);
        const auto moves = model_.legalMoves();
        if (moves.empty()) {
            return std::nullopt;
        }
        std::uniform_int_distribution<std::size_t> pick(0, moves.size() - 1);
        return moves[pick(engine_)];
    }

private:
    Model model_;
    std::mt19937 engine_;
};

class GreedyBot : public Bot {
public:
    std::optional<Move> choose(DataManager& state) override {
        model_.copyFrom(state);
        const auto moves = model_.legalMoves();
        std::optional<Move> best;
        double bestValue = -std::numeric_limits<double>::infinity();
        for (const Move& move : moves) {
            const double value = valueOf(model_.gainOf(move));
            // The first of equals, so the choice is the same on every run.
            if (value > bestValue) {
                bestValue = value;
                best = move;
            }
        }
        return best;
    }

private:
    Model model_;
};

// Two moves deep. A fair look-ahead samples the coming spawns from the rules' own odds
// with a stream of its own: every candidate meets the same sampled spawns, and the
// stream moves on once a turn. One that sees spawns reads a copy of the game's stream,
// the panels the game will really add. Either way the game's stream is put back.
class LookaheadBot : public Bot {
public:
    LookaheadBot(std::uint32_t seed, bool seesSpawns)
        : seesSpawns_(seesSpawns), own_(seed * 2246822519u + 7u) {}

    std::optional<Move> choose(DataManager& state) override {
        if (seesSpawns_) {
            return look(state);
        }
        std::mt19937 turn(own_());
        return withOwnStream(turn, [&] { return look(state); });
    }

private:
    std::optional<Move> look(DataManager& state) {
        const std::optional<std::mt19937> start = RandomSource::saveStream();
        first_.copyFrom(state);
        const auto moves = first_.legalMoves();
        std::optional<Move> best;
        double bestValue = -std::numeric_limits<double>::infinity();
        for (const Move& move : moves) {
            if (start) {
                RandomSource::restoreStream(*start);
            }
            first_.copyFrom(state);
            double value = valueOf(first_.gainOf(move));
            first_.play(move);
            const auto replies = first_.legalMoves();
            if (replies.empty()) {
                value -= 1e6; // the game would be over
            }
            double bestReply = 0;
            for (const Move& reply : replies) {
                bestReply = std::max(bestReply, valueOf(first_.gainOf(reply)));
            }
            // Room to move counts a little, so a quiet turn keeps the board open.
            value += bestReply + 0.5 * static_cast<double>(replies.size());
            if (value > bestValue) {
                bestValue = value;
                best = move;
            }
        }
        if (start) {
            RandomSource::restoreStream(*start);
        }
        return best;
    }

    bool seesSpawns_;
    std::mt19937 own_;
    Model first_;
};

} // namespace

double valueOf(const Model::Gain& gain) {
    return gain.score + gain.gauge + 15.0 * gain.mergedLevel;
}

Model::Model() : state_(DataManager::createWithoutStore()) {}
Model::~Model() = default;

void Model::copyFrom(DataManager& from) {
    state_->setState(from.state());
}

std::vector<Move> Model::legalMoves() {
    std::vector<Move> moves;
    for (const CardStruct& card : state_->getBoard()) {
        if (card.type == CardType::ENEMY) {
            continue;
        }
        for (int next : state_->getMoveGrids(card.gridNo)) {
            if (state_->isMovingGrid(card.gridNo, next)) {
                moves.push_back(Move{card.gridNo, next});
            }
        }
    }
    return moves;
}

Model::Gain Model::gainOf(const Move& move) const {
    // Read off the two panels with the rules' own numbers, so trying a move costs no copy of the state.
    const DataManager& dm = *state_;
    const CardStruct a = dm.getCardStruct(move.from);
    const CardStruct b = dm.getCardStruct(move.to);
    Gain gain;
    if (b.type == CardType::ENEMY) {
        gain.score = dm.getHp(b.lv) / 3;
    } else if (a.type == CardType::WEAPON && b.type == CardType::SKILL) {
        const cpp_int room = cpp_int(DataManager::SKILL_GAUGE_MAX) - dm.getSkillGauge();
        gain.gauge = static_cast<double>(std::min(dm.getUpSkillPoint(b.lv), room));
    }
    if (a.type == b.type) {
        gain.mergedLevel = a.lv + 1;
    }
    return gain;
}

void Model::play(const Move& move) {
    DataManager& dm = *state_;
    const turn::End end = turn::play(dm, move.from, move.to);
    // The last turn of a game shows the result at once, which counts the game in.
    if (end.resultNext) {
        (void)result::recordFinished(dm, true);
    }
}

std::vector<CardStruct> Model::board() const {
    return state_->getBoard();
}

std::vector<keyValue> Model::savedRows() const {
    return savedRowsOf(*state_);
}

std::vector<keyValue> savedRowsOf(DataManager& state) {
    std::vector<keyValue> rows = state.getSaveData();
    for (keyValue& row : state.getSaveBoardData()) {
        rows.push_back(std::move(row));
    }
    return rows;
}

std::unique_ptr<Bot> Bot::make(BotKind kind, std::uint32_t seed, bool seesSpawns) {
    switch (kind) {
    case BotKind::Random:
        return std::make_unique<RandomBot>(seed);
    case BotKind::Greedy:
        return std::make_unique<GreedyBot>();
    case BotKind::Lookahead:
        return std::make_unique<LookaheadBot>(seed, seesSpawns);
    case BotKind::Mission:
        return makeMissionBot();
    }
    return nullptr;
}

} // namespace sim
