/*
 * Drives an Animator through a small controller built in code and checks its states, poses,
 * triggers, events and fades. Tests set a trigger or call Play, then call Step with chosen seconds
 * and read the transforms back; those about frames use host.Step, which reaches the animator
 * through the AnimationSystem. The clips have round key values, so expected poses can be worked
 * out by hand. Step(0) recurs as a way to take a transition without using up clip time. The
 * Recorder sits on the parent object and can react in the middle of a step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

using namespace Platform;

namespace {

constexpr float JUMP_LENGTH = 0.6f;
constexpr float HOP_LENGTH = 0.4f;

// Idle loops a breathing scale on Body; Jump lifts the model and squashes Body, with a take-off
// event; Hop only lifts the model; Frozen plays nothing.
std::shared_ptr<AnimatorController> MakeController() {
    // The indices returned by the Add calls tie the parts together, so clips and parameters are
    // added before the states and transitions that refer to them.
    auto c = std::make_shared<AnimatorController>();
    c->name = "Test";
    AnimationClip idle;
    idle.name = "Idle";
    idle.length = 1.f;
    idle.loop = true;
    auto& breathe = idle.AddTrack("Body", AnimatedProperty::LocalScale);
    // Between the keys the scale changes linearly: at 0.75 s it is 1.1, which the cross-fade test
    // relies on.
    breathe.AddKey(0.f, Vector3(1.f));
    breathe.AddKey(0.5f, Vector3(1.2f));
    breathe.AddKey(1.f, Vector3(1.f));
    idle.AddEvent(0.25f, "OnBreath");
    AnimationClip jump;
    jump.name = "Jump";
    jump.length = JUMP_LENGTH;
    auto& lift = jump.AddTrack("", AnimatedProperty::LocalPosition);
    lift.AddKey(0.f, Vector3(0.f));
    lift.AddKey(0.3f, Vector3(0.f, 1.f, 0.f));
    lift.AddKey(0.6f, Vector3(0.f));
    auto& squash = jump.AddTrack("Body", AnimatedProperty::LocalScale);
    // A single key holds for the whole clip, so Body stays at 0.5 throughout Jump.
    squash.AddKey(0.f, Vector3(0.5f));
    jump.AddEvent(0.f, "OnCrouch");
    jump.AddEvent(0.1f, "OnStartJump");
    AnimationClip hop;
    hop.name = "Hop";
    hop.length = HOP_LENGTH;
    auto& hopLift = hop.AddTrack("", AnimatedProperty::LocalPosition);
    hopLift.AddKey(0.f, Vector3(0.f));
    hopLift.AddKey(0.4f, Vector3(0.f, 0.4f, 0.f));
    AnimationClip wave;
    wave.name = "Wave";
    wave.length = 1.f;
    wave.AddTrack("Body/Arm", AnimatedProperty::LocalRotation).AddRotationKey(0.f, Vector3(0.f, 0.f, 45.f));
    const int idleClip = c->AddClip(idle), jumpClip = c->AddClip(jump), hopClip = c->AddClip(hop), waveClip = c->AddClip(wave);
    const int jumpTrigger = c->AddParameter("Jump", AnimatorParameterType::Trigger);
    const int hopTrigger = c->AddParameter("Hop", AnimatorParameterType::Trigger);
    const int stopTrigger = c->AddParameter("Stop", AnimatorParameterType::Trigger);
    const int waveTrigger = c->AddParameter("Wave", AnimatorParameterType::Trigger);
    const int duration = c->AddParameter("Duration", AnimatorParameterType::Float, 1.f);
    c->AddParameter("Happy", AnimatorParameterType::Bool, 1.f);
    const int idleState = c->AddState("Idle", idleClip);
    // Jump plays at its own speed of 1 times the Duration parameter, so a larger value makes it
    // shorter: 2 gives 0.3 s.
    const int jumpState = c->AddState("Jump", jumpClip, 1.f, duration);
    const int hopState = c->AddState("Hop", hopClip);
    const int frozen = c->AddState("Frozen", -1);
    const int waveState = c->AddState("Wave", waveClip);
    // The fields are the source, the target, the trigger's index or -1, whether an exit time
    // counts, that time as a fraction of the clip, and the fade in seconds.
    c->AddTransition({AnimatorTransition::ANY_STATE, jumpState, jumpTrigger, false, 1.f, 0.f});
    c->AddTransition({AnimatorTransition::ANY_STATE, frozen, stopTrigger, false, 1.f, 0.f});
    c->AddTransition({idleState, hopState, hopTrigger, false, 1.f, 0.f});
    c->AddTransition({idleState, waveState, waveTrigger, false, 1.f, 0.5f});
    c->AddTransition({hopState, idleState, -1, true, 1.f, 0.f});
    c->AddTransition({jumpState, idleState, -1, true, 1.f, 0.f});
    c->AddTransition({frozen, idleState, hopTrigger, false, 1.f, 0.f});
    std::string error;
    // A failed build is reported but the controller is still returned; the Animator then refuses
    // it, so later expectations fail as well.
    EXPECT_TRUE(c->Build(&error)) << error;
    return c;
}

// Keeps each event with the state time at delivery. That is where the step ended, not the event's
// own time: 0.11 for an event at 0.1 in a test below.
class Recorder : public Behaviour, public AnimationEventReceiver {
public:
    struct Heard {
        std::string function;
        double stateTime;
    };
    std::vector<Heard> heard;
    std::function<void(Animator&, const AnimationEvent&)> react;

    void OnAnimationEvent(Animator& animator, const AnimationEvent& event) override {
        heard.push_back({event.function, animator.CurrentStateTime()});
        // The event is stored first, so it counts even when the reaction changes the state or
        // switches the animator off.
        if (react) react(animator, event);
    }
    int Count(const std::string& function) const {
        int n = 0;
        for (const Heard& h : heard) n += h.function == function ? 1 : 0;
        return n;
    }
};

// A character: the recorder on the root, the animator on the model below it.
struct AnimatorFixture : testing::Test {
    HeadlessHost host;
    Object* root = nullptr;
    Object* model = nullptr;
    Object* body = nullptr;
    Object* arm = nullptr;
    Recorder* recorder = nullptr;
    Animator* animator = nullptr;

    AnimatorFixture() {
        root = Object::Create("Pet");
        recorder = root->AddComponent<Recorder>();
        model = Object::Create("Model", &root->GetTransform());
        body = Object::Create("Body", &model->GetTransform());
        // Set before the animator is added, because binding takes the current pose as the rest
        // pose. 0.8 differs from the scales the clips give, so a return to rest can be told from a
        // clip's value.
        body->GetTransform().SetLocalScale(Vector3(0.8f));
        arm = Object::Create("Arm", &body->GetTransform());
        animator = model->AddComponent<Animator>(MakeController());
    }
    float ModelY() const { return model->GetTransform().LocalPosition().y; }
    float BodyScale() const { return body->GetTransform().LocalScale().x; }
    // Steps until the animator leaves `state`; the seconds it took, or -1 after `limit` seconds.
    float TimeIn(const char* state, float step, float limit = 5.f) {
        // Gives 0 at once if the animator is not in the state. The limit is compared with the
        // summed steps, so a step of 0 in a state that is not left would loop forever.
        float t = 0.f;
        while (animator->CurrentStateName() == state) {
            if (t > limit) return -1.f;
            animator->Step(step);
            t += step;
        }
        return t;
    }
};

TEST_F(AnimatorFixture, StartsInTheDefaultStateAndBindsEveryPathItFinds) {
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Body scale, the model's position and Body/Arm rotation.
    EXPECT_EQ(animator->BoundChannels(), 3);
    EXPECT_FLOAT_EQ(animator->GetFloat("Duration"), 1.f);
    EXPECT_TRUE(animator->GetBool("Happy"));
    EXPECT_FLOAT_EQ(animator->ClipLength("Jump"), JUMP_LENGTH);
    EXPECT_FLOAT_EQ(animator->ClipLength("Nothing"), 0.f);
    ASSERT_EQ(animator->Clips().size(), 4u);
    EXPECT_EQ(animator->Clips()[1].name, "Jump");
}

TEST_F(AnimatorFixture, ATriggerTakesItsTransitionAndTheExitTimeBringsItBack) {
    animator->SetTrigger("Jump");
    EXPECT_TRUE(animator->IsTriggerSet("Jump"));
    animator->Step(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    EXPECT_FALSE(animator->IsTriggerSet("Jump")) << "the transition used the trigger up";
    // The step that takes the transition also advances the new state: 0.1 s into the 0.3 s rise is
    // a third of the way up.
    EXPECT_NEAR(ModelY(), 1.f / 3.f, 1e-5f);
    animator->Step(0.2f);
    EXPECT_NEAR(ModelY(), 1.f, 1e-5f);
    animator->Step(0.3f);
    // At 0.6 s the clip is over, but the exit transition waits for the next step.
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    EXPECT_NEAR(animator->NormalizedTime(), 1.f, 1e-5f);
    animator->Step(0.01f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorFixture, ATriggerNoTransitionTakesIsDroppedNotKeptForLater) {
    animator->SetTrigger("Jump");
    animator->Step(0.05f);
    ASSERT_EQ(animator->CurrentStateName(), "Jump");
    // Jump has no transition on Hop.
    animator->SetTrigger("Hop");
    // Offers Hop to the transitions out of Jump, finds no taker and clears it.
    animator->Step(0.05f);
    EXPECT_FALSE(animator->IsTriggerSet("Hop"));
    TimeIn("Jump", 0.05f);
    ASSERT_EQ(animator->CurrentStateName(), "Idle");
    // A trigger that had been kept would start Hop here, as Idle does have a transition on it.
    animator->Step(0.05f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "the dropped hop must not play after the jump";
}

TEST_F(AnimatorFixture, AnyStateTransitionsComeFirstAndMayRestartTheState) {
    // Both triggers have a transition out of Idle. Hop is set first and still loses, so the order
    // of setting does not decide.
    animator->SetTrigger("Hop");
    animator->SetTrigger("Jump");
    animator->Step(0.05f);
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    animator->Step(0.2f);
    animator->SetTrigger("Jump");
    // Zero seconds lets the transition happen without advancing, so the restarted state reads
    // exactly 0.
    animator->Step(0.f);
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    EXPECT_DOUBLE_EQ(animator->CurrentStateTime(), 0.0) << "a jump during a jump starts over";
}

// One combination of the two speed factors. The clip should last its 0.6 s divided by duration
// times animatorSpeed.
struct SpeedCase {
    const char* name;
    float duration;     // the float parameter
    float animatorSpeed;
    float expectedSeconds;
};

// Worked out: 0.6 / 2 is 0.3 s, 0.6 / 0.6 is 1 s, and 0.6 / (2 * 0.5) is 0.6 s again. Setting the
// parameter to the clip's length over the wanted seconds fits the clip to that time.
const SpeedCase SPEED_CASES[] = {
    {"Normal", 1.f, 1.f, JUMP_LENGTH},
    {"TwiceAsFast", 2.f, 1.f, JUMP_LENGTH / 2.f},
    {"StretchedToOneSecond", JUMP_LENGTH / 1.f, 1.f, 1.f},
    {"AnimatorSpeedMultiplies", 2.f, 0.5f, JUMP_LENGTH},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in testing::Test a second
// time beside the fixture's.
class AnimatorSpeed : public AnimatorFixture, public testing::WithParamInterface<SpeedCase> {};

TEST_P(AnimatorSpeed, TheSpeedFactorSetsHowLongTheClipPlays) {
    const SpeedCase& c = GetParam();
    animator->SetFloat("Duration", c.duration);
    animator->SetSpeed(c.animatorSpeed);
    animator->SetTrigger("Jump");
    // Enters Jump before the timing starts, so TimeIn measures the whole clip and none of Idle.
    animator->Step(0.f);
    ASSERT_EQ(animator->CurrentStateName(), "Jump");
    constexpr float STEP = 0.001f;
    // It leaves on the step after it reached the end.
    EXPECT_NEAR(TimeIn("Jump", STEP), c.expectedSeconds + STEP, 2.5f * STEP);
}

INSTANTIATE_TEST_SUITE_P(Duration, AnimatorSpeed, testing::ValuesIn(SPEED_CASES),
                         [](const testing::TestParamInfo<SpeedCase>& info) { return info.param.name; });

TEST_F(AnimatorFixture, AZeroSpeedFactorHoldsTheClip) {
    animator->SetFloat("Duration", 0.f);
    animator->SetTrigger("Jump");
    // A hundred steps make 5 s, far beyond the clip, yet with a factor of 0 the exit time is not
    // reached.
    for (int i = 0; i < 100; ++i) animator->Step(0.05f);
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    EXPECT_DOUBLE_EQ(animator->CurrentStateTime(), 0.0);
    animator->SetFloat("Duration", -3.f);
    animator->Step(0.05f);
    EXPECT_DOUBLE_EQ(animator->CurrentStateTime(), 0.0) << "a negative factor counts as 0, it never plays backwards";
}

TEST_F(AnimatorFixture, EventsArriveOnceAtTheirTimeOnTheParentBehaviour) {
    animator->SetTrigger("Jump");
    animator->Step(0.f);
    EXPECT_EQ(recorder->Count("OnCrouch"), 1) << "an event at time 0 belongs to the state's first step";
    EXPECT_EQ(recorder->Count("OnStartJump"), 0);
    // 0.09 s stays short of the event at 0.1; the next 0.02 s ends at 0.11 and crosses it.
    animator->Step(0.09f);
    EXPECT_EQ(recorder->Count("OnStartJump"), 0);
    animator->Step(0.02f);
    EXPECT_EQ(recorder->Count("OnStartJump"), 1);
    // Another second runs past the end of Jump into Idle, so an event sent twice would show up.
    // Idle's own breath can be recorded too, but only after index 1.
    for (int i = 0; i < 20; ++i) animator->Step(0.05f);
    EXPECT_EQ(recorder->Count("OnStartJump"), 1);
    EXPECT_EQ(recorder->Count("OnCrouch"), 1);
    ASSERT_EQ(recorder->heard[1].function, "OnStartJump");
    EXPECT_NEAR(recorder->heard[1].stateTime, 0.11, 1e-6);
}

TEST_F(AnimatorFixture, ALoopingClipDeliversItsEventOncePerPass) {
    // 10.5 s of idle in uneven steps: the breath at 0.25 of every second passes 10 times.
    const float steps[] = {0.016f, 0.033f, 0.1f, 0.007f};
    double t = 0.0;
    for (int i = 0; t < 10.5; ++i) {
        const float dt = steps[i % 4];
        animator->Step(dt);
        t += dt;
    }
    // The loop ends with t at 10.5 or more, so the breaths at 0.25, 1.25 and so on up to 10.25
    // have gone by. The bracket adds the last of them to the ten before it.
    EXPECT_EQ(recorder->Count("OnBreath"), 10 + (t - 10.0 >= 0.25 ? 1 : 0));
}

TEST_F(AnimatorFixture, AReceiverThatChangesTheStateStopsTheRestOfTheStep) {
    recorder->react = [](Animator& a, const AnimationEvent& e) {
        if (e.function == "OnCrouch") a.Play("Frozen");
    };
    animator->SetTrigger("Jump");
    // One long step passes both events of the jump; the receiver left the state at the first.
    animator->Step(0.3f);
    EXPECT_EQ(animator->CurrentStateName(), "Frozen");
    EXPECT_EQ(recorder->Count("OnStartJump"), 0);
}

TEST_F(AnimatorFixture, AReceiverThatSwitchesTheAnimatorOffIsObeyed) {
    recorder->react = [](Animator& a, const AnimationEvent&) { a.SetEnabled(false); };
    animator->SetTrigger("Jump");
    animator->Step(0.3f);
    // Only OnCrouch got through; the event at 0.1 was due in the same step and was held back.
    EXPECT_EQ(recorder->heard.size(), 1u);
    host.Step(10);
    EXPECT_EQ(recorder->heard.size(), 1u) << "a disabled animator is not stepped";
}

TEST_F(AnimatorFixture, ChannelsTheClipDoesNotAnimateReturnToTheirRestPose) {
    animator->SetTrigger("Jump");
    animator->Step(0.1f);
    EXPECT_FLOAT_EQ(BodyScale(), 0.5f);
    animator->Play("Frozen");
    animator->SetTrigger("Hop");
    animator->Step(0.f);
    ASSERT_EQ(animator->CurrentStateName(), "Idle");
    animator->Play("Hop");
    animator->Step(0.2f);
    EXPECT_FLOAT_EQ(BodyScale(), 0.8f) << "Hop leaves Body alone, so Body is back at its bound scale";
    // 0.2 s is half of Hop's 0.4 s rise to 0.4, which gives 0.2.
    EXPECT_NEAR(ModelY(), 0.2f, 1e-5f);
}

TEST_F(AnimatorFixture, AStateWithoutAClipHoldsTheRestPoseAndCountsAsFinished) {
    animator->Play("Frozen");
    animator->Step(0.1f);
    // With no clip there is no length to divide by; the state reports 1, as if it had played
    // through.
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1.f);
    EXPECT_FLOAT_EQ(BodyScale(), 0.8f);
    EXPECT_FLOAT_EQ(ModelY(), 0.f);
}

TEST_F(AnimatorFixture, ATransitionCrossFadesFromTheOldPose) {
    // Idle at 0.5 s has Body at 1.2; Wave leaves Body at rest (0.8) and fades in over 0.5 s.
    animator->Step(0.5f);
    ASSERT_NEAR(BodyScale(), 1.2f, 1e-5f);
    animator->SetTrigger("Wave");
    animator->Step(0.25f);
    ASSERT_EQ(animator->CurrentStateName(), "Wave");
    EXPECT_TRUE(animator->IsInTransition());
    // Half way through the fade; Idle went on to 0.75 s (scale 1.1) meanwhile.
    EXPECT_NEAR(BodyScale(), (1.1f + 0.8f) / 2.f, 1e-4f);
    const Quaternion halfWave = arm->GetTransform().LocalRotation();
    // The arm fades from its unrotated rest towards 45 degrees, so half way is 22.5.
    EXPECT_NEAR(EulerFromQuaternion(halfWave).z, 22.5f, 0.05f);
    // 0.25 and 0.3 make 0.55 s, past the end of the 0.5 s fade.
    animator->Step(0.3f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(BodyScale(), 0.8f, 1e-5f);
    EXPECT_NEAR(EulerFromQuaternion(arm->GetTransform().LocalRotation()).z, 45.f, 0.05f);
}

TEST_F(AnimatorFixture, UnknownNamesChangeNothing) {
    animator->SetTrigger("Nope");
    animator->SetFloat("Jump", 3.f);  // a trigger, not a float
    animator->SetTrigger("Duration");  // a float, not a trigger
    animator->Play("Nowhere");
    // A trigger set by mistake above would be acted on in this step and show in the state name.
    animator->Step(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(animator->GetFloat("Duration"), 1.f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Nope"), 0.f);
}

TEST_F(AnimatorFixture, AMissingPathIsSkippedAndTheRestStillPlays) {
    Object::Destroy(arm);
    host.Step(1);
    animator->Rebind();
    EXPECT_EQ(animator->BoundChannels(), 2);
    // Wave's only track has nothing left to drive, and Jump must still work after it: 0.15 s is
    // half of the rise, so y is 0.5.
    animator->Play("Wave");
    animator->SetTrigger("Jump");
    animator->Step(0.15f);
    EXPECT_NEAR(ModelY(), 0.5f, 1e-5f);
}

TEST_F(AnimatorFixture, TheFrameStepsEnabledAnimatorsByGameTimeOrRealTime) {
    auto& system = Engine::Current().System<AnimationSystem>();
    EXPECT_EQ(system.Count(), 1u);
    // Thirty frames give half a second, so one frame of the host is 1/60 s.
    host.Step(30);
    EXPECT_NEAR(animator->CurrentStateTime(), 0.5, 1e-4);

    animator->SetEnabled(false);
    EXPECT_EQ(system.Count(), 0u);
    host.Step(30);
    EXPECT_NEAR(animator->CurrentStateTime(), 0.5, 1e-4) << "a disabled animator holds";
    animator->SetEnabled(true);

    Time::SetScale(0.f);
    host.Step(30);
    EXPECT_NEAR(animator->CurrentStateTime(), 0.5, 1e-4) << "game time is frozen";
    animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    host.Step(30);
    // Idle is 1 s long and loops, yet this reads 1.0 and not 0: state time counts on and is not
    // wrapped.
    EXPECT_NEAR(animator->CurrentStateTime(), 1.0, 1e-4);
    Time::SetScale(1.f);
}

TEST_F(AnimatorFixture, AnimatorsMadeOrDestroyedByAReceiverDoNotUpsetTheStep) {
    auto& system = Engine::Current().System<AnimationSystem>();
    Object* other = Object::Create("Other");
    auto* second = other->AddComponent<Animator>(MakeController());
    Animator* made = nullptr;
    // Changes the set of animators from inside the step: one is destroyed and one added. The
    // lambda refers to locals of the test, so no step that sends OnCrouch may follow once the body
    // ends.
    recorder->react = [&](Animator&, const AnimationEvent& e) {
        if (e.function != "OnCrouch") return;
        Object::Destroy(other);
        made = Object::Create("Made")->AddComponent<Animator>(MakeController());
    };
    animator->SetTrigger("Jump");
    host.Step(1);
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(made->CurrentStateTime(), 0.0) << "made during the step, it waits for the next";
    host.Step(1);
    EXPECT_GT(made->CurrentStateTime(), 0.0);
    // The fixture's animator and the new one; the destroyed one no longer counts.
    EXPECT_EQ(system.Count(), 2u);
    (void)second;
}

TEST(AnimatorController, AnUnbuiltControllerIsRefused) {
    HeadlessHost host;
    // Build is not called on it, so the animator drops the controller and has no state. The
    // closing steps carry no expectation; they only have to return without crashing.
    auto unbuilt = std::make_shared<AnimatorController>();
    unbuilt->AddState("Only", -1);
    auto* animator = Object::Create("A")->AddComponent<Animator>(unbuilt);
    EXPECT_EQ(animator->Controller(), nullptr);
    EXPECT_EQ(animator->CurrentStateName(), "");
    animator->Step(0.1f);
    host.Step(2);
}

}  // namespace
