/*
 * Starts a scaling run: the shared Begin finds or adds the component, then the present local scale
 * becomes the start value.
 */
#include "framework/tween/ScaleTweener.h"

namespace Orvix::Tween {

ScaleTweener* ScaleTweener::Begin(Platform::Object& object, float duration, const Platform::Vector3& scale) {
    ScaleTweener* tweener = Tweener::Begin<ScaleTweener>(object, duration);
    if (!tweener) return nullptr;
    tweener->m_from = tweener->Value();
    tweener->m_to = scale;
    tweener->EndAtOnceWithoutDuration(duration);
    return tweener;
}

}  // namespace Orvix::Tween
