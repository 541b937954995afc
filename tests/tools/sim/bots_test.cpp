// The bots on boards of their own: what a look-ahead may know of the coming spawns.
#include "Bots.h"
#include "rules/RandomSource.h"
#include "state/DataManager.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A board some way into a game: a deal of the rules' own odds and `moves` moves of a fixed
// pattern after it; the game's random stream then stands at `seed`.
std::unique_ptr<sim::Model> played(std::uint32_t deal, int moves, std::uint32_t seed) {
    auto dm = DataManager::createWithoutStore();
    RandomSource::useSeed(deal);
    dm->setGrid(5);
    dm->initBoard();
    auto model = std::make_unique<sim::Model>();
    model->copyFrom(*dm);
    for (int i = 0; i < moves; ++i) {
        const auto legal = model->legalMoves();
        if (legal.empty()) {
            break;
        }
        model->play(legal[static_cast<std::size_t>(i * 7) % legal.size()]);
    }
    RandomSource::useSeed(seed);
    return model;
}

std::mt19937 gameStream() {
    return *RandomSource::saveStream();
}

// A fair look-ahead chooses from the board and its own stream alone: the same board with
// other coming spawns gives the same move, and the game's stream is left where it stood.
// One that sees the spawns changes its mind with them on some board, which shows the check
// can tell the two apart.
TEST(Lookahead, AFairOneIgnoresTheGamesComingSpawns) {
    int seeingChanged = 0;
    for (std::uint32_t deal = 1; deal <= 40; ++deal) {
        SCOPED_TRACE("deal " + std::to_string(deal));
        std::optional<sim::Move> fair[8];
        std::optional<sim::Move> seeing[8];
        for (int k = 0; k < 8; ++k) {
            const std::uint32_t seed = 1000 + 7919 * static_cast<std::uint32_t>(k);
            auto model = played(deal, 20 + static_cast<int>(deal % 5) * 20, seed);
            DataManager& dm = model->state();
            const std::mt19937 before = gameStream();
            fair[k] = sim::Bot::make(sim::BotKind::Lookahead, 5)->choose(dm);
            EXPECT_TRUE(gameStream() == before);
            seeing[k] = sim::Bot::make(sim::BotKind::Lookahead, 5, true)->choose(dm);
            EXPECT_TRUE(gameStream() == before);
            ASSERT_EQ(fair[k].has_value(), fair[0].has_value());
            if (fair[k]) {
                EXPECT_TRUE(*fair[k] == *fair[0]);
                seeingChanged += *seeing[k] == *seeing[0] ? 0 : 1;
            }
        }
    }
    EXPECT_GT(seeingChanged, 0);
    RandomSource::useSystem();
}

// The look-ahead's own stream moves on from turn to turn, and comes from the game's seed.
TEST(Lookahead, ItsOwnStreamMovesOnEachTurn) {
    auto model = played(3, 0, 50);
    std::mt19937 own(9);
    const auto first = sim::withOwnStream(own, [] { return RandomSource::spawnValue(); });
    const auto second = sim::withOwnStream(own, [] { return RandomSource::spawnValue(); });
    EXPECT_NE(first, second);
    std::mt19937 fresh(9);
    EXPECT_EQ(first, fresh());
    EXPECT_EQ(second, fresh());
    // The game's stream never saw either draw.
    std::mt19937 game(50);
    EXPECT_EQ(RandomSource::spawnValue(), game());
    RandomSource::useSystem();
}

} // namespace
