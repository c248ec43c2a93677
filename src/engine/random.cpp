/*
 * A splitmix64 generator with one global state: each draw adds a fixed constant and scrambles the
 * sum, so results depend only on the seed and the number of draws before.
 */
#include "engine/random.h"

namespace engine {

namespace {
std::uint64_t gState = 0x9E3779B97F4A7C15ull;
}

void Random::InitState(std::uint64_t seed) {
    // splitmix64 scrambles small seeds into a well-spread state
    gState = seed + 0x9E3779B97F4A7C15ull;
}

std::uint64_t Random::Next() {
    std::uint64_t z = (gState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Taken in 64 bits because the distance between two ints can exceed an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    // For a span of 10, the top six values of the 64-bit range are drawn again.
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

float Random::Value() { return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24); }

}  // namespace engine
