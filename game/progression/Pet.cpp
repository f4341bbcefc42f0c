/*
 * Turns calls on a pet into triggers for its animator, and answers the jump clip's take-off event
 * with a sound. OnCreate looks the animator up and leaves it disabled; SetState enables it and
 * restarts the idle clock that OnUpdate reads. Each use of the animator checks the reference
 * first, so a pet without one takes the same calls and just does not move its model.
 */
#include "game/progression/Pet.h"

#include <string_view>
#include <vector>

#include "framework/services/SoundManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

namespace Tavrin {

namespace {
// Takes "Jump" itself or a name holding "Jump_", such as "Pet_Jump_01". "IdleJump" does not match,
// so its length is not mistaken for the jump's.
bool IsJumpClip(std::string_view name) { return name == "Jump" || name.find("Jump_") != std::string_view::npos; }

template <class F>
void ForEachRenderer(Platform::Object& root, F f) {
    std::vector<Platform::Renderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    for (Platform::Renderer* r : renderers) f(*r);
}
}  // namespace

void Pet::OnCreate() {
    Entity::OnCreate();
    m_animator = GetObject().GetComponentInChildren<Platform::Animator>(true);
    m_jumpClipLength = 0.f;
    if (Platform::Animator* animator = m_animator.Get()) {
        animator->SetEnabled(false);
        for (const Platform::AnimationClip& clip : animator->Clips()) {
            if (IsJumpClip(clip.name)) {
                m_jumpClipLength = clip.length;
                break;
            }
        }
    }
    // One material for all the pet's boxes, of its own, so tinting one pet leaves the others.
    ForEachRenderer(GetObject(), [this](Platform::Renderer& r) {
        if (!r.SharedMaterial()) return;
        if (!m_material) m_material = r.SharedMaterial()->Clone();
        r.SetSharedMaterial(m_material);
    });
}

void Pet::OnStart() {
    Entity::OnStart();
    ForEachRenderer(GetObject(), [](Platform::Renderer& r) { r.SetCastShadows(true); });
}

void Pet::OnUpdate() {
    Entity::OnUpdate();
    if (m_state != PetState::Ready) return;
    const float now = Platform::Time::Elapsed();
    if (now - m_latestIdleTime < IDLE_CHECK) return;
    // The clock restarts before the draw, so a draw that gives no hop also waits another
    // IDLE_CHECK seconds.
    m_latestIdleTime = now;
    if (Platform::Random::Value() > 0.5f) Fire("IdleJump");
}

void Pet::SetState(PetState state) {
    if (Platform::Animator* animator = m_animator.Get()) animator->SetEnabled(true);
    m_state = state;
    m_latestIdleTime = Platform::Time::Elapsed();
}

void Pet::Jump(float duration) {
    // The negated test turns away a NaN along with zero and negative times, which keeps the
    // division below defined.
    if (!(duration > 0.f)) return;
    if (Platform::Animator* animator = m_animator.Get()) {
        // The factor is clip length over wanted time: a 0.5 s clip that has to last 0.25 s plays
        // at 2.
        animator->SetFloat("Duration", m_jumpClipLength / duration);
        animator->SetTrigger("Jump");
    }
}

void Pet::GameOver() { Fire("Game Over"); }

void Pet::Standby() {
    m_isActivated = false;
    Fire("Idle");
}

void Pet::Rewarded() {
    m_isActivated = true;
    Fire("Rewarded");
}

void Pet::SetColor(const Platform::Color& color) {
    StoreColor(color);
    if (m_material) m_material->SetColor("_Color", color);
}

void Pet::OnStartJump() {
    // Standby clears this flag, so a resting pet can jump without a sound.
    if (!m_isActivated) return;
    if (Orvix::Sound::SoundManager::IsValidInstance()) Orvix::Sound::SoundManager::Instance()->Play("jump", 1.f);
}

void Pet::ReadyToFever() { StartRoutine(ReadyToFeverRoutine()); }

Platform::Routine Pet::ReadyToFeverRoutine() {
    Jump(1.f);
    // Waits as long as the jump lasts, so the squash begins after it.
    co_await Platform::WaitSeconds(1.f);
    Platform::Tween::Scale(GetTransform(), Platform::Vector3(1.1f, 0.8f, 1.f), 0.25f);
}

void Pet::OnAnimationEvent(Platform::Animator& animator, const Platform::AnimationEvent& event) {
    if (event.function == "OnStartJump") OnStartJump();
}

void Pet::Fire(const char* trigger) {
    if (Platform::Animator* animator = m_animator.Get()) animator->SetTrigger(trigger);
}

}  // namespace Tavrin
