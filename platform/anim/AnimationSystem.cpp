/*
 * Keeps registered animators in a flat list where each one stores its own slot, so removal needs
 * no search. Step walks that list and squeezes out emptied slots before and after.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"

namespace Platform {

AnimationSystem::~AnimationSystem() {
    // Animators can outlive the system; without this their destructor would call Remove on a dead
    // object.
    for (Animator* a : m_animators) {
        if (a) {
            a->m_system = nullptr;
            a->m_systemIndex = -1;
        }
    }
}

void AnimationSystem::OnAnimationStep() { Step(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

void AnimationSystem::Step(float gameDelta, float realDelta) {
    Compact();
    // The list may grow while receivers run (new animators); those wait for the next step.
    const size_t n = m_animators.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = m_animators[i];
        if (!a) continue;
        a->Step(a->UpdateMode() == AnimatorUpdateMode::UnscaledTime ? realDelta : gameDelta);
    }
    Compact();
}

void AnimationSystem::Add(Animator& animator) {
    if (animator.m_system) return;
    animator.m_system = this;
    animator.m_systemIndex = static_cast<int>(m_animators.size());
    m_animators.push_back(&animator);
    ++m_count;
}

void AnimationSystem::Remove(Animator& animator) {
    if (animator.m_system != this) return;
    // Only blanks the slot, because Step may be walking the list and shifting entries would make
    // it skip one.
    m_animators[animator.m_systemIndex] = nullptr;
    animator.m_system = nullptr;
    animator.m_systemIndex = -1;
    --m_count;
    m_holes = true;
}

void AnimationSystem::Compact() {
    if (!m_holes) return;
    m_holes = false;
    size_t out = 0;
    for (Animator* a : m_animators) {
        if (!a) continue;
        // Remove indexes by this value: in [A, null, C], C moves from 2 to 1.
        a->m_systemIndex = static_cast<int>(out);
        m_animators[out++] = a;
    }
    m_animators.resize(out);
}

}  // namespace Platform
