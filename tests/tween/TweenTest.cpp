/*
 * Drives single tweens through a headless engine at 60 frames a second and checks the values they
 * write, the frame they end on and how often they call back. Two tables feed parameterized tests,
 * one for kinds of value and one for loop types; the other tests build their own tweens. Each test
 * makes tweens, steps the host and then reads the transform, the handle or the manager's active
 * count. Time moves only through these steps, so durations turn into exact frame counts: 0.5 s is
 * 30 frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "tests/tween/TweenFixture.h"

using namespace Platform;
using TweenTests::Alignment;
using TweenTests::TweenFixture;

namespace {

// --- every kind lands exactly on its end and calls back once ---

struct EndCase {
    // Used as the test name suffix, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    std::function<TweenHandle(Transform&, Vector4&)> make;  // the Vector4 is a plain value to tween
    // Brings whatever was tweened into four components, with 0 in the unused ones, so one loop can
    // compare every kind.
    std::function<Vector4(Transform&, const Vector4&)> read;
    Vector4 expected;
    bool exact;  // world-space writes go through the parent's inverse and may be a hair off
};

// The expected values rest on the start set up in the test: local (1, 2, 3) under a parent at (10,
// 20, 30), so world (11, 22, 33). MoveY to 7 must therefore give (11, 7, 33), and LocalMoveX to
// 0.3 must leave 2 and 3 alone. Change that setup and these rows change with it.
const EndCase END_CASES[] = {
    {"LocalMove", [](Transform& t, Vector4&) { return Tween::LocalMove(t, Vector3(0.1f, 0.3f, 0.7f), 0.5f); },
     [](Transform& t, const Vector4&) { return Vector4(t.LocalPosition(), 0.f); }, Vector4(0.1f, 0.3f, 0.7f, 0.f), true},
    {"LocalMoveXKeepsOtherAxes", [](Transform& t, Vector4&) { return Tween::LocalMoveX(t, 0.3f, 0.5f); },
     [](Transform& t, const Vector4&) { return Vector4(t.LocalPosition(), 0.f); }, Vector4(0.3f, 2.f, 3.f, 0.f), true},
    {"MoveUnderAParent", [](Transform& t, Vector4&) { return Tween::Move(t, Vector3(-4.f, 0.5f, 9.f), 0.5f); },
     [](Transform& t, const Vector4&) { return Vector4(t.Position(), 0.f); }, Vector4(-4.f, 0.5f, 9.f, 0.f), false},
    {"MoveY", [](Transform& t, Vector4&) { return Tween::MoveY(t, 7.f, 0.5f); },
     [](Transform& t, const Vector4&) { return Vector4(t.Position(), 0.f); }, Vector4(11.f, 7.f, 33.f, 0.f), false},
    {"Scale", [](Transform& t, Vector4&) { return Tween::Scale(t, 1.7f, 0.5f); },
     [](Transform& t, const Vector4&) { return Vector4(t.LocalScale(), 0.f); }, Vector4(1.7f, 1.7f, 1.7f, 0.f), true},
    {"ScaleY", [](Transform& t, Vector4&) { return Tween::ScaleY(t, 0.1f, 0.5f); },
     [](Transform& t, const Vector4&) { return Vector4(t.LocalScale(), 0.f); }, Vector4(1.f, 0.1f, 1.f, 0.f), true},
    {"Float", [](Transform&, Vector4& v) {
         return Tween::To<float>(TweenTarget::Id(&v), [&v] { return v.x; }, [&v](float x) { v.x = x; }, 0.3f, 0.5f);
     },
     [](Transform&, const Vector4& v) { return v; }, Vector4(0.3f, 1.f, 1.f, 1.f), true},
    {"Color", [](Transform&, Vector4& v) {
         return Tween::To<Color>(TweenTarget::Id(&v), [&v] { return v; }, [&v](const Color& c) { v = c; },
                                 Color(0.9f, 0.1f, 0.2f, 0.7f), 0.5f);
     },
     [](Transform&, const Vector4& v) { return v; }, Vector4(0.9f, 0.1f, 0.2f, 0.7f), true},
};

// Joins the engine fixture with the table row, so each row runs in a fresh engine.
class TweenEnd : public TweenFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TweenEnd, LandsExactlyOnTheEndOnTheFrameItsTimeHasPassedAndCallsBackOnce) {
    const EndCase& c = GetParam();
    Object* parent = Object::Create("parent");
    parent->GetTransform().SetPosition(Vector3(10.f, 20.f, 30.f));
    t.SetParent(&parent->GetTransform(), false);
    t.SetLocalPosition(Vector3(1.f, 2.f, 3.f));
    Vector4 value(1.f, 1.f, 1.f, 1.f);
    int completions = 0;
    // OutBack overshoots its end and comes back, so landing on the exact value shows that the last
    // write is the end itself and not a rounded curve value.
    TweenHandle h = c.make(t, value).SetEase(Ease::OutBack).OnComplete([&] { ++completions; });
    host.Step(29);  // 0.5 s at 60 fps ends on the 30th frame after the one that made it
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completions, 0);
    host.Step(1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(completions, 1);
    const Vector4 got = c.read(t, value);
    for (int i = 0; i < 4; ++i) {
        if (c.exact) {
            EXPECT_EQ(got[i], c.expected[i]) << c.name << " component " << i;
        } else {
            EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << c.name << " component " << i;
        }
    }
    // Another 30 frames would reveal a second completion or a late write.
    host.Step(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TweenEnd, ::testing::ValuesIn(END_CASES),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// --- completing, killing ---

TEST_F(TweenFixture, CompletingARunningTweenJumpsToTheEndAndFiresOnce) {
    int completions = 0;
    TweenHandle h = Tween::LocalMove(t, Vector3(4.f, 0.f, 0.f), 1.f).OnComplete([&] { ++completions; });
    // A quarter of a second is 15 frames, so the tween is under way but not done when it is
    // completed by hand.
    Seconds(0.25);
    EXPECT_GT(t.LocalPosition().x, 0.f);
    EXPECT_LT(t.LocalPosition().x, 4.f);
    h.Complete();
    EXPECT_EQ(t.LocalPosition().x, 4.f);
    EXPECT_EQ(completions, 1);
    // The tween has already ended, so completing it again through the handle does nothing and
    // completing by target finds 0 tweens.
    h.Complete();
    EXPECT_EQ(Tween::Complete(t), 0);
    Seconds(1.0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t.LocalPosition().x, 4.f);
}

TEST_F(TweenFixture, CompletingATweenThatHasNotStartedReadsItsStartThenLandsOnTheEnd) {
    t.SetLocalScale(Vector3(3.f));
    // The 2 s delay has not passed, so no start value has been read yet. Completing has to read it
    // first; y and z staying at 3 shows that just x is written.
    Tween::ScaleX(t, 0.5f, 1.f).SetDelay(2.f);
    EXPECT_EQ(Tween::Complete(t), 1);
    EXPECT_EQ(t.LocalScale(), Vector3(0.5f, 3.f, 3.f));
}

TEST_F(TweenFixture, KillLeavesTheValueWhereItIsAndCallsNothing) {
    int completions = 0;
    TweenHandle h = Tween::LocalMoveY(t, 10.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Seconds(0.5);
    // Kept for an exact comparison later: after the kill not even a tiny write is allowed.
    const float where = t.LocalPosition().y;
    EXPECT_NEAR(where, 5.f, 1e-3f);
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    Seconds(1.0);
    EXPECT_EQ(t.LocalPosition().y, where);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenFixture, KillAndCompleteByTargetTouchOnlyThatTarget) {
    Object* other = Object::Create("other");
    Tween::LocalMoveX(t, 1.f, 1.f);
    Tween::Scale(t, 2.f, 1.f);
    Tween::LocalMoveX(other->GetTransform(), 1.f, 1.f);
    Seconds(0.1);
    EXPECT_TRUE(Tween::IsTweening(&t));
    // Two tweens share this target, the move and the scale, so the count is 2. The tween of the
    // other object runs on and is ended separately below.
    EXPECT_EQ(Tween::Complete(t), 2);
    EXPECT_EQ(t.LocalPosition().x, 1.f);
    EXPECT_EQ(t.LocalScale(), Vector3(2.f));
    EXPECT_FALSE(Tween::IsTweening(&t));
    EXPECT_TRUE(Tween::IsTweening(&other->GetTransform()));
    EXPECT_LT(other->GetTransform().LocalPosition().x, 1.f);
    EXPECT_EQ(Tween::Kill(other->GetTransform()), 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

// --- loops ---

struct LoopCase {
    const char* name;
    LoopType type;
    // With a linear move from 0 to 1 in 1 s: Restart is back at 0.25, Yoyo returns from 1 to 0.75,
    // and Incremental adds to the 1 already covered, giving 1.25.
    float atOneAndAQuarter;  // loop 2, a quarter in
    float atEnd;             // after two loops
};

const LoopCase LOOP_CASES[] = {
    {"Restart", LoopType::Restart, 0.25f, 1.f},
    {"Yoyo", LoopType::Yoyo, 0.75f, 0.f},
    {"Incremental", LoopType::Incremental, 1.25f, 2.f},
};

// Pairs the engine fixture with one loop type per test.
class TweenLoops : public TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, EachLoopStartsAsItsTypeSays) {
    const LoopCase& c = GetParam();
    int steps = 0;
    int completions = 0;
    Tween::LocalMoveX(t, 1.f, 1.f).SetEase(Ease::Linear).SetLoops(2, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
        ++completions;
    });
    // 75 frames: one whole loop, which counts one step, and a quarter of the second.
    Seconds(1.25);
    EXPECT_NEAR(t.LocalPosition().x, c.atOneAndAQuarter, 1e-4f);
    EXPECT_EQ(steps, 1);
    Seconds(0.75);
    // The end is compared exactly. The last loop counts as a step and also triggers the single
    // completion.
    EXPECT_EQ(t.LocalPosition().x, c.atEnd);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completions, 1);
}

// The row's name becomes the end of the test name, so a failure tells which loop type broke.
INSTANTIATE_TEST_SUITE_P(Types, TweenLoops, ::testing::ValuesIn(LOOP_CASES),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST_F(TweenFixture, EndlessIncrementalSpinBeyond360KeepsTurningPastAFullTurn) {
    Tween::LocalRotate(t, Vector3(0.f, 360.f, 0.f), 5.f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    // A turn takes 5 s, so 2.5 s is 180 degrees. At 6.25 s the angle is 450 degrees, which is the
    // same rotation as 90.
    Seconds(2.5);
    EXPECT_GT(Alignment(t.LocalRotation(), QuaternionFromEuler(Vector3(0.f, 180.f, 0.f))), 0.9999f);
    Seconds(3.75);  // 6.25 s: one full turn and a quarter
    EXPECT_GT(Alignment(t.LocalRotation(), QuaternionFromEuler(Vector3(0.f, 90.f, 0.f))), 0.9999f);
    EXPECT_EQ(tweens.ActiveCount(), 1);
    // The short way to 360 degrees is no turn at all.
    Tween::Kill(t);
    // Killing leaves the object a quarter turned, so it is put back first. From identity, 360
    // degrees without the FastBeyond360 mode is the rotation it already has, and half way it has
    // not moved.
    t.SetLocalRotation(IdentityRotation());
    Tween::LocalRotate(t, Vector3(0.f, 360.f, 0.f), 5.f).SetEase(Ease::Linear);
    Seconds(2.5);
    EXPECT_GT(Alignment(t.LocalRotation(), IdentityRotation()), 0.9999f);
}

TEST_F(TweenFixture, TenHoursOfIncrementalSpinKeepPrecision) {
    // A turn every 0.7 s for ten hours is over 51000 turns, where a float angle is 2 degrees coarse.
    host.SetFrameSeconds(0.25);
    Tween::LocalRotate(t, Vector3(0.f, 360.f, 0.f), 0.7f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    // The extra frame brings the time to 36000.25 s, so the check falls in the middle of a turn.
    const int frames = 4 * 36000 + 1;
    host.Step(frames);
    // Dividing by the double 0.7 instead would be off by about 0.0009 turns, or 0.3 degrees, after
    // this many turns.
    const double turns = frames * 0.25 / static_cast<double>(0.7f);  // the duration as the tween holds it
    const double degrees = (turns - std::floor(turns)) * 360.0;
    // The remainder is about 334.6 degrees. A limit of 0.9999999 leaves room for roughly 0.05
    // degrees, far less than the 2 degree steps a float angle would have.
    EXPECT_GT(Alignment(t.LocalRotation(), QuaternionFromEuler(Vector3(0.f, static_cast<float>(degrees), 0.f))), 0.9999999f);
}

TEST_F(TweenFixture, FastRotationTakesTheShortWay) {
    t.SetLocalEulerAngles(Vector3(0.f, 350.f, 0.f));
    Tween::LocalRotate(t, Vector3(0.f, 10.f, 0.f), 1.f).SetEase(Ease::Linear);
    // From 350 to 10 the short way is 20 degrees through 0, so half way is 0. The long way would
    // be at 180.
    Seconds(0.5);
    EXPECT_GT(Alignment(t.LocalRotation(), QuaternionFromEuler(Vector3(0.f, 0.f, 0.f))), 0.9999f);
    Seconds(0.5);
    EXPECT_GT(Alignment(t.LocalRotation(), QuaternionFromEuler(Vector3(0.f, 10.f, 0.f))), 0.99999f);
}

// --- jumps, punches, shakes ---

TEST_F(TweenFixture, JumpHopsTheGivenNumberOfTimesAndLandsOnItsEnd) {
    // Two hops share the 1 s, so each takes 0.5 s: tops at 0.25 s and 0.75 s, ground at 0.5 s. The
    // x value runs linearly across both.
    Tween::LocalJump(t, Vector3(2.f, 0.f, 0.f), 1.f, 2, 1.f).SetEase(Ease::Linear);
    Seconds(0.25);
    EXPECT_NEAR(t.LocalPosition().y, 1.f, 1e-3f);  // top of the first hop
    EXPECT_NEAR(t.LocalPosition().x, 0.5f, 1e-3f);
    Seconds(0.25);
    EXPECT_NEAR(t.LocalPosition().y, 0.f, 1e-3f);  // landed between hops
    Seconds(0.25);
    EXPECT_NEAR(t.LocalPosition().y, 1.f, 1e-3f);
    Seconds(0.25);
    EXPECT_EQ(t.LocalPosition(), Vector3(2.f, 0.f, 0.f));
}

TEST_F(TweenFixture, WorldJumpToAHigherPlaceLandsOnItsHeight) {
    t.SetPosition(Vector3(0.f, 1.f, 0.f));
    Tween::Jump(t, Vector3(0.f, 3.25f, 0.f), 1.f, 1, 0.5f);
    float highest = 0.f;
    // 30 frames are the whole 0.5 s. The peak is sampled after every frame because the landing
    // value alone would not show the arc.
    for (int i = 0; i < 30; ++i) {
        host.Step(1);
        highest = std::max(highest, t.Position().y);
    }
    EXPECT_GT(highest, 3.25f);  // it rises above the landing place before coming down
    EXPECT_EQ(t.Position().y, 3.25f);
}

TEST_F(TweenFixture, PunchSwingsAndEndsAtTheStartValue) {
    t.SetLocalScale(Vector3(2.f, 0.5f, 2.f));
    Tween::PunchScale(t, Vector3(0.f, 0.1f, 0.f), 0.3f, 10, 1.f);
    float most = 0.f;
    // Starts above the values expected here, so the first sample replaces it.
    float least = 1.f;
    for (int i = 0; i < 18; ++i) {
        host.Step(1);
        most = std::max(most, t.LocalScale().y);
        least = std::min(least, t.LocalScale().y);
        EXPECT_EQ(t.LocalScale().x, 2.f);
    }
    EXPECT_GT(most, 0.55f);
    // Going below the start of 0.5 shows that it swings to both sides. The upper bound is start
    // plus punch, 0.5 + 0.1, with a little float slack.
    EXPECT_LT(least, 0.5f);
    EXPECT_LE(most, 0.6f + 1e-6f);
    EXPECT_EQ(t.LocalScale(), Vector3(2.f, 0.5f, 2.f));
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, ShakeStaysWithinItsStrengthAndEndsAtTheStartValue) {
    t.SetLocalScale(Vector3(1.f));
    Tween::ShakeScale(t, 0.35f, 0.1f, 10, 90.f, true);
    bool moved = false;
    // 21 frames are the full 0.35 s, so the last sample is the return to the start.
    for (int i = 0; i < 21; ++i) {
        host.Step(1);
        const Vector3 d = t.LocalScale() - Vector3(1.f);
        for (int a = 0; a < 3; ++a) EXPECT_LE(std::fabs(d[a]), 0.1f + 1e-5f);
        // Stays true once set, because the last frame has no offset left. Without it a shake that
        // does nothing would pass the bounds above.
        moved = moved || glm::length(d) > 0.01f;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(t.LocalScale(), Vector3(1.f));
}

// --- time ---

TEST_F(TweenFixture, TimeScaleZeroFreezesGameTimeTweensOnly) {
    Object* other = Object::Create("other");
    Transform& real = other->GetTransform();
    Tween::LocalMoveX(t, 1.f, 0.5f);
    Tween::LocalMoveX(real, 1.f, 0.5f).SetRealTime();
    // Real time goes on at scale 0, so the second tween finishes its 0.5 s within the next second
    // while the first gets no time at all.
    Time::SetScale(0.f);
    Seconds(1.0);
    EXPECT_EQ(t.LocalPosition().x, 0.f);
    EXPECT_EQ(real.LocalPosition().x, 1.f);
    Time::SetScale(1.f);
    // Half a second is enough for the frozen tween only because it starts from 0 and the stopped
    // second was not counted.
    Seconds(0.5);
    EXPECT_EQ(t.LocalPosition().x, 1.f);
}

TEST_F(TweenFixture, DelayHoldsStillAndTheStartIsReadWhenItBegins) {
    Tween::LocalMoveX(t, 10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
    Seconds(0.25);
    EXPECT_EQ(t.LocalPosition().x, 0.f);
    t.SetLocalPosition(Vector3(6.f, 0.f, 0.f));  // moved by someone else during the delay
    // The delay ends at 0.5 s, so at 1 s the move is half way from 6 to 10, which is 8. With a
    // start read at creation it would be 5.
    Seconds(0.25 + 0.5);
    EXPECT_NEAR(t.LocalPosition().x, 8.f, 1e-3f);
}

TEST_F(TweenFixture, DelayedCallRunsAfterItsDelay) {
    int calls = 0;
    Tween::DelayedCall(0.1f, [&] { ++calls; });
    // 0.1 s is 6 frames: nothing after five, one call on the sixth, and no repeat later.
    host.Step(5);
    EXPECT_EQ(calls, 0);
    host.Step(1);
    EXPECT_EQ(calls, 1);
    host.Step(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenFixture, RelativeEndIsAnOffsetFromTheStart) {
    t.SetLocalPosition(Vector3(0.f, -30.f, 0.f));
    // The end is start plus value, -30 + 30 = 0. Taken as an absolute end it would be 30.
    Tween::LocalMoveY(t, 30.f, 0.5f).SetRelative();
    Seconds(0.5);
    EXPECT_EQ(t.LocalPosition(), Vector3(0.f, 0.f, 0.f));
}

TEST_F(TweenFixture, TweensOfTwoAxesOfOneTransformDoNotFight) {
    Tween::LocalMoveX(t, 1.f, 0.5f);
    Tween::LocalMoveY(t, 2.f, 1.f);
    // The x move ends after half of this time. If the y move wrote the whole position from its own
    // start, x would not stay at 1.
    Seconds(1.0);
    EXPECT_EQ(t.LocalPosition(), Vector3(1.f, 2.f, 0.f));
}

// --- targets that go away, handles that outlive tweens, callbacks that make tweens ---

class Fader : public Behaviour {
public:
    float alpha = 1.f;
    // Counts setter calls, so a test can tell that writing went on even where the value alone
    // would not show it.
    int writes = 0;
};

TEST_F(TweenFixture, ATweenWhoseTargetIsDestroyedStopsWithoutTouchingIt) {
    int completions = 0;
    Tween::LocalMoveX(t, 1.f, 0.5f).OnComplete([&] { ++completions; });
    Fader* fader = object->AddComponent<Fader>();
    Object* keeper = Object::Create("keeper");
    Fader* kept = keeper->AddComponent<Fader>();
    auto fade = [](Fader* f) {
        return Tween::To<float>(TweenTarget::Of(*f), [f] { return f->alpha; },
                                [f](float a) {
                                    f->alpha = a;
                                    ++f->writes;
                                },
                                0.f, 0.5f);
    };
    // Two tweens now hang on the object that will be destroyed, one through its transform and one
    // through a component. The third belongs to the keeper and has to go on unharmed.
    fade(fader).OnComplete([&] { ++completions; });
    fade(kept);
    host.Step(3);
    Object::Destroy(object);
    host.Step(1);  // torn down at the end of this frame
    // Taken after the teardown, so later writes prove that the surviving tween still runs. The
    // destroyed fader is not read again.
    const int writesBefore = kept->writes;
    host.Step(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kept->alpha, 0.f);
    EXPECT_GT(kept->writes, writesBefore);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

class Starter : public Behaviour {
public:
    bool start = false;
    int frame = -1;
    // Makes its tween from inside the frame loop, unlike the tests that create theirs between
    // steps. The flag is cleared first so that one request makes one tween.
    void OnUpdate() override {
        Behaviour::OnUpdate();
        if (!start) return;
        start = false;
        Tween::LocalMoveX(GetTransform(), 1.f, 0.5f).OnComplete([this] { frame = static_cast<int>(Time::FrameCount()); });
    }
};

TEST_F(TweenFixture, ATweenMadeInAPerFrameHookEndsWhenItsTimeHasPassedLikeARoutineWait) {
    Starter* starter = object->AddComponent<Starter>();
    host.Step(2);
    starter->start = true;
    host.Step(1);  // made in frame 3
    const int made = static_cast<int>(Time::FrameCount());
    host.Step(40);
    // The frame that makes the tween gives it no time, so 0.5 s ends 30 frames later. The 40 steps
    // leave room to notice a late end.
    EXPECT_EQ(starter->frame, made + 30);
}

class Waiter : public Behaviour {
public:
    int resumedAt = -1;
    // Runs up to the wait when started, then stays suspended until the scale has ended, and notes
    // the frame in which it goes on.
    Routine ScaleThenNote() {
        co_await Tween::WaitFor(Tween::Scale(GetTransform(), 2.f, 0.5f));
        resumedAt = static_cast<int>(Time::FrameCount());
    }
};

TEST_F(TweenFixture, ARoutineCanWaitForATween) {
    Waiter* w = object->AddComponent<Waiter>();
    const int made = static_cast<int>(Time::FrameCount());
    w->StartRoutine(w->ScaleThenNote());
    host.Step(30);
    EXPECT_EQ(t.LocalScale(), Vector3(2.f));
    // The scale has landed on its 30th frame, but the routine goes on one frame later, hence made
    // + 31 below.
    EXPECT_EQ(w->resumedAt, -1);
    host.Step(1);
    EXPECT_EQ(w->resumedAt, made + 31);
}

TEST_F(TweenFixture, CompletingAnEndlessTweenEndsItsCurrentLoop) {
    int completions = 0;
    Tween::LocalMoveX(t, 1.f, 1.f).SetLoops(-1, LoopType::Incremental).OnComplete([&] { ++completions; });
    Seconds(2.5);
    // At 2.5 s the third loop is running and each loop adds 1, so completing lands on 3. An
    // endless tween has no last loop to jump to, so the current one ends it.
    EXPECT_EQ(Tween::Complete(t), 1);
    EXPECT_EQ(t.LocalPosition().x, 3.f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, ADelayedTweenWhoseTargetDiesIsDroppedWithoutWaitingForItsDelay) {
    Tween::Scale(t, 2.f, 1.f).SetDelay(10.f);
    Object::Destroy(object);
    // Two frames are far short of the 10 s delay, so the tween must be dropped because of its
    // target and not because its time came.
    host.Step(2);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, AHandleIsSafeAfterItsTweenEnds) {
    TweenHandle h = Tween::Scale(t, 2.f, 0.1f);
    Seconds(0.2);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    // A later tween takes the recycled slot; the old handle must not reach it.
    TweenHandle next = Tween::Scale(t, 3.f, 1.f);
    // Calls on an ended handle are ignored, also when chained, and its length reads as 0. The kill
    // at the end would stop the new tween if the handle matched by slot alone.
    h.SetEase(Ease::InBack).SetLoops(-1).Kill();
    h.Complete();
    EXPECT_TRUE(next.IsActive());
    EXPECT_EQ(h.Duration(), 0.0);
    EXPECT_EQ(next.Duration(), 1.0);
}

// Uses no fixture, because a fixture would hold one engine for the whole test and this needs one
// to be gone before the next begins.
TEST(TweenHandle, AHandleFromAnEngineThatHasGoneReachesNothing) {
    TweenHandle old;
    {
        HeadlessHost first;
        old = Tween::LocalMoveX(Object::Create("a")->GetTransform(), 1.f, 10.f);
        EXPECT_TRUE(old.IsActive());
    }
    EXPECT_FALSE(old.IsActive());
    HeadlessHost second;
    TweenHandle fresh = Tween::LocalMoveX(Object::Create("b")->GetTransform(), 1.f, 10.f);
    EXPECT_EQ(fresh.Index(), old.Index());  // the same slot of a new pool
    // Both handles carry the same index, so something besides the index has to tell them apart.
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
}

TEST_F(TweenFixture, PausedTweenHoldsUntilPlayed) {
    TweenHandle h = Tween::LocalMoveX(t, 1.f, 0.5f).SetEase(Ease::Linear);
    Seconds(0.25);
    h.Pause();
    const float where = t.LocalPosition().x;
    Seconds(1.0);
    EXPECT_EQ(t.LocalPosition().x, where);
    EXPECT_FALSE(h.IsPlaying());
    h.Play();
    // The paused second is not counted: 0.25 s before and 0.25 s after make up the 0.5 s.
    Seconds(0.25);
    EXPECT_EQ(t.LocalPosition().x, 1.f);
}

TEST_F(TweenFixture, CallbacksMayStartAndCompleteTweens) {
    std::vector<std::string> log;
    Tween::LocalMoveX(t, 1.f, 0.1f).OnComplete([&] {
        log.push_back("first");
        // Completing the target from inside its own completion does not recurse into it.
        Tween::Complete(t);
        // Made after the Complete call above, so that call cannot end it. It runs its own 0.1 s
        // from here.
        Tween::LocalMoveX(t, 2.f, 0.1f).OnComplete([&] { log.push_back("second"); });
    });
    Seconds(0.1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(Tween::IsTweening(&t));
    Seconds(0.1);
    // Stops the test here when the entry is absent, since log[1] below would read past the end.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "second");
    EXPECT_EQ(t.LocalPosition().x, 2.f);
}

TEST_F(TweenFixture, CompletingATargetDoesNotCompleteTweensItsCallbacksStart) {
    int restarted = 0;
    Tween::Scale(t, 2.f, 1.f).OnComplete([&] {
        Tween::Scale(t, 0.5f, 1.f).OnComplete([&] { ++restarted; });
    });
    // The tween started by the callback belongs to the same target but is not counted or
    // completed, so the scale stays at 2. Otherwise a callback that starts itself again could keep
    // this call going.
    EXPECT_EQ(Tween::Complete(t), 1);
    EXPECT_EQ(t.LocalScale(), Vector3(2.f));
    EXPECT_TRUE(Tween::IsTweening(&t));
    EXPECT_EQ(restarted, 0);
}

TEST_F(TweenFixture, ThePoolIsReusedAcrossRounds) {
    auto round = [&] {
        // All 1500 tweens are alive together and last 3 frames; the 6 frames below let them all
        // end.
        for (int i = 0; i < 1500; ++i) Tween::LocalMoveX(t, static_cast<float>(i), 0.05f);
        Seconds(0.1);
        EXPECT_EQ(tweens.ActiveCount(), 0);
    };
    round();
    // Read after the first round has grown the pool. Equal capacity after two more rounds shows
    // that ended slots are taken again.
    const size_t capacity = tweens.Capacity();
    EXPECT_GE(capacity, 1500u);
    round();
    round();
    EXPECT_EQ(tweens.Capacity(), capacity);
}

}  // namespace
