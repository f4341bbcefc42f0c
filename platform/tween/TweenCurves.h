#pragma once
// The shapes of jumps, punches and shakes as pure functions of progress t in 0..1. Each starts
// and ends at exactly 0 offset, so the tweens built on them land exactly where they should.
#include <cstdint>

#include "platform/core/Math.h"

namespace Platform::TweenCurves {

// Height factor of `jumps` equal hops over t: 0 at every landing, 1 at the top of each hop.
float JumpHop(float t, int jumps);

// A punch: a swing out towards +1, then back and forth `vibrato` half-swings in all, each
// smaller than the last (parabolic humps, like the jump's), ending at rest. `elasticity` (0..1) is how far the back-swings go
// past the rest value, relative to the forward ones: 0 never passes it, 1 swings fully.
float Punch(float t, int vibrato, float elasticity);

// The two offsets a shake is moving between, kept so a step within one move costs a lerp.
struct ShakeCache {
    int segment = -1;
    Vector3 from{0.f};
    Vector3 to{0.f};
    Vector3 base{0.f};  // the shake's random axis and a direction across it, made once
    Vector3 side{0.f};
};

// A shake: `vibrato` straight moves between random offsets of up to `strength` per axis, ending
// at rest. Consecutive offsets point roughly opposite ways, deviating by up to `randomness`
// degrees; with `fadeOut` they shrink towards the end. The same seed gives the same shake.
// A cache, if given, must belong to this one shake (same strength, vibrato and seed).
Vector3 Shake(float t, const Vector3& strength, int vibrato, float randomness, bool fadeOut, uint32_t seed,
              ShakeCache* cache = nullptr);

}  // namespace Platform::TweenCurves
