#include "framework/tween/TweenerFixedStep.h"

#include "framework/tween/Tweener.h"

namespace Orvix::Tween {

void TweenerFixedStep::Join(Tweener& tweener) {
    for (const auto& t : m_tweeners) {
        if (t == &tweener) return;
    }
    m_tweeners.emplace_back(&tweener);
}

void TweenerFixedStep::OnFixedStep(float fixedDelta) {
    m_now += fixedDelta;
    // Steps may enable more tweeners; those join at the end and wait for the next step.
    const size_t count = m_tweeners.size();
    for (size_t i = 0; i < count; ++i) {
        Tweener* t = m_tweeners[i].Get();
        if (t && t->IsActiveAndEnabled() && t->m_useFixedUpdate) t->DoUpdate(fixedDelta);
    }
    size_t out = 0;
    for (size_t i = 0; i < m_tweeners.size(); ++i) {
        Tweener* t = m_tweeners[i].Get();
        if (t && t->IsActiveAndEnabled() && t->m_useFixedUpdate) m_tweeners[out++] = m_tweeners[i];
    }
    m_tweeners.resize(out);
}

}  // namespace Orvix::Tween
