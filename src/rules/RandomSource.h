#pragma once

#include <cstdint>
#include <random>

// Every random draw of the rules goes through here. By default the seeds come
// from std::random_device and the spawn values from arc4random, as on the
// device; useSeed() switches both to one deterministic stream so a game can be
// reproduced (tests, a simulator, the desktop host's --seed).
namespace RandomSource {

// A seed for the fresh engine that each deal, enemy level and unit draw makes.
std::uint32_t nextSeed();
// A fresh engine for one call, seeded with nextSeed().
inline std::mt19937 freshEngine() { return std::mt19937(nextSeed()); }

// One uniformly distributed 32-bit value for the spawn rule.
std::uint32_t spawnValue();

void useSeed(std::uint32_t seed);
void useSystem();
bool isSeeded();

// Seeds the source while it lives; back to the system source after.
class ScopedSeed {
public:
    explicit ScopedSeed(std::uint32_t seed) { useSeed(seed); }
    ~ScopedSeed() { useSystem(); }
    ScopedSeed(const ScopedSeed&) = delete;
    ScopedSeed& operator=(const ScopedSeed&) = delete;
};

} // namespace RandomSource
