/*
 * Fades one alpha value between two ends. Begin takes the present alpha as the start, and each
 * eased step from the base class writes a blend through the accessor that Target looks up and
 * caches.
 */
#include "framework/tween/AlphaTweener.h"

namespace Orvix::Tween {

Platform::FloatAccess* AlphaTweener::Target() {
    // The lookup runs once, even when it finds nothing, so a component added afterwards is not
    // picked up.
    if (!m_isPrepared) {
        m_isPrepared = true;
        m_target = Platform::TweenTargets::FindAlpha(GetObject());
    }
    // A faded component destroyed since is treated as absent, not touched.
    if (!m_target || (m_target.target.watched && !m_target.target.alive)) return nullptr;
    return &m_target;
}

float AlphaTweener::Value() {
    Platform::FloatAccess* t = Target();
    return t ? t->get() : 1.f;
}

void AlphaTweener::SetValue(float alpha) {
    if (Platform::FloatAccess* t = Target()) t->set(alpha);
}

AlphaTweener* AlphaTweener::Begin(Platform::Object& object, float duration, float alpha, float delay) {
    AlphaTweener* tweener = Tweener::Begin<AlphaTweener>(object, duration, delay);
    if (!tweener) return nullptr;
    tweener->from = tweener->Value();
    tweener->to = alpha;
    tweener->EndAtOnceWithoutDuration(duration);
    return tweener;
}

void AlphaTweener::OnUpdate(float factor, bool isFinished) {
    SetValue(Platform::Lerp(from, to, Platform::Clamp01(factor)));
}

}  // namespace Orvix::Tween
