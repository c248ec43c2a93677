#pragma once
// The game's random numbers: one seedable generator, so a seed replays a game exactly.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [0, 1).
    static float Value();

private:
    static std::uint64_t Next();
};

}  // namespace engine
