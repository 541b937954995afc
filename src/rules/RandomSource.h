#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <utility>

// Every random draw of the rules goes through here. By default the seeds come
// from std::random_device and the spawn values from arc4random, as on the
// device; useSeed() switches both to one deterministic stream so a game can be
// reproduced (tests, a simulator, the desktop host's --seed).
namespace RandomSource {

// MT19937 with exactly the output of std::mt19937, but its state is set up and
// twisted word by word as values are drawn. The rules make a fresh engine for
// each shuffle of a dozen values, which would otherwise pay for all 624 words.
class Mt19937 {
public:
    using result_type = std::uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xffffffffu; }

    explicit Mt19937(result_type seed) { x_[0] = seed; }

    result_type operator()() {
        if (next_ == kN) {
            next_ = 0;
        }
        const int k = next_;
        // The word k + 397 still holds its value from before this round while k < 227.
        initUpTo(k < kN - kM ? k + kM : kN - 1);
        const result_type y = (x_[k] & 0x80000000u) | (x_[(k + 1) % kN] & 0x7fffffffu);
        x_[k] = x_[(k + kM) % kN] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
        ++next_;
        result_type z = x_[k];
        z ^= z >> 11;
        z ^= (z << 7) & 0x9d2c5680u;
        z ^= (z << 15) & 0xefc60000u;
        z ^= z >> 18;
        return z;
    }

private:
    static constexpr int kN = 624;
    static constexpr int kM = 397;

    void initUpTo(int index) {
        for (; ready_ <= index; ++ready_) {
            const result_type prev = x_[ready_ - 1];
            x_[ready_] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<result_type>(ready_);
        }
    }

    result_type x_[kN];
    int ready_ = 1; // words of the initial state computed so far
    int next_ = 0;  // word to twist and return next
};

// A seed for the fresh engine that each deal, enemy level and unit draw makes.
std::uint32_t nextSeed();
// A fresh engine for one call, seeded with nextSeed().
inline Mt19937 freshEngine() {
    return Mt19937(nextSeed());
}

// A value in [0, range), range > 0, from 32-bit draws: Lemire's nearly divisionless method,
// which draws again only for the few values that would bias the result.
template <class Engine>
std::uint32_t below(Engine& engine, std::uint32_t range) {
    static_assert(Engine::min() == 0 && Engine::max() == 0xffffffffu, "a 32-bit engine");
    std::uint64_t product = std::uint64_t(engine()) * range;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
        const std::uint32_t threshold = static_cast<std::uint32_t>(-range) % range;
        while (low < threshold) {
            product = std::uint64_t(engine()) * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

// Shuffles as GCC's standard library does (the same draws, the same swaps), on every
// standard library: std::shuffle's draws are the library's own, and a seed must deal the
// same board on the desktop, in a browser build and on a phone.
template <class Iterator, class Engine>
void shuffle(Iterator first, Iterator last, Engine& engine) {
    const auto n = static_cast<std::uint64_t>(last - first);
    if (n == 0) {
        return;
    }
    using std::swap;
    if (0xffffffffu / n >= n) {
        // Two swap positions from one draw: an odd count of swaps is begun with one alone.
        Iterator i = first + 1;
        if (n % 2 == 0) {
            swap(*i, *(first + below(engine, 2)));
            ++i;
        }
        while (i != last) {
            const auto range = static_cast<std::uint32_t>(i - first) + 1;
            const std::uint32_t both = below(engine, range * (range + 1));
            swap(*i, *(first + both / (range + 1)));
            ++i;
            swap(*i, *(first + both % (range + 1)));
            ++i;
        }
        return;
    }
    for (Iterator i = first + 1; i != last; ++i) {
        swap(*i, *(first + below(engine, static_cast<std::uint32_t>(i - first) + 1)));
    }
}

// One uniformly distributed 32-bit value for the spawn rule.
std::uint32_t spawnValue();

// One 32-bit value for what a scene shows at random (the mission sparkle). It has a
// stream of its own, seeded by useSeed() as well, so a replay shows the same and the
// rules' stream, which a look-ahead copies and puts back, never depends on drawing.
std::uint32_t showValue();

void useSeed(std::uint32_t seed);
void useSystem();
bool isSeeded();

// The seeded stream where it stands (none while unseeded), so a look-ahead can
// draw what the game will draw next and then put the stream back.
std::optional<std::mt19937> saveStream();
void restoreStream(const std::mt19937& stream);

// Seeds the source while it lives; back to the system source after.
class ScopedSeed {
public:
    explicit ScopedSeed(std::uint32_t seed) { useSeed(seed); }
    ~ScopedSeed() { useSystem(); }
    ScopedSeed(const ScopedSeed&) = delete;
    ScopedSeed& operator=(const ScopedSeed&) = delete;
};

} // namespace RandomSource
