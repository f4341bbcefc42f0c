#pragma once
// An animator controller: the clips, the parameters (triggers, floats, bools), the states that
// play the clips and the transitions between them. It is shared, immutable data once built;
// each Animator keeps its own parameter values and playback.
//
// Rules:
//  - A state plays one clip (or none) at its speed, times the value of its speed parameter when
//    it names one (a float), times the animator's speed. Negative speeds count as 0.
//  - A transition fires on its trigger, on its exit time (the state's normalised time, with
//    loops counted, reaching it), or on both together; "any state" transitions are tried first,
//    then those of the current state, each list in its order. The trigger it fires on is used
//    up; at most one transition fires per step.
//  - A trigger lasts until the end of the step that follows it: a state with no transition for
//    it drops it, so a hop asked for in the middle of a jump does not play later.
//  - A transition cross-fades from the old pose to the new over its duration (seconds).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace Platform {

enum class AnimatorParameterType : uint8_t { Float = 0, Bool = 1, Trigger = 2 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.f;  // floats; bools read it as != 0
};

struct AnimatorState {
    std::string name;
    int clip = -1;             // index into Clips(); -1 plays nothing and holds the pose
    float speed = 1.f;
    int speedParameter = -1;   // index of a float parameter multiplying the speed, or -1
};

struct AnimatorTransition {
    static constexpr int ANY_STATE = -1;
    int from = ANY_STATE;
    int to = 0;
    int trigger = -1;          // index of a trigger parameter, or -1
    bool hasExitTime = false;
    float exitTime = 1.f;      // normalised: 1 is the end of the clip's first pass
    float duration = 0.f;      // cross-fade seconds
};

// One transform property some clip animates: the pose an animator writes every step.
struct AnimatorChannel {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
};

class AnimatorController {
public:
    std::string name;

    // --- building; Build() checks everything and lays out the channels ---
    int AddClip(AnimationClip clip);
    int AddParameter(std::string parameterName, AnimatorParameterType type, float defaultValue = 0.f);
    int AddState(std::string stateName, int clip, float speed = 1.f, int speedParameter = -1);
    void AddTransition(const AnimatorTransition& transition) { m_transitions.push_back(transition); }
    void SetDefaultState(int state) { m_defaultState = state; }
    // False (with the reason in `error`) when a reference is out of range, a name repeats, a key
    // list is unordered or a transition could fire in every step. A controller is only played
    // once built.
    bool Build(std::string* error = nullptr);
    bool IsBuilt() const { return m_built; }

    // --- reading ---
    const std::vector<AnimationClip>& Clips() const { return m_clips; }
    const std::vector<AnimatorParameter>& Parameters() const { return m_parameters; }
    const std::vector<AnimatorState>& States() const { return m_states; }
    const std::vector<AnimatorTransition>& Transitions() const { return m_transitions; }
    const std::vector<AnimatorChannel>& Channels() const { return m_channels; }
    int DefaultState() const { return m_defaultState; }

    // -1 when there is none by that name.
    int FindClip(std::string_view clipName) const;
    int FindParameter(std::string_view parameterName) const;
    int FindState(std::string_view stateName) const;
    // Seconds at speed 1; 0 when there is no clip by that name.
    float ClipLength(std::string_view clipName) const;

private:
    std::vector<AnimationClip> m_clips;
    std::vector<AnimatorParameter> m_parameters;
    std::vector<AnimatorState> m_states;
    std::vector<AnimatorTransition> m_transitions;
    std::vector<AnimatorChannel> m_channels;
    int m_defaultState = 0;
    bool m_built = false;
};

}  // namespace Platform
