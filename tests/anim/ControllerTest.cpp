/*
 * Tests how an animator controller is validated and how it is read from JSON. The build tests
 * start from ValidController, call Build and look at the channels it lays out, or first break one
 * thing and expect a refusal with a telling message. The JSON tests hand text to
 * ReadAnimatorController, which returns a controller that is already built, or nothing and an
 * error that says where the text is wrong. The tables pair each mistake with words its message
 * must contain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorControllerJson.h"

using namespace Platform;

namespace {

// Idle (looping) and Jump, a trigger, a speed factor and the two transitions between them.
AnimatorController ValidController() {
    // Returned unbuilt, so a test can still alter it before calling Build. The broken cases
    // address its parts by number: clips 0 Idle and 1 Jump, parameters 0 Jump and 1 Duration,
    // states 0 Idle and 1 Jump.
    AnimatorController c;
    c.name = "Test";
    AnimationClip idle;
    idle.name = "Idle";
    idle.length = 1.f;
    idle.loop = true;
    idle.AddTrack("Body", AnimatedProperty::LocalScale).AddKey(0.f, Vector3(1.f));
    AnimationClip jump;
    jump.name = "Jump";
    jump.length = 0.5f;
    jump.AddTrack("", AnimatedProperty::LocalPosition).AddKey(0.f, Vector3(0.f));
    jump.AddTrack("Body", AnimatedProperty::LocalScale).AddKey(0.f, Vector3(1.f));
    jump.AddEvent(0.1f, "OnStartJump");
    const int idleClip = c.AddClip(idle);
    const int jumpClip = c.AddClip(jump);
    const int trigger = c.AddParameter("Jump", AnimatorParameterType::Trigger);
    const int duration = c.AddParameter("Duration", AnimatorParameterType::Float, 1.f);
    const int idleState = c.AddState("Idle", idleClip);
    const int jumpState = c.AddState("Jump", jumpClip, 1.f, duration);
    c.AddTransition({AnimatorTransition::ANY_STATE, jumpState, trigger, false, 1.f, 0.f});
    c.AddTransition({jumpState, idleState, -1, true, 1.f, 0.1f});
    return c;
}

TEST(ControllerBuild, LaysOutOneChannelPerAnimatedProperty) {
    AnimatorController c = ValidController();
    std::string error;
    ASSERT_TRUE(c.Build(&error)) << error;
    // Body's scale is shared by both clips; the root's position only by Jump.
    ASSERT_EQ(c.Channels().size(), 2u);
    // Idle's first track and Jump's second both scale Body, so they must end up with the same
    // channel number.
    EXPECT_EQ(c.Clips()[0].tracks[0].channel, c.Clips()[1].tracks[1].channel);
    EXPECT_NE(c.Clips()[1].tracks[0].channel, c.Clips()[1].tracks[1].channel);
    EXPECT_FLOAT_EQ(c.ClipLength("Jump"), 0.5f);
    // Failed lookups are quiet: an unknown clip has length 0 and an unknown parameter has index
    // -1.
    EXPECT_FLOAT_EQ(c.ClipLength("Missing"), 0.f);
    EXPECT_EQ(c.FindState("Jump"), 1);
    EXPECT_EQ(c.FindParameter("Nope"), -1);
}

// One edit that makes the valid controller invalid, with words the error must contain. The edit is
// applied to a fresh controller, so cases do not add up.
struct BrokenCase {
    const char* name;
    std::function<void(AnimatorController&)> breakIt;
    const char* mentions;
};

// In AddTransition the third value is the trigger: 0 is the Jump trigger and is accepted, 1 is the
// Duration float and is refused, -1 is none. With neither a trigger nor an exit time a transition
// would fire on every step, and from any state an exit time alone is not enough. State 7 and clip
// 9 lie beyond the two that exist.
const BrokenCase BROKEN_CASES[] = {
    {"DuplicateState", [](AnimatorController& c) { c.AddState("Idle", 0); }, "Idle"},
    {"DuplicateClip", [](AnimatorController& c) { c.AddClip(c.Clips()[0]); }, "Idle"},
    {"DuplicateParameter", [](AnimatorController& c) { c.AddParameter("Jump", AnimatorParameterType::Float); }, "Jump"},
    {"TransitionToNowhere", [](AnimatorController& c) { c.AddTransition({0, 7, 0, false, 1.f, 0.f}); }, "not there"},
    {"TransitionOnAFloat", [](AnimatorController& c) { c.AddTransition({0, 1, 1, false, 1.f, 0.f}); }, "not a trigger"},
    {"TransitionThatAlwaysFires", [](AnimatorController& c) { c.AddTransition({0, 1, -1, false, 1.f, 0.f}); }, "every step"},
    {"AnyStateOnExitTimeOnly", [](AnimatorController& c) { c.AddTransition({AnimatorTransition::ANY_STATE, 1, -1, true, 1.f, 0.f}); },
     "needs a trigger"},
    {"NegativeFade", [](AnimatorController& c) { c.AddTransition({0, 1, 0, false, 1.f, -0.5f}); }, "duration"},
    {"StateOfAMissingClip", [](AnimatorController& c) { c.AddState("Ghost", 9); }, "Ghost"},
    {"SpeedFromATrigger", [](AnimatorController& c) { c.AddState("Fast", 0, 1.f, 0); }, "Fast"},
    {"DefaultStateOutOfRange", [](AnimatorController& c) { c.SetDefaultState(5); }, "default"},
    {"UnorderedKeys", [](AnimatorController& c) {
         AnimationClip clip;
         clip.name = "Back";
         clip.length = 1.f;
         auto& t = clip.AddTrack("Body", AnimatedProperty::LocalPosition);
         t.AddKey(0.5f, Vector3(0.f));
         // Two keys at the same time leave no span to interpolate over, so key times must rise
         // strictly.
         t.AddKey(0.5f, Vector3(1.f));
         c.AddClip(clip);
     }, "increasing"},
    {"EventAfterTheEnd", [](AnimatorController& c) {
         AnimationClip clip;
         clip.name = "Late";
         clip.length = 1.f;
         // 1.5 s lies beyond the clip's length of 1 s, so playback could not reach the event.
         clip.AddEvent(1.5f, "OnLate");
         c.AddClip(clip);
     }, "outside"},
    {"OnePropertyTwiceInAClip", [](AnimatorController& c) {
         AnimationClip clip;
         clip.name = "Twice";
         clip.length = 1.f;
         clip.AddTrack("Ear", AnimatedProperty::LocalScale).AddKey(0.f, Vector3(1.f));
         // Channels go by path and property, so both tracks would drive the same one.
         clip.AddTrack("Ear", AnimatedProperty::LocalScale).AddKey(0.f, Vector3(2.f));
         c.AddClip(clip);
     }, "twice"},
    {"NotANumberKey", [](AnimatorController& c) {
         AnimationClip clip;
         clip.name = "Nan";
         clip.length = 1.f;
         // NaN compares false with every number, so an ordinary range check can let it through.
         clip.AddTrack("Ear", AnimatedProperty::LocalScale).AddKey(0.f, Vector3(std::nanf("")));
         c.AddClip(clip);
     }, "not a number"},
};

class ControllerRejects : public testing::TestWithParam<BrokenCase> {};

TEST_P(ControllerRejects, WithAReason) {
    AnimatorController c = ValidController();
    GetParam().breakIt(c);
    std::string error;
    EXPECT_FALSE(c.Build(&error));
    // A refused controller must also stay unbuilt, as an Animator does not accept one in that
    // state.
    EXPECT_FALSE(c.IsBuilt());
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Broken, ControllerRejects, testing::ValuesIn(BROKEN_CASES),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// The third state has no clip and is the default although it is not the first. One transition has
// a trigger and the other an exit time, so the reader also has to cope with fields that are left
// out.
const char* VALID_JSON = R"({
  "name": "Pet",
  "parameters": [ {"name": "Jump", "type": "trigger"}, {"name": "Duration", "type": "float", "default": 1.5} ],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true,
     "tracks": [ {"path": "Body", "property": "scale", "interpolation": "smooth", "keys": [[0, 1, 1, 1], [0.5, 1.1, 0.9, 1.1], [1, 1, 1, 1]]} ]},
    {"name": "Jump", "length": 0.6,
     "tracks": [ {"path": "", "property": "rotation", "keys": [[0, 0, 0, 0], [0.6, 0, 90, 0]]} ],
     "events": [ {"time": 0.05, "function": "OnStartJump", "float": 2} ]}
  ],
  "states": [ {"name": "Idle", "clip": "Idle"}, {"name": "Jump", "clip": "Jump", "speedParameter": "Duration"}, {"name": "Still"} ],
  "defaultState": "Still",
  "transitions": [ {"from": "any", "to": "Jump", "trigger": "Jump", "duration": 0.05},
                   {"from": "Jump", "to": "Idle", "exitTime": 1, "duration": 0.1} ]
})";

TEST(ControllerJson, ReadsEveryPart) {
    std::string error;
    auto c = ReadAnimatorController(VALID_JSON, &error);
    // Stops the test on an empty result, since everything below goes through the pointer.
    ASSERT_TRUE(c) << error;
    EXPECT_TRUE(c->IsBuilt());
    EXPECT_EQ(c->name, "Pet");
    ASSERT_EQ(c->Parameters().size(), 2u);
    EXPECT_EQ(c->Parameters()[1].type, AnimatorParameterType::Float);
    EXPECT_FLOAT_EQ(c->Parameters()[1].defaultValue, 1.5f);
    ASSERT_EQ(c->Clips().size(), 2u);
    EXPECT_TRUE(c->Clips()[0].loop);
    EXPECT_EQ(c->Clips()[0].tracks[0].interpolation, KeyInterpolation::Smooth);
    EXPECT_EQ(c->Clips()[1].tracks[0].property, AnimatedProperty::LocalRotation);
    ASSERT_EQ(c->Clips()[1].events.size(), 1u);
    EXPECT_EQ(c->Clips()[1].events[0].function, "OnStartJump");
    EXPECT_FLOAT_EQ(c->Clips()[1].events[0].floatParameter, 2.f);
    // Names in the text become indices: a state that names no clip gets -1, and Duration resolves
    // to parameter 1.
    EXPECT_EQ(c->States()[2].clip, -1);
    EXPECT_EQ(c->States()[1].speedParameter, 1);
    EXPECT_EQ(c->DefaultState(), 2);
    ASSERT_EQ(c->Transitions().size(), 2u);
    EXPECT_EQ(c->Transitions()[0].from, AnimatorTransition::ANY_STATE);
    // Giving an exitTime is what turns the exit condition on; the trigger transition leaves it
    // out.
    EXPECT_FALSE(c->Transitions()[0].hasExitTime);
    EXPECT_TRUE(c->Transitions()[1].hasExitTime);
    // Euler degrees in the file become the rotation they name.
    const Vector4 end = c->Clips()[1].tracks[0].Evaluate(0.6f);
    // 90 degrees about y turn forward from +z to +x. The constructor takes w first, while the
    // track's vector holds it last.
    const Vector3 forward = Quaternion(end.w, end.x, end.y, end.z) * Vector3(0.f, 0.f, 1.f);
    EXPECT_NEAR(forward.x, 1.f, 1e-5f);
}

// A text that must be refused, and the part of the error that tells its author where or what to
// mend.
struct BadJsonCase {
    const char* name;
    const char* text;
    const char* mentions;
};

// Mistakes of form are reported with their place, such as clips[0].tracks[0].keys[0] for a key
// with a time and one value where a scale needs three. Wrong references quote the missing name.
// The transition without a condition is well-formed JSON and fails on the same rule as in the
// build cases. Cases about clips and parameters still list a state, because a text without states
// is refused for that alone.
const BadJsonCase BAD_JSON[] = {
    {"NotJson", "{\"states\": [", "not valid JSON"},
    {"NotAnObject", "[1, 2]", "object"},
    {"NoStates", "{}", "\"states\" is missing"},
    {"StateNameNotText", R"({"states": [{"name": 3}]})", "states[0]"},
    {"StateOfAMissingClip", R"({"states": [{"name": "A", "clip": "Nope"}]})", "no clip \"Nope\""},
    {"KeyWithTwoNumbers", R"({"clips": [{"name": "C", "length": 1, "tracks": [{"property": "scale", "keys": [[0, 1]]}]}], "states": [{"name": "A"}]})",
     "clips[0].tracks[0].keys[0]"},
    {"KeyWithText", R"({"clips": [{"name": "C", "length": 1, "tracks": [{"property": "scale", "keys": [[0, 1, "x", 1]]}]}], "states": [{"name": "A"}]})",
     "numbers only"},
    {"UnknownProperty", R"({"clips": [{"name": "C", "length": 1, "tracks": [{"property": "colour", "keys": [[0, 1, 1, 1]]}]}], "states": [{"name": "A"}]})",
     "colour"},
    {"ClipWithoutLength", R"({"clips": [{"name": "C"}], "states": [{"name": "A"}]})", "\"length\" is missing"},
    {"LoopNotABool", R"({"clips": [{"name": "C", "length": 1, "loop": "yes"}], "states": [{"name": "A"}]})", "true or false"},
    {"UnknownParameterType", R"({"parameters": [{"name": "P", "type": "int"}], "states": [{"name": "A"}]})", "int"},
    {"TransitionFromNowhere", R"({"states": [{"name": "A"}], "transitions": [{"from": "B", "to": "A", "exitTime": 1}]})", "no state \"B\""},
    {"TransitionWithoutCondition", R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
     "every step"},
    {"MissingDefaultState", R"({"states": [{"name": "A"}], "defaultState": "Z"})", "defaultState"},
    {"EventWithoutFunction", R"({"clips": [{"name": "C", "length": 1, "events": [{"time": 0.5}]}], "states": [{"name": "A"}]})",
     "\"function\" is missing"},
};

class ControllerJsonRejects : public testing::TestWithParam<BadJsonCase> {};

TEST_P(ControllerJsonRejects, NamingWhere) {
    std::string error;
    EXPECT_FALSE(ReadAnimatorController(GetParam().text, &error));
    // Only a fragment is matched, so the wording around it may change; a mismatch prints the whole
    // message.
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Bad, ControllerJsonRejects, testing::ValuesIn(BAD_JSON),
                         [](const testing::TestParamInfo<BadJsonCase>& info) { return info.param.name; });

TEST(ControllerJson, AMissingFileGivesNoController) {
    // No error string is passed, so the empty result alone tells the caller of the failure.
    EXPECT_FALSE(LoadAnimatorController("/nonexistent/controller.json"));
}

}  // namespace
