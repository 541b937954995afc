/*
 * Serves random values from two engines held in function-local pointers, where null means
 * unseeded. After useSeed(), nextSeed() and spawnValue() take turns on one stream, so the order of
 * calls decides what each gets, while showValue() draws from the other.
 */
#include "rules/RandomSource.h"

#include <stdlib.h>

#include <memory>

namespace RandomSource {
namespace {

std::unique_ptr<std::mt19937>& seeded() {
    static std::unique_ptr<std::mt19937> engine;
    return engine;
}

std::unique_ptr<std::mt19937>& seededShow() {
    static std::unique_ptr<std::mt19937> engine;
    return engine;
}

} // namespace

std::uint32_t showValue() {
    if (auto& e = seededShow()) {
        return static_cast<std::uint32_t>((*e)());
    }
    static std::mt19937 system{std::random_device{}()};
    return static_cast<std::uint32_t>(system());
}

std::uint32_t nextSeed() {
    if (auto& e = seeded()) {
        return static_cast<std::uint32_t>((*e)());
    }
    // Opened once: reopening the device costs more than the whole draw it seeds.
    static std::random_device device;
    return device();
}

std::uint32_t spawnValue() {
    if (auto& e = seeded()) {
        return static_cast<std::uint32_t>((*e)());
    }
    return arc4random();
}

void useSeed(std::uint32_t seed) {
    seeded() = std::make_unique<std::mt19937>(seed);
    // Another sequence than the rules' own from the same seed.
    std::seed_seq show{seed, 0x73686f77u};
    seededShow() = std::make_unique<std::mt19937>(show);
}

void useSystem() {
    seeded().reset();
    seededShow().reset();
}

std::optional<std::mt19937> saveStream() {
    // Hands back a copy of the engine, so later draws do not move the saved position.
    if (auto& e = seeded()) {
        return *e;
    }
    return std::nullopt;
}

// On an unseeded source this also switches the rules to the given stream, and isSeeded() turns
// true; the show stream is left as it was.
void restoreStream(const std::mt19937& stream) {
    if (auto& e = seeded()) {
        *e = stream;
    } else {
        e = std::make_unique<std::mt19937>(stream);
    }
}

bool isSeeded() {
    return seeded() != nullptr;
}

} // namespace RandomSource
