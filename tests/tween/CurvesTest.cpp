/*
 * Checks the hop, punch and shake curves, which turn a time from 0 to 1 into a height or an
 * offset. The tests share no state: each calls the functions directly and compares exact rest
 * points, known heights or bounds over many sampled times.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/TweenCurves.h"

using namespace Platform;

namespace {

TEST(JumpHop, LandsAtEveryHopAndPeaksBetween) {
    struct Row {
        int jumps;
        float t;
        float height;
    };
    // Within one hop the heights fit 4u(1 - u): a quarter of the way gives 4 * 0.25 * 0.75 = 0.75.
    // With three hops, 1/6 is the middle of the first and 2/3 the landing of the second.
    const Row rows[] = {
        {1, 0.f, 0.f}, {1, 0.5f, 1.f}, {1, 0.25f, 0.75f}, {1, 1.f, 0.f},
        {2, 0.25f, 1.f}, {2, 0.5f, 0.f}, {2, 0.75f, 1.f}, {2, 1.f, 0.f},
        {3, 1.f / 6.f, 1.f}, {3, 2.f / 3.f, 0.f},
    };
    for (const Row& r : rows) EXPECT_NEAR(TweenCurves::JumpHop(r.t, r.jumps), r.height, 1e-5f) << r.jumps << " hops at " << r.t;
}

TEST(Punch, StartsAndEndsAtRestAndDecays) {
    EXPECT_EQ(TweenCurves::Punch(0.f, 10, 1.f), 0.f);
    EXPECT_EQ(TweenCurves::Punch(1.f, 10, 1.f), 0.f);
    // First half-swing goes out fully, the next comes back smaller, past rest.
    EXPECT_NEAR(TweenCurves::Punch(0.05f, 10, 1.f), 1.f, 1e-5f);
    EXPECT_NEAR(TweenCurves::Punch(0.15f, 10, 1.f), -0.9f, 1e-5f);
    // Starts above the largest possible swing of 1, so the first comparison holds.
    float previousPeak = 2.f;
    for (int swing = 0; swing < 10; ++swing) {
        // Samples the middle of each swing. The sign alternates from swing to swing, so only the
        // size is compared.
        const float peak = std::fabs(TweenCurves::Punch((swing + 0.5f) / 10.f, 10, 1.f));
        EXPECT_LT(peak, previousPeak);
        previousPeak = peak;
    }
}

TEST(Punch, ZeroElasticityNeverPassesRest) {
    for (int i = 1; i < 100; ++i) EXPECT_GE(TweenCurves::Punch(i / 100.f, 10, 0.f), 0.f);
}

TEST(Shake, StaysWithinStrengthEndsAtRestAndRepeatsForASeed) {
    const Vector3 strength(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(TweenCurves::Shake(0.f, strength, 10, 90.f, true, 7), Vector3(0.f));
    EXPECT_EQ(TweenCurves::Shake(1.f, strength, 10, 90.f, true, 7), Vector3(0.f));
    bool moved = false;
    for (int i = 1; i < 100; ++i) {
        const float t = i / 100.f;
        const Vector3 o = TweenCurves::Shake(t, strength, 10, 90.f, false, 7);
        for (int a = 0; a < 3; ++a) EXPECT_LE(std::fabs(o[a]), strength[a] + 1e-6f);
        EXPECT_EQ(o, TweenCurves::Shake(t, strength, 10, 90.f, false, 7));
        // An offset that stayed zero would pass the bounds above, so at least one sample must
        // really move.
        moved = moved || glm::length(o) > 0.01f;
    }
    EXPECT_TRUE(moved);
    EXPECT_NE(TweenCurves::Shake(0.3f, strength, 10, 90.f, false, 7), TweenCurves::Shake(0.3f, strength, 10, 90.f, false, 8));
}

TEST(Shake, FadeOutShrinksTheLaterOffsets) {
    const Vector3 s(1.f);
    // Points sit at k / vibrato; compare an early one with a late one.
    const float early = glm::length(TweenCurves::Shake(0.1f, s, 10, 0.f, true, 3));
    const float late = glm::length(TweenCurves::Shake(0.9f, s, 10, 0.f, true, 3));
    // At 0.1 the fade leaves 0.9 of the strength and at 0.9 only 0.1. Without the fade the late
    // point keeps its full length of 1.
    EXPECT_NEAR(early, 0.9f, 1e-4f);
    EXPECT_NEAR(late, 0.1f, 1e-4f);
    EXPECT_NEAR(glm::length(TweenCurves::Shake(0.9f, s, 10, 0.f, false, 3)), 1.f, 1e-4f);
}

TEST(Shake, WithoutRandomnessConsecutivePointsAreOpposite) {
    const Vector3 a = TweenCurves::Shake(0.1f, Vector3(1.f), 10, 0.f, false, 11);
    const Vector3 b = TweenCurves::Shake(0.2f, Vector3(1.f), 10, 0.f, false, 11);
    // Both points have length 1, so a dot product of -1 means exactly opposite directions.
    EXPECT_NEAR(glm::dot(a, b), -1.f, 1e-4f);
}

}  // namespace
