// Tween component timing at its edges: a zero duration, the factor at each frame of the loop
// styles, and the delay that disabling arms again.
#include <gtest/gtest.h>

#include "framework/tween/ScaleTweener.h"
#include "platform/core/HeadlessHost.h"

using namespace Platform;
using namespace Orvix::Tween;

namespace {

// Steps of 1/64 s add up exactly, so factors can be compared without rounding slack.
HeadlessConfig ExactFrames() {
    HeadlessConfig config;
    config.frameSeconds = 1.0 / 64.0;
    return config;
}

struct AuditFixture : ::testing::Test {
    HeadlessHost host{ExactFrames()};
    Object* object = Object::Create("audited");

    ScaleTweener* MakeScale(float duration, LoopStyle style) {
        auto* s = object->AddComponent<ScaleTweener>();
        s->m_from = Vector3(0.f);
        s->m_to = Vector3(1.f);
        s->m_duration = duration;
        s->m_loopStyle = style;
        return s;
    }
};

TEST_F(AuditFixture, AZeroDurationRunJumpsToTheEndInThePlayAndFinishesOnce) {
    ScaleTweener* s = MakeScale(0.f, LoopStyle::Once);
    int finished = 0;
    s->AddOnFinished([&] { ++finished; });
    s->Play(true);
    EXPECT_FLOAT_EQ(s->AmountPerDelta(), 1000.f);
    EXPECT_EQ(object->GetTransform().LocalScale(), Vector3(1.f));
    EXPECT_FALSE(s->Enabled());
    EXPECT_EQ(finished, 1);
    host.Step(5);
    EXPECT_EQ(finished, 1);
}

// The factor after n frames of a run of 1 s played forward in frame 0.
TEST_F(AuditFixture, LoopStylesAtEachEnd) {
    struct Row {
        LoopStyle style;
        int frames;
        float factor;
        bool enabled;
    };
    const Row rows[] = {
        {LoopStyle::Loop, 32, 0.5f, true},       {LoopStyle::Loop, 72, 0.125f, true},
        {LoopStyle::PingPong, 48, 0.75f, true},  {LoopStyle::PingPong, 80, 0.75f, true},
        {LoopStyle::PingPong, 136, 0.125f, true}, {LoopStyle::Once, 63, 63.f / 64.f, true},
        {LoopStyle::Once, 65, 1.f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.style) * 1000 + r.frames);
        ScaleTweener* s = MakeScale(1.f, r.style);
        s->Play(true);
        host.Step(r.frames);
        EXPECT_NEAR(s->TweenFactor(), r.factor, 1e-5f);
        EXPECT_EQ(s->Enabled(), r.enabled);
        Object::Destroy(s);
        host.Step(1);
    }
}

TEST_F(AuditFixture, DisablingArmsTheDelayAgain) {
    ScaleTweener* s = MakeScale(1.f, LoopStyle::Loop);
    s->m_delay = 0.25f;
    s->Play(true);
    host.Step(32);  // 0.25 s waited, then about 0.25 s moved
    const float moved = s->TweenFactor();
    EXPECT_GT(moved, 0.2f);
    EXPECT_LT(moved, 0.3f);
    s->SetEnabled(false);
    s->SetEnabled(true);
    host.Step(15);  // within the new delay: the factor stays
    EXPECT_FLOAT_EQ(s->TweenFactor(), moved);
    host.Step(8);
    EXPECT_GT(s->TweenFactor(), moved);
}

}  // namespace
