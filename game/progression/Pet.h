#pragma once
// A companion pet: the behaviour on the root of each pet's object. The animated model hangs
// below it (an Animator on the "Model" child, boxes under that); the root itself is what the
// pet manager scales and flies, so the animation and the manager's tweens never fight over one
// transform. The controller must offer the triggers "IdleJump", "Jump", "Game Over", "Idle" and
// "Rewarded" and the float "Duration" (the jump's speed factor); the jump clip calls
// "OnStartJump" at take-off.
#include <memory>

#include "game/stacking/Entity.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {
class Material;
}

namespace Tavrin {

class Pet : public Entity, public Platform::AnimationEventReceiver {
public:
    enum class PetState { Show = 0, Ready = 1, Play = 2 };

    // How often a waiting pet considers an idle hop, in seconds of game time.
    static constexpr float IDLE_CHECK = 2.f;

    Pet() : Entity(UPDATE) {}

    // Finds the animation controller among the children and switches it off until a state is
    // set; remembers the length of the jump clip (the first named "Jump" or holding "Jump_").
    void OnCreate() override;
    void OnStart() override;
    // The idle hop.
    void OnUpdate() override;

    // Switches the animation controller on and restarts the idle clock.
    void SetState(PetState state);
    PetState State() const { return m_state; }
    // Plays the jump so that it lasts exactly `duration` seconds. A jump of no time plays nothing.
    void Jump(float duration);
    void GameOver();
    // Not the live pet (a shop element at rest).
    void Standby();
    // The live pet, cheering.
    void Rewarded();
    // Tints every box of the pet ("_Color" of its material): white shows it as it is, black as a
    // silhouette.
    void SetColor(const Platform::Color& color) override;
    // The take-off of the jump animation: the live pet sounds "jump".
    void OnStartJump();
    // Jumps for a second, then crouches for the fever burst.
    void ReadyToFever();

    bool IsActivated() const { return m_isActivated; }
    void SetActivated(bool activated) { m_isActivated = activated; }
    float JumpClipLength() const { return m_jumpClipLength; }
    Platform::Animator* GetAnimator() const { return m_animator.Get(); }
    float LatestIdleTime() const { return m_latestIdleTime; }

    void OnAnimationEvent(Platform::Animator& animator, const Platform::AnimationEvent& event) override;

private:
    void Fire(const char* trigger);
    Platform::Routine ReadyToFeverRoutine();

    Platform::Ref<Platform::Animator> m_animator;
    PetState m_state = PetState::Show;
    float m_latestIdleTime = 0.f;
    float m_jumpClipLength = 0.f;
    bool m_isActivated = false;
    // The pet's own copy of the shared pet material, on every one of its boxes.
    std::shared_ptr<Platform::Material> m_material;
};

}  // namespace Tavrin
