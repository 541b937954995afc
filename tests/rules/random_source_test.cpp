#include "rules/RandomSource.h"

#include <gtest/gtest.h>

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

} // namespace
