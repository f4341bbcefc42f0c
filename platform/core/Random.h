#pragma once
// The game's random numbers: one seedable generator (PCG32) so a seed replays a round exactly
// on every platform.
#include <cstdint>

namespace Platform {

class Random {
public:
    static void Seed(uint64_t seed);
    static float Range(float minInclusive, float maxInclusive);
    static int Range(int minInclusive, int maxExclusive);
    static float Value();  // in [0, 1], both included
    static uint32_t NextUInt();
};

}  // namespace Platform
