/*
 * Exercises tweener components: a factor that runs between 0 and 1 by duration, delay and
 * direction, and the subclasses that turn it into scale, position, rotation, alpha or a whole
 * transform. Most tests add a component or call Begin, set its fields, start it and step the host,
 * then compare the factor, the enabled state and the value written. A run that ends disables its
 * component, so Enabled doubles as the sign of being finished. Alpha and anchored positions go
 * through registered finder functions, which the tests put in place and clear again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/tween/AlphaTweener.h"
#include "framework/tween/PositionTweener.h"
#include "framework/tween/RotationTweener.h"
#include "framework/tween/ScaleTweener.h"
#include "framework/tween/TransformTweener.h"
#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Time.h"

using namespace Platform;
using namespace Orvix::Tween;

namespace {

// The length of one host step in seconds. It also serves as tolerance, since a run can end just
// one whole frame late.
constexpr double FRAME = 1.0 / 60.0;

struct TweenerFixture : ::testing::Test {
    HeadlessHost host;
    Object* object = Object::Create("tweened");
    Transform& t = object->GetTransform();

    // The scale tween of the delay case: 0.5 s after a 0.2 s delay, on real time.
    ScaleTweener* MakeScale() {
        auto* s = object->AddComponent<ScaleTweener>();
        s->m_from = Vector3(1.f);
        s->m_to = Vector3(2.f);
        s->m_duration = 0.5f;
        s->m_delay = 0.2f;
        s->m_ignoreTimeScale = true;
        return s;
    }
    // Frames until the predicate holds (at most `limit`), as seconds.
    template <class F>
    double SecondsUntil(F done, int limit = 600) {
        // Counts from 1 because the check comes after a step, so the result is the time passed
        // since the call. If the limit runs out, the -1 falls outside the ranges the callers test.
        for (int i = 1; i <= limit; ++i) {
            host.Step(1);
            if (done()) return i * FRAME;
        }
        return -1.0;
    }
};

TEST_F(TweenerFixture, PlayForwardWaitsForTheDelayThenEndsAfterDelayPlusDurationAndFinishesOnce) {
    ScaleTweener* s = MakeScale();
    EXPECT_FALSE(s->Enabled());  // not played at start
    int finished = 0;
    s->AddOnFinished([&] { ++finished; });
    s->Play(true);
    EXPECT_TRUE(s->Enabled());
    EXPECT_EQ(t.LocalScale(), Vector3(1.f));
    const double moved = SecondsUntil([&] { return t.LocalScale().x != 1.f; });
    EXPECT_GE(moved, 0.2 - 1e-6);
    EXPECT_LE(moved, 0.2 + FRAME + 1e-6);
    // The second count starts where the first stopped, so the two are added: 0.2 s delay plus 0.5
    // s run is 0.7 s.
    const double ended = SecondsUntil([&] { return !s->Enabled(); }) + moved;
    EXPECT_NEAR(ended, 0.7, FRAME + 1e-6);
    EXPECT_EQ(t.LocalScale(), Vector3(2.f));
    EXPECT_EQ(finished, 1);
    host.Step(60);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenerFixture, PlayReverseStartsAtTheEndAndEndsAtTheStart) {
    ScaleTweener* s = MakeScale();
    s->Play(false);
    // No frame has been stepped yet: playing in reverse writes the far end at once, before the
    // delay.
    EXPECT_EQ(t.LocalScale(), Vector3(2.f));
    EXPECT_EQ(s->direction(), PlayDirection::Reverse);
    // Six frames are 0.1 s, half of the 0.2 s delay.
    host.Step(6);
    EXPECT_EQ(t.LocalScale(), Vector3(2.f));  // still in the delay
    const double ended = SecondsUntil([&] { return !s->Enabled(); }) + 6 * FRAME;
    EXPECT_NEAR(ended, 0.7, FRAME + 1e-6);
    EXPECT_EQ(t.LocalScale(), Vector3(1.f));
}

TEST_F(TweenerFixture, ReverseWithIgnoreDelayAtReverseMovesAtOnce) {
    ScaleTweener* s = MakeScale();
    s->m_ignoreDelayAtReverse = true;
    s->Play(false);
    host.Step(1);
    EXPECT_LT(t.LocalScale().x, 2.f);
    // The frame stepped above is added back. The total is 0.5 s, with no delay in it.
    const double ended = SecondsUntil([&] { return !s->Enabled(); }) + FRAME;
    EXPECT_NEAR(ended, 0.5, FRAME + 1e-6);
}

TEST_F(TweenerFixture, TimeScaleZeroStopsOnlyTweenersOnGameTime) {
    struct Row {
        bool ignoreTimeScale;
        bool runs;
    };
    // Each row gets its own object, so a finished tweener of the first row cannot affect the
    // second.
    for (const Row row : {Row{true, true}, Row{false, false}}) {
        Object* o = Object::Create("row");
        auto* s = o->AddComponent<ScaleTweener>();
        s->m_to = Vector3(3.f);
        s->m_duration = 0.5f;
        s->m_ignoreTimeScale = row.ignoreTimeScale;
        Time::SetScale(0.f);
        s->Play(true);
        // 20 frames are 0.33 s, short of the 0.5 s run, so a tweener that ignores the scale is
        // moving but not done.
        host.Step(20);
        EXPECT_EQ(s->TweenFactor() > 0.f, row.runs) << "ignoreTimeScale " << row.ignoreTimeScale;
        Time::SetScale(1.f);
        // 40 frames are 0.67 s, enough for the row that stood still to make its whole run.
        host.Step(40);
        EXPECT_EQ(o->GetTransform().LocalScale(), Vector3(3.f));
    }
}

TEST_F(TweenerFixture, PingPongIsAtTheSameFactorOnTheWayOutAndBack) {
    ScaleTweener* s = MakeScale();
    s->m_delay = 0.f;
    s->m_duration = 1.f;
    s->m_loopStyle = LoopStyle::PingPong;
    s->Play(true);
    host.Step(48);  // 0.8 s
    EXPECT_NEAR(s->TweenFactor(), 0.8f, 1e-3f);
    EXPECT_EQ(s->direction(), PlayDirection::Forward);
    // At 1.2 s the factor has turned at 1 and come back by 0.2, so it is 0.8 again, and just the
    // direction tells the two apart.
    host.Step(24);  // 1.2 s
    EXPECT_NEAR(s->TweenFactor(), 0.8f, 1e-3f);
    EXPECT_EQ(s->direction(), PlayDirection::Reverse);
    EXPECT_TRUE(s->Enabled());
}

TEST_F(TweenerFixture, APlayedTweenerAdvancesOnceInItsFirstFrame) {
    ScaleTweener* s = MakeScale();
    s->m_delay = 0.f;
    s->m_duration = 1.f;
    s->Play(true);
    host.Step(1);  // its before-the-first-frame hook and its per-frame hook both run here
    // Advancing in both hooks would give 2/60 here instead of 1/60.
    EXPECT_NEAR(s->TweenFactor(), static_cast<float>(FRAME), 1e-6f);
}

TEST_F(TweenerFixture, LoopWrapsBackToTheStart) {
    ScaleTweener* s = MakeScale();
    s->m_delay = 0.f;
    s->m_duration = 1.f;
    s->m_loopStyle = LoopStyle::Loop;
    s->Play(true);
    // 75 frames at 1 s per run: the factor passes 1 and goes on from 0 with the remainder, 0.25.
    host.Step(75);  // 1.25 s
    EXPECT_NEAR(s->TweenFactor(), 0.25f, 1e-3f);
    EXPECT_TRUE(s->Enabled());
}

TEST_F(TweenerFixture, ToggleMidRunTurnsBackFromWhereItIs) {
    ScaleTweener* s = MakeScale();
    s->m_delay = 0.f;
    s->m_duration = 1.f;
    s->Play(true);
    host.Step(30);
    const float half = s->TweenFactor();
    EXPECT_NEAR(half, 0.5f, 1e-3f);
    // Turning back keeps the factor, so the value does not jump. 15 frames later it has lost 0.25,
    // and the scale is 1 + 0.25.
    s->Toggle();
    EXPECT_EQ(s->TweenFactor(), half);
    EXPECT_EQ(s->direction(), PlayDirection::Reverse);
    host.Step(15);
    EXPECT_NEAR(s->TweenFactor(), 0.25f, 1e-3f);
    EXPECT_NEAR(t.LocalScale().x, 1.25f, 1e-3f);
    // 15 frames would cover the remaining 0.25; one more absorbs rounding in the summed factor.
    host.Step(16);
    EXPECT_FALSE(s->Enabled());
    EXPECT_EQ(t.LocalScale(), Vector3(1.f));
}

TEST_F(TweenerFixture, ToggleBeforeMovingPlaysForward) {
    ScaleTweener* s = MakeScale();
    s->m_delay = 0.f;
    // The factor is still 0, so there is nothing to turn back from and the run goes forward.
    s->Toggle();
    EXPECT_TRUE(s->Enabled());
    EXPECT_EQ(s->direction(), PlayDirection::Forward);
    host.Step(31);
    EXPECT_EQ(t.LocalScale(), Vector3(2.f));
}

// Records the eased factor it is handed.
class Probe : public Tweener {
public:
    // Starts outside the range of the curves, so a sample that never arrives cannot pass.
    float eased = -1.f;
    using Tweener::OnUpdate;
    // Declaring this would hide the other OnUpdate overloads of Tweener, which is why the using
    // line above is needed.
    void OnUpdate(float factor, bool) override { eased = factor; }
};

TEST_F(TweenerFixture, EasingCurvesAtTheirPoints) {
    struct Row {
        Type type;
        bool steeper;
        float v;
        float expected;
    };
    const Row rows[] = {
        {Type::Linear, false, 0.3f, 0.3f},
        {Type::EaseIn, false, 0.5f, 0.29289322f},   // 1 - sin(pi/4)
        {Type::EaseIn, true, 0.5f, 0.08578644f},    // squared
        {Type::EaseOut, false, 0.5f, 0.70710678f},  // sin(pi/4)
        {Type::EaseOut, true, 0.5f, 0.91421356f},   // 1 - (1 - sin(pi/4))^2
        {Type::EaseInOut, false, 0.25f, 0.09084506f},  // 0.25 - sin(pi/2) / 2pi
        {Type::EaseInOut, true, 0.25f, 0.01650566f},   // w = -0.81831, (1 - 0.18169^2) * -0.5 + 0.5
        {Type::EaseInOut, false, 0.5f, 0.5f},
        {Type::BounceIn, false, 0.5f, 7.5625f * (0.5f - 0.545454f) * (0.5f - 0.545454f) + 0.75f},
        {Type::BounceOut, false, 0.5f, 1.f - (7.5625f * (0.5f - 0.545454f) * (0.5f - 0.545454f) + 0.75f)},
        {Type::BounceIn, false, 0.2f, 7.5625f * 0.04f},
        {Type::BounceIn, false, 0.95f, 7.5625f * (0.95f - 0.9545454f) * (0.95f - 0.9545454f) + 0.984375f},
        {Type::BounceOut, false, 1.5f, 1.f - 7.5625f * 0.f},  // clamped to 1 first
    };
    Probe* p = object->AddComponent<Probe>();
    for (const Row& r : rows) {
        p->m_easeType = r.type;
        p->m_steeperCurves = r.steeper;
        // Sampling sends the eased value to OnUpdate directly, so no frame or play state is
        // involved. As an example, BounceIn at 0.2 lies on the first arc: 7.5625 * 0.2^2 = 0.3025.
        p->Sample(r.v, false);
        EXPECT_NEAR(p->eased, r.expected, 1e-5f) << static_cast<int>(r.type) << " steeper " << r.steeper << " at " << r.v;
    }
    EXPECT_NEAR(Tweener::BounceLogic(0.5f), 0.7656f, 1e-4f);
}

TEST_F(TweenerFixture, AmountPerDeltaFollowsTheDurationAndKeepsItsSign) {
    Probe* p = object->AddComponent<Probe>();
    p->m_duration = 0.5f;
    // The amount is 1 / duration: 0.5 s gives 2 per second, and 0.25 s below gives 4. Playing in
    // reverse makes it negative, and a new duration keeps that sign.
    EXPECT_FLOAT_EQ(p->AmountPerDelta(), 2.f);
    p->Play(false);
    EXPECT_FLOAT_EQ(p->AmountPerDelta(), -2.f);
    p->m_duration = 0.25f;
    EXPECT_FLOAT_EQ(p->AmountPerDelta(), -4.f);
    p->m_duration = 0.f;
    // With no duration to divide by, the amount is 1000, positive even after the reverse run.
    EXPECT_FLOAT_EQ(p->AmountPerDelta(), 1000.f);
    // A factor set from outside is limited to the range up to 1.
    p->SetTweenFactor(3.f);
    EXPECT_EQ(p->TweenFactor(), 1.f);
}

TEST_F(TweenerFixture, BeginSkipsAComponentOfAnotherGroupAndReusesGroupZero) {
    auto* grouped = object->AddComponent<ScaleTweener>();
    grouped->m_tweenGroup = 1;
    // The existing component is in group 1, so Begin must add a new one in group 0 and leave the
    // other disabled.
    ScaleTweener* begun = ScaleTweener::Begin(*object, 0.5f, Vector3(2.f));
    ASSERT_NE(begun, nullptr);
    EXPECT_NE(begun, grouped);
    EXPECT_EQ(begun->m_tweenGroup, 0);
    std::vector<ScaleTweener*> all;
    object->GetComponents(all);
    EXPECT_EQ(all.size(), 2u);
    // This time a component of group 0 exists and is returned again, so the count stays at 2. The
    // new target replaces the old one, which the final scale of 3 confirms.
    EXPECT_EQ(ScaleTweener::Begin(*object, 0.3f, Vector3(3.f)), begun);
    all.clear();
    object->GetComponents(all);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_FALSE(grouped->Enabled());
    host.Step(20);
    EXPECT_EQ(t.LocalScale(), Vector3(3.f));
}

TEST_F(TweenerFixture, BeginPreparesAFreshRun) {
    ScaleTweener* s = ScaleTweener::Begin(*object, 0.5f, Vector3(4.f));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Enabled());
    // The start is taken from the object's current scale, not from a field set earlier.
    EXPECT_EQ(s->m_from, Vector3(1.f));
    EXPECT_EQ(s->m_loopStyle, LoopStyle::Once);
    EXPECT_FLOAT_EQ(s->AmountPerDelta(), 2.f);
    host.Step(32);
    EXPECT_EQ(t.LocalScale(), Vector3(4.f));
    EXPECT_FALSE(s->Enabled());
}

TEST_F(TweenerFixture, BeginWithoutDurationLandsAtOnceAndStops) {
    PositionTweener* p = PositionTweener::Begin(*object, 0.f, Vector3(1.f, 2.f, 3.f));
    ASSERT_NE(p, nullptr);
    // No step is needed: with a duration of 0 the end is written inside Begin and the component is
    // already disabled when it returns.
    EXPECT_EQ(t.LocalPosition(), Vector3(1.f, 2.f, 3.f));
    EXPECT_FALSE(p->Enabled());
}

TEST_F(TweenerFixture, BeginOnADestroyedObjectLogsAndReturnsNothing) {
    std::vector<std::string> errors;
    // The sink fills a local vector, so it is removed before the ASSERT below, which may leave the
    // test early.
    const int sink = Debug::AddSink([&](Debug::Severity s, std::string_view text) {
        if (s == Debug::Severity::Error) errors.emplace_back(text);
    });
    Debug::SetStderrEnabled(false);
    Object::Destroy(object);
    // The object is still there to be named in the message, but it takes no new components, so the
    // result is null.
    EXPECT_EQ(AlphaTweener::Begin(*object, 1.f, 0.f), nullptr);
    Debug::RemoveSink(sink);
    Debug::SetStderrEnabled(true);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to add AlphaTweener to tweened");
}

TEST_F(TweenerFixture, FinishListersRunInOrderAndAreRemovedByIdOrOwner) {
    std::vector<int> calls;
    Probe* p = object->AddComponent<Probe>();
    // Just the address matters: it is the key under which the second listener can be removed.
    int owner = 0;
    const int first = p->AddOnFinished([&] { calls.push_back(1); });
    p->AddOnFinished([&] { calls.push_back(2); }, &owner);
    p->AddOnFinished([&] { calls.push_back(3); });
    p->OnFinish();
    p->RemoveOnFinished(first);
    p->RemoveOnFinished(&owner);
    // The first listener is gone by id and the second by owner, so this call adds one more 3.
    p->OnFinish();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 3}));
}

// --- the subclasses ---

class FakeGroup : public Component {
public:
    FakeGroup() : Component(NONE) {}
    // Different from the image's 0.5, so a start value read by a tweener tells which of the two it
    // found.
    float alpha = 1.f;
};
class FakeImage : public Component {
public:
    FakeImage() : Component(NONE) {}
    float alpha = 0.5f;
};

// Gives a tweener its target, getter and setter for the component, or an empty access when the
// object has none. The lambdas hold a bare pointer, so they are valid as long as the component is.
template <class T>
FloatAccess FindFake(Object& o) {
    T* c = o.GetComponent<T>();
    if (!c) return {};
    return {TweenTarget::Of(*c), [c] { return c->alpha; }, [c](float a) { c->alpha = a; }};
}

// Registration goes through static calls, not through the host, so the destructor has to clear it
// or later tests would find these fakes too.
struct AlphaFixture : TweenerFixture {
    AlphaFixture() {
        TweenTargets::RegisterAlpha(AlphaKind::AlphaGroup, &FindFake<FakeGroup>);
        TweenTargets::RegisterAlpha(AlphaKind::Image, &FindFake<FakeImage>);
    }
    ~AlphaFixture() override {
        TweenTargets::RegisterAlpha(AlphaKind::AlphaGroup, nullptr);
        TweenTargets::RegisterAlpha(AlphaKind::Image, nullptr);
    }
};

TEST_F(AlphaFixture, FadesTheFirstTargetInOrderAndReadsOneWithoutAny) {
    // The image is added first on purpose: the group still wins, so the order of kinds decides and
    // not the order of components.
    FakeImage* image = object->AddComponent<FakeImage>();
    FakeGroup* group = object->AddComponent<FakeGroup>();
    AlphaTweener* a = AlphaTweener::Begin(*object, 0.5f, 0.f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->from, 1.f);  // the group comes before the image
    host.Step(31);
    EXPECT_EQ(group->alpha, 0.f);
    EXPECT_EQ(image->alpha, 0.5f);
    Object* bare = Object::Create("bare");
    AlphaTweener* none = AlphaTweener::Begin(*bare, 0.5f, 0.f);
    // With no target to read, the value falls back to 1, and the component is still created.
    EXPECT_EQ(none->Value(), 1.f);
}

TEST_F(AlphaFixture, ValueIsClampedToTheEnds) {
    FakeImage* image = object->AddComponent<FakeImage>();
    AlphaTweener* a = AlphaTweener::Begin(*object, 1.f, 1.f);
    EXPECT_EQ(a->from, 0.5f);
    // From 0.5 to 1 a factor of 1.5 would reach 1.25, which is held at 1. A factor of -1 would
    // give 0 and is held at 0.5.
    a->OnUpdate(1.5f, false);
    EXPECT_EQ(image->alpha, 1.f);
    a->OnUpdate(-1.f, false);
    EXPECT_EQ(image->alpha, 0.5f);
}

TEST_F(AlphaFixture, TheFacilityFadesTheSameTargets) {
    FakeGroup* group = object->AddComponent<FakeGroup>();
    TweenHandle h = Platform::Tween::Fade(*object, 0.25f, 0.5f);
    EXPECT_TRUE(h.IsActive());
    host.Step(31);
    EXPECT_EQ(group->alpha, 0.25f);
    // With nothing to fade, the handle is inactive from the start.
    EXPECT_FALSE(Platform::Tween::Fade(*Object::Create("bare"), 0.f, 0.5f).IsActive());
}

Vector3 s_anchored(0.f);
// Answers for the object named "rect" alone; for others the empty access leaves the tweener to the
// transform.
Vector3Access FindAnchored(Object& o) {
    if (o.Name() != "rect") return {};
    return {TweenTarget::Of(o), [] { return s_anchored; }, [](const Vector3& p) { s_anchored = p; }};
}

TEST_F(TweenerFixture, PositionUsesTheAnchoredPositionOfARectUnlessInWorldSpace) {
    TweenTargets::RegisterAnchoredPosition(&FindAnchored);
    Object* rect = Object::Create("rect");
    s_anchored = Vector3(5.f, 0.f, 0.f);
    // The zero duration writes inside the call. It has to reach the anchored position and leave
    // the transform's local position at 0.
    PositionTweener* p = PositionTweener::Begin(*rect, 0.f, Vector3(0.f, 30.f, 0.f));
    EXPECT_EQ(s_anchored, Vector3(0.f, 30.f, 0.f));
    EXPECT_EQ(rect->GetTransform().LocalPosition(), Vector3(0.f));
    // The last argument asks for world space, which goes past the finder: the transform moves and
    // the anchored value stays as it was.
    PositionTweener::Begin(*rect, 0.f, Vector3(1.f, 1.f, 1.f), true);
    EXPECT_EQ(rect->GetTransform().Position(), Vector3(1.f));
    EXPECT_EQ(s_anchored, Vector3(0.f, 30.f, 0.f));
    TweenTargets::RegisterAnchoredPosition(nullptr);
    ASSERT_NE(p, nullptr);
}

TEST_F(TweenerFixture, MoveToStartsFromTheTransformAndRestarts) {
    t.SetLocalPosition(Vector3(2.f, 0.f, 0.f));
    auto* p = object->AddComponent<PositionTweener>();
    p->m_delay = 0.f;
    // The start is read from the transform at x = 2, so after 15 of 30 frames x is half way to 4,
    // at 3.
    p->MoveTo(Vector3(4.f, 0.f, 0.f), 0.5f);
    EXPECT_TRUE(p->Enabled());
    EXPECT_EQ(p->m_fromPosition, Vector3(2.f, 0.f, 0.f));
    host.Step(15);
    EXPECT_NEAR(t.LocalPosition().x, 3.f, 1e-3f);
    host.Step(16);
    EXPECT_EQ(t.LocalPosition(), Vector3(4.f, 0.f, 0.f));
}

TEST_F(TweenerFixture, RotateToSetsTheEndsButNeitherEnablesNorRestarts) {
    t.SetLocalEulerAngles(Vector3(0.f, 90.f, 0.f));
    auto* r = object->AddComponent<RotationTweener>();
    // Without a duration this reads the current 90 degrees as the start, stores the end and leaves
    // the component disabled.
    r->RotateToY(180.f);
    EXPECT_FALSE(r->Enabled());
    EXPECT_NEAR(r->m_fromEulerAngle.y, 90.f, 1e-3f);
    EXPECT_EQ(r->m_toEulerAngle, Vector3(0.f, 180.f, 0.f));
    EXPECT_EQ(r->m_duration, 0.f);
    // The call with a duration also leaves the component enabled, and the turn plays to 270
    // degrees.
    r->RotateTo(QuaternionFromEuler(Vector3(0.f, 270.f, 0.f)), 0.5f);
    EXPECT_TRUE(r->Enabled());
    EXPECT_EQ(r->m_duration, 0.5f);
    host.Step(31);
    // The absolute value is needed because q and -q are the same rotation.
    EXPECT_GT(std::fabs(glm::dot(t.LocalRotation(), QuaternionFromEuler(Vector3(0.f, 270.f, 0.f)))), 0.9999f);
}

TEST_F(TweenerFixture, RotationInterpolatesEachAngleUnlessAskedForTheShortArc) {
    auto* r = object->AddComponent<RotationTweener>();
    r->m_fromEulerAngle = Vector3(0.f, 10.f, 0.f);
    r->m_toEulerAngle = Vector3(0.f, 350.f, 0.f);
    // OnUpdate is called by hand with the factor, so no run is needed. Half way between 10 and 350
    // is 180 per angle, while the short arc of 20 degrees passes 0.
    r->OnUpdate(0.5f, false);  // each angle alone: the long way, through 180
    EXPECT_GT(std::fabs(glm::dot(t.LocalRotation(), QuaternionFromEuler(Vector3(0.f, 180.f, 0.f)))), 0.9999f);
    r->m_isQuaternionLerp = true;
    r->OnUpdate(0.5f, false);  // the short arc, through 0
    EXPECT_GT(std::fabs(glm::dot(t.LocalRotation(), IdentityRotation())), 0.9999f);
}

TEST_F(TweenerFixture, TransformTweenerCarriesTheObjectToAnotherTransformAndParentsIt) {
    Object* goal = Object::Create("goal");
    goal->GetTransform().SetPosition(Vector3(0.f, 10.f, 0.f));
    goal->GetTransform().SetLocalScale(Vector3(2.f));
    goal->GetTransform().SetRotation(QuaternionFromEuler(Vector3(0.f, 90.f, 0.f)));
    auto* tt = object->AddComponent<TransformTweener>();
    tt->m_parentWhenFinished = true;
    tt->m_duration = 0.5f;
    // The run takes the duration set above. After 15 frames position and scale are half way to the
    // goal: y at 5, scale at 1.5.
    tt->TransformTo(&goal->GetTransform());
    host.Step(15);
    EXPECT_NEAR(t.Position().y, 5.f, 1e-3f);
    EXPECT_NEAR(t.LocalScale().x, 1.5f, 1e-3f);
    host.Step(16);
    // The object becomes a child of the goal at the end, and the next check shows that its world
    // position is kept by this.
    EXPECT_EQ(t.Parent(), &goal->GetTransform());
    EXPECT_NEAR(glm::length(t.Position() - Vector3(0.f, 10.f, 0.f)), 0.f, 1e-4f);
    EXPECT_FALSE(tt->Enabled());
}

TEST_F(TweenerFixture, TransformTweenerWithoutAnEndDoesNothing) {
    auto* tt = object->AddComponent<TransformTweener>();
    t.SetLocalPosition(Vector3(1.f));
    // Called directly with no end transform set, the update must leave the object where it is.
    tt->OnUpdate(0.5f, true);
    EXPECT_EQ(t.LocalPosition(), Vector3(1.f));
}

TEST_F(TweenerFixture, FixedUpdateTweenerAdvancesAtPhysicsSteps) {
    ScaleTweener* s = MakeScale();
    s->m_delay = 0.f;
    s->m_useFixedUpdate = true;
    s->m_ignoreTimeScale = true;  // ignored at physics steps: game time rules
    s->Play(true);
    Time::SetScale(0.f);
    host.Step(30);
    EXPECT_EQ(s->TweenFactor(), 0.f);
    Time::SetScale(1.f);
    host.Step(15);  // 0.25 s: about 12 steps of 0.02 s
    // 12 steps of 0.02 s are 0.24 s of the 0.5 s run, a factor of 0.48. Each step adds 0.04, so
    // the tolerance allows for about one step more or less.
    EXPECT_NEAR(s->TweenFactor(), 0.5f, 0.05f);
    host.Step(30);
    EXPECT_FALSE(s->Enabled());
    EXPECT_EQ(t.LocalScale(), Vector3(2.f));
}

TEST_F(TweenerFixture, PlayAtStartRunsAfterBuildingFromATemplate) {
    Object* built = Object::Create("built");
    // Fields are set after the component is added, so the play-at-start choice can only be made
    // once the build ends. Between these calls nothing may be expected to run.
    host.GetEngine().BeginBuild(*built);
    auto* s = built->AddComponent<ScaleTweener>();
    s->m_playAtStart = true;
    s->m_to = Vector3(2.f);
    s->m_duration = 0.25f;
    auto* idle = built->AddComponent<RotationTweener>();
    host.GetEngine().EndBuild(*built);
    // Playing begins in EndBuild itself, before any frame. The second component did not ask for it
    // and stays off.
    EXPECT_TRUE(s->Enabled());
    EXPECT_FALSE(idle->Enabled());
    host.Step(20);
    EXPECT_EQ(built->GetTransform().LocalScale(), Vector3(2.f));
}

}  // namespace
