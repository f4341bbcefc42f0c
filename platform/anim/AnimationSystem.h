#pragma once
// Steps every enabled animator once a frame, after the tweens and before the late updates (so
// a late update sees this frame's pose), by game time, or by real time for animators set to
// UnscaledTime. The headless twin runs the same step with its fixed frame time.
#include <cstddef>
#include <vector>

#include "platform/core/FrameSystem.h"

namespace Platform {

class Animator;

class AnimationSystem : public FrameSystem {
public:
    ~AnimationSystem() override;

    void OnAnimationStep() override;
    // One step for every registered animator. Animators enabled during the step wait for the
    // next; those disabled or destroyed during it are skipped.
    void Step(float gameDelta, float realDelta);

    // Enabled animators (Animator registers itself).
    void Add(Animator& animator);
    void Remove(Animator& animator);
    size_t Count() const { return m_count; }

private:
    void Compact();

    std::vector<Animator*> m_animators;
    size_t m_count = 0;
    bool m_holes = false;
};

}  // namespace Platform
