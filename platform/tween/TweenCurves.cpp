#include "platform/tween/TweenCurves.h"

#include <algorithm>
#include <cmath>

namespace Platform::TweenCurves {
namespace {

constexpr float PI = 3.14159265358979f;

// A well-mixed 32-bit hash, so shake points need no stored state.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Unit(uint32_t seed, uint32_t k, uint32_t salt) {
    return static_cast<float>(Mix(seed * 0x9E3779B9U + k * 0x85EBCA6BU + salt) >> 8) * (1.f / 16777216.f);
}

// The shake's random axis, and a direction across it to tilt the points about.
void ShakeAxes(uint32_t seed, ShakeCache& c) {
    const float yaw = Unit(seed, 0, 1) * 2.f * PI;
    const float up = Unit(seed, 0, 2) * 2.f - 1.f;
    const float ring = std::sqrt(std::max(0.f, 1.f - up * up));
    c.base = Vector3(ring * std::cos(yaw), up, ring * std::sin(yaw));
    const Vector3 helper = std::fabs(c.base.y) < 0.9f ? Vector3(0.f, 1.f, 0.f) : Vector3(1.f, 0.f, 0.f);
    c.side = glm::normalize(glm::cross(c.base, helper));
}

// The k-th shake point (1 .. vibrato - 1): the axis flipped every other point and tilted at
// random about a random direction across it. Points 0 and vibrato are at rest.
Vector3 ShakePoint(int k, int vibrato, const Vector3& strength, float randomness, bool fadeOut, uint32_t seed,
                   const ShakeCache& c) {
    if (k <= 0 || k >= vibrato) return Vector3(0.f);
    // Turning a vector about an axis at right angles to it is v cos a + (axis x v) sin a.
    const float spin = Unit(seed, static_cast<uint32_t>(k), 3) * 2.f * PI;
    const Vector3 axis = c.side * std::cos(spin) + glm::cross(c.base, c.side) * std::sin(spin);
    const float tilt = glm::radians((Unit(seed, static_cast<uint32_t>(k), 4) * 2.f - 1.f) * randomness);
    Vector3 direction = c.base * std::cos(tilt) + glm::cross(axis, c.base) * std::sin(tilt);
    if (k % 2 == 0) direction = -direction;
    const float amplitude = fadeOut ? 1.f - static_cast<float>(k) / static_cast<float>(vibrato) : 1.f;
    return direction * strength * amplitude;
}

}  // namespace

float JumpHop(float t, int jumps) {
    if (!(t > 0.f) || t >= 1.f) return 0.f;
    const int n = std::max(1, jumps);
    const float phase = t * static_cast<float>(n);
    const float s = phase - static_cast<float>(static_cast<int>(phase));  // t > 0: truncation is floor
    return 4.f * s * (1.f - s);
}

float Punch(float t, int vibrato, float elasticity) {
    if (!(t > 0.f) || t >= 1.f) return 0.f;
    const int n = std::max(1, vibrato);
    const float phase = t * static_cast<float>(n);
    const int swing = std::min(n - 1, static_cast<int>(phase));
    const float within = phase - static_cast<float>(swing);
    const float decay = 1.f - static_cast<float>(swing) / static_cast<float>(n);
    const float side = swing % 2 == 0 ? 1.f : -std::clamp(elasticity, 0.f, 1.f);
    // Each swing is the jump's parabolic hump: at rest at both ends, full at the middle.
    return side * decay * 4.f * within * (1.f - within);
}

Vector3 Shake(float t, const Vector3& strength, int vibrato, float randomness, bool fadeOut, uint32_t seed,
              ShakeCache* cache) {
    if (!(t > 0.f) || t >= 1.f) return Vector3(0.f);
    const int n = std::max(2, vibrato);
    const float phase = t * static_cast<float>(n);
    const int k = std::min(n - 1, static_cast<int>(phase));
    const float within = phase - static_cast<float>(k);
    ShakeCache local;
    ShakeCache& c = cache ? *cache : local;
    if (c.segment != k) {
        if (c.segment < 0) ShakeAxes(seed, c);
        // Moving on by one move, the old end is the new start.
        c.from = c.segment == k - 1 ? c.to : ShakePoint(k, n, strength, randomness, fadeOut, seed, c);
        c.to = ShakePoint(k + 1, n, strength, randomness, fadeOut, seed, c);
        c.segment = k;
    }
    return c.from * (1.f - within) + c.to * within;
}

}  // namespace Platform::TweenCurves
