#include "platform/core/Random.h"

namespace Platform {
namespace {
// PCG32 (O'Neill): small, fast, and the same sequence on every platform.
uint64_t s_state = 0x853c49e6748fea9bULL;
constexpr uint64_t INCREMENT = 0xda3e39cb94b95bdbULL;
}  // namespace

uint32_t Random::NextUInt() {
    const uint64_t old = s_state;
    s_state = old * 6364136223846793005ULL + INCREMENT;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void Random::Seed(uint64_t seed) {
    s_state = 0;
    NextUInt();
    s_state += seed;
    NextUInt();
}

float Random::Value() {
    // 24 bits over [0, 2^24] so both 0 and 1 can come out.
    return static_cast<float>(NextUInt() % 16777217u) / 16777216.f;
}

float Random::Range(float minInclusive, float maxInclusive) { return minInclusive + (maxInclusive - minInclusive) * Value(); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    uint32_t r;
    do {
        r = NextUInt();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + r % span);
}

}  // namespace Platform
