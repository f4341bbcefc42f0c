#pragma once
// An animation controller on an object: plays an AnimatorController's states on the transforms
// under it, driven by its own parameter values. The animation system (AnimationSystem.h) steps
// every enabled animator once a frame, after the tweens and before the late updates, in the
// window and in the headless twin alike. A disabled animator keeps its state and parameters
// and holds its pose.
//
// Each step, in order: one transition is tried (AnimatorController.h has the rules), the state
// time advances, the events the current clip passed are delivered, and the pose is written. Every
// transform property that some clip of the controller animates is written each step; a clip that
// does not animate one leaves it at the value it had when the animator was bound (its rest pose).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {

class AnimationSystem;
class Object;

enum class AnimatorUpdateMode : uint8_t { Normal = 0, UnscaledTime = 1 };

class Animator : public Component {
public:
    Animator();
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    ~Animator() override;

    // An unbuilt controller is refused with a logged error. Binding happens at creation (or at
    // once when already created); the default state starts at time 0.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return m_controller; }

    // Parameters by name. A name the controller lacks, or of another type, logs a warning and
    // changes nothing (reads give 0 / false).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Goes to the state at once, without a cross-fade; an unknown name logs and does nothing.
    void Play(std::string_view state, float normalizedTime = 0.f);
    int CurrentState() const { return m_current.state; }
    // Empty without a controller.
    const std::string& CurrentStateName() const;
    // Seconds of clip time since the current state began (speed applied, loops counted).
    double CurrentStateTime() const { return m_current.time; }
    // Clip time over clip length, loops counted; 1 at once for a state without a clip.
    float NormalizedTime() const;
    bool IsInTransition() const { return m_fadeDuration > 0.f; }

    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    AnimatorUpdateMode UpdateMode() const { return m_updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { m_updateMode = mode; }

    // The controller's clips (none without one) and their lengths at speed 1 (0 when absent).
    const std::vector<AnimationClip>& Clips() const;
    float ClipLength(std::string_view clipName) const;

    // One step of `delta` seconds (the animation system calls it; tests may too).
    void Step(float delta);
    // Finds the animated transforms again and takes their present values as the rest pose.
    void Rebind();
    // Channels whose transform was found.
    int BoundChannels() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    struct Playback {
        int state = -1;
        double time = 0.0;
    };
    struct Binding {
        Ref<Object> object;
        Vector4 rest{0.f};
    };

    int Parameter(std::string_view name, AnimatorParameterType type) const;
    void EnterState(int state, float normalizedTime, float fade);
    bool TryTransition();
    float StateSpeed(int state) const;
    void AdvanceAndDeliver(float delta);
    void Deliver(double from, double to);
    void Pose(const Playback& playback, std::vector<Vector4>& pose) const;
    void WritePose();

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<float> m_values;  // one per parameter; triggers and bools as 0 / 1
    std::vector<Binding> m_bindings;
    std::vector<Vector4> m_pose;
    std::vector<Vector4> m_fromPose;
    Playback m_current;
    Playback m_previous;
    float m_fadeElapsed = 0.f;
    float m_fadeDuration = 0.f;
    float m_speed = 1.f;
    bool m_stateStarted = false;  // false until the first step of the current state
    bool m_created = false;       // on its object, with the tree built: channels can be bound
    uint32_t m_epoch = 0;         // bumped when the state is changed from outside the step
    AnimatorUpdateMode m_updateMode = AnimatorUpdateMode::Normal;
    AnimationSystem* m_system = nullptr;
    int m_systemIndex = -1;
};

}  // namespace Platform
