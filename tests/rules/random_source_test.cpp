#include "rules/RandomSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

std::vector<std::uint32_t> draws() {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < 4; ++i) {
        out.push_back(RandomSource::spawnValue());
        out.push_back(RandomSource::freshEngine()());
    }
    return out;
}

TEST(RandomSource, SeededStreamRepeatsAndSystemIsTheDefault) {
    EXPECT_FALSE(RandomSource::isSeeded());
    std::vector<std::uint32_t> first, second, other;
    {
        RandomSource::ScopedSeed seed(99);
        EXPECT_TRUE(RandomSource::isSeeded());
        first = draws();
    }
    EXPECT_FALSE(RandomSource::isSeeded());
    {
        RandomSource::ScopedSeed seed(99);
        second = draws();
    }
    {
        RandomSource::ScopedSeed seed(100);
        other = draws();
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    // Unseeded draws are non-deterministic; two runs of eight words agreeing is not credible.
    EXPECT_NE(draws(), draws());
}

// What the scenes show at random repeats with the seed, from a stream of its own: drawing it
// never moves the rules' stream, so a look-ahead that copies that stream stays true.
TEST(RandomSource, ShowValuesRepeatWithTheSeedAndLeaveTheRulesStreamAlone) {
    std::vector<std::uint32_t> shown, again, rules, rulesAlone;
    {
        RandomSource::ScopedSeed seed(7);
        for (int i = 0; i < 8; ++i) {
            shown.push_back(RandomSource::showValue());
            rules.push_back(RandomSource::spawnValue());
        }
    }
    {
        RandomSource::ScopedSeed seed(7);
        for (int i = 0; i < 8; ++i) {
            rulesAlone.push_back(RandomSource::spawnValue());
        }
    }
    {
        RandomSource::ScopedSeed seed(7);
        for (int i = 0; i < 8; ++i) {
            again.push_back(RandomSource::showValue());
        }
    }
    EXPECT_EQ(shown, again);
    EXPECT_EQ(rules, rulesAlone);
    EXPECT_NE(shown, rules);
}

} // namespace

namespace {

// The engine's state holds 624 words, so 2000 draws pass through several refills, where a faulty
// step would first show.
TEST(Mt19937, SameOutputAsTheStandardEngineAcrossRounds) {
    for (std::uint32_t seed : {0u, 1u, 5489u, 0xdeadbeefu, 0xffffffffu}) {
        RandomSource::Mt19937 lazy(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(lazy(), reference()) << "seed " << seed << " draw " << i;
        }
    }
}

// std::shuffle also uses the engine's min and max, so these must match too.
TEST(Mt19937, ShufflesLikeTheStandardEngine) {
    std::vector<int> a(13), b(13);
    for (int i = 0; i < 13; ++i) {
        a[i] = b[i] = i;
    }
    RandomSource::Mt19937 lazy(77);
    std::mt19937 reference(77);
    std::shuffle(a.begin(), a.end(), lazy);
    std::shuffle(b.begin(), b.end(), reference);
    EXPECT_EQ(a, b);
}

} // namespace

// The rules' shuffle takes GCC's draws and swaps, so every seed keeps the game it dealt with
// std::shuffle; elsewhere (a browser build, a phone) it deals that same game.
TEST(RandomSource, ShuffleDealsAsGccsStdShuffleForEverySizeAndSeed) {
#ifndef __GLIBCXX__
    GTEST_SKIP() << "compares with GCC's standard library";
#else
    for (const std::size_t n : {0u, 1u, 2u, 3u, 9u, 12u, 25u, 26u, 101u, 65535u, 65536u, 70001u}) {
        for (std::uint32_t seed = 1; seed <= (n > 1000 ? 3u : 60u); ++seed) {
            std::vector<int> ours(n), theirs(n);
            for (std::size_t i = 0; i < n; ++i) {
                ours[i] = theirs[i] = static_cast<int>(i);
            }
            RandomSource::Mt19937 a(seed);
            std::mt19937 b(seed);
            RandomSource::shuffle(ours.begin(), ours.end(), a);
            std::shuffle(theirs.begin(), theirs.end(), b);
            ASSERT_EQ(ours, theirs) << n << " values, seed " << seed;
            EXPECT_EQ(a(), b()) << "the same number of draws, " << n << " values";
        }
    }
#endif
}
