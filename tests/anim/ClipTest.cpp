/*
 * Checks the data side of animation clips without an animator: reading a track between and beyond
 * its keys, mapping a running time to a time inside the clip, and keeping events sorted. Each test
 * builds its track or clip in place and queries it directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/AnimationClip.h"

using namespace Platform;

namespace {

struct TrackCase {
    const char* name;
    KeyInterpolation interpolation;
    float time;
    float expected;  // y of the keys (0, 0) (1, 2) (3, 4)
};

// The second segment is 2 s long, so time 2 is half way from 2 to 4. Smooth follows s * s * (3 -
// 2s): at 0.25 that is 0.15625 of the way, giving 0.3125 where linear would give 0.5.
const TrackCase TRACK_CASES[] = {
    {"LinearMidpoint", KeyInterpolation::Linear, 0.5f, 1.f},
    {"LinearSecondSegment", KeyInterpolation::Linear, 2.f, 3.f},
    {"SmoothEasesOutOfTheKey", KeyInterpolation::Smooth, 0.25f, 2.f * (0.25f * 0.25f * (3.f - 0.5f))},
    {"SmoothMidpointIsHalfWay", KeyInterpolation::Smooth, 0.5f, 1.f},
    {"StepHoldsTheEarlierKey", KeyInterpolation::Step, 0.99f, 0.f},
    {"StepOnAKey", KeyInterpolation::Step, 1.f, 2.f},
    {"BeforeTheFirstKeyHolds", KeyInterpolation::Linear, -1.f, 0.f},
    {"AfterTheLastKeyHolds", KeyInterpolation::Smooth, 9.f, 4.f},
    {"ExactlyOnTheLastKey", KeyInterpolation::Linear, 3.f, 4.f},
};

class TrackEvaluation : public testing::TestWithParam<TrackCase> {};

TEST_P(TrackEvaluation, ReadsTheCurve) {
    const TrackCase& c = GetParam();
    TransformTrack track;
    track.interpolation = c.interpolation;
    // x and z are the same in all three keys, so a change in them would mean that components got
    // mixed up.
    track.AddKey(0.f, Vector3(5.f, 0.f, -1.f));
    track.AddKey(1.f, Vector3(5.f, 2.f, -1.f));
    track.AddKey(3.f, Vector3(5.f, 4.f, -1.f));
    const Vector4 v = track.Evaluate(c.time);
    EXPECT_NEAR(v.y, c.expected, 1e-5f);
    EXPECT_FLOAT_EQ(v.x, 5.f);
    EXPECT_FLOAT_EQ(v.z, -1.f);
}

INSTANTIATE_TEST_SUITE_P(Keys, TrackEvaluation, testing::ValuesIn(TRACK_CASES),
                         [](const testing::TestParamInfo<TrackCase>& info) { return info.param.name; });

TEST(TrackEvaluation, RotationTakesTheShortWayAcrossTheHalfTurn) {
    TransformTrack track;
    track.property = AnimatedProperty::LocalRotation;
    track.AddRotationKey(0.f, Vector3(0.f, 170.f, 0.f));
    track.AddRotationKey(1.f, Vector3(0.f, -170.f, 0.f));
    const Vector4 v = track.Evaluate(0.5f);
    // The quaternion constructor takes w first, while the track's vector holds it last.
    const Quaternion q(v.w, v.x, v.y, v.z);
    EXPECT_NEAR(glm::length(v), 1.f, 1e-5f);
    // Half way the short way is a half turn about y: forward points backwards.
    const Vector3 forward = q * Vector3(0.f, 0.f, 1.f);
    // The long way round would pass through 0 degrees and leave forward at +1.
    EXPECT_NEAR(forward.z, -1.f, 1e-4f);
}

TEST(TrackEvaluation, ASingleKeyHoldsEverywhere) {
    TransformTrack track;
    track.AddKey(0.5f, Vector3(1.f, 2.f, 3.f));
    EXPECT_EQ(track.Evaluate(-3.f), Vector4(1.f, 2.f, 3.f, 0.f));
    EXPECT_EQ(track.Evaluate(7.f), Vector4(1.f, 2.f, 3.f, 0.f));
}

TEST(ClipTime, WrapsWhenLoopingAndHoldsOtherwise) {
    AnimationClip clip;
    clip.length = 0.5f;
    clip.loop = false;
    EXPECT_FLOAT_EQ(clip.LocalTime(0.2), 0.2f);
    EXPECT_FLOAT_EQ(clip.LocalTime(2.0), 0.5f);
    EXPECT_FLOAT_EQ(clip.LocalTime(-1.0), 0.f);
    clip.loop = true;
    // 1.2 s is two passes of 0.5 s with 0.2 s left over.
    EXPECT_NEAR(clip.LocalTime(1.2), 0.2f, 1e-6f);
    // A long-running loop keeps its precision (state time is double).
    EXPECT_NEAR(clip.LocalTime(100000.25), 0.25f, 1e-4f);
    // A clip of length 0 has nothing to wrap into and gives 0 even when looping.
    clip.length = 0.f;
    EXPECT_FLOAT_EQ(clip.LocalTime(3.0), 0.f);
}

TEST(ClipEvents, StayInTimeOrderWhateverTheOrderAdded) {
    AnimationClip clip;
    clip.length = 1.f;
    clip.AddEvent(0.8f, "c");
    clip.AddEvent(0.1f, "a");
    clip.AddEvent(0.5f, "b");
    // Events at equal times keep the order they were added in, so b stays before b2.
    clip.AddEvent(0.5f, "b2");
    ASSERT_EQ(clip.events.size(), 4u);
    EXPECT_EQ(clip.events[0].function, "a");
    EXPECT_EQ(clip.events[1].function, "b");
    EXPECT_EQ(clip.events[2].function, "b2");
    EXPECT_EQ(clip.events[3].function, "c");
}

}  // namespace
