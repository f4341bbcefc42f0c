#pragma once
// Runs the tweeners that advance at physics steps (m_useFixedUpdate), on the fixed step's own
// clock. Internal to the tweeners: they join while enabled and leave when disabled.
#include <vector>

#include "platform/core/FrameSystem.h"
#include "platform/core/Ref.h"

namespace Orvix::Tween {

class Tweener;

class TweenerFixedStep : public Platform::FrameSystem {
public:
    TweenerFixedStep() { m_tweeners.reserve(64); }
    void Join(Tweener& tweener);
    void OnFixedStep(float fixedDelta) override;
    double Now() const { return m_now; }

private:
    std::vector<Platform::Ref<Tweener>> m_tweeners;
    double m_now = 0.0;
};

}  // namespace Orvix::Tween
