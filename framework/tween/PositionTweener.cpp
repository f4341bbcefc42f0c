/*
 * Moves an object in one of three spaces: world position, anchored position or local position.
 * Value and SetValue choose the space by the same test, so a start read by Begin and the steps
 * written later agree as long as m_worldSpace stays unchanged during the run.
 */
#include "framework/tween/PositionTweener.h"

namespace Orvix::Tween {

void PositionTweener::OnCreate() {
    Tweener::OnCreate();
    // Looked up once at creation; Rect only checks afterwards that the target still lives.
    m_rectTransform = Platform::TweenTargets::FindAnchoredPosition(GetObject());
}

Platform::Vector3Access* PositionTweener::Rect() {
    if (!m_rectTransform || (m_rectTransform.target.watched && !m_rectTransform.target.alive)) return nullptr;
    return &m_rectTransform;
}

Platform::Vector3 PositionTweener::Value() {
    Platform::Transform& t = CachedTransform();
    if (m_worldSpace) return t.Position();
    if (Platform::Vector3Access* rect = Rect()) return rect->get();
    return t.LocalPosition();
}

void PositionTweener::SetValue(const Platform::Vector3& position) {
    Platform::Transform& t = CachedTransform();
    if (m_worldSpace) {
        t.SetPosition(position);
    } else if (Platform::Vector3Access* rect = Rect()) {
        rect->set(position);
    } else {
        t.SetLocalPosition(position);
    }
}

PositionTweener* PositionTweener::Begin(Platform::Object& object, float duration, const Platform::Vector3& position) {
    PositionTweener* tweener = Tweener::Begin<PositionTweener>(object, duration);
    if (!tweener) return nullptr;
    tweener->m_fromPosition = tweener->Value();
    tweener->m_toPosition = position;
    tweener->EndAtOnceWithoutDuration(duration);
    return tweener;
}

PositionTweener* PositionTweener::Begin(Platform::Object& object, float duration, const Platform::Vector3& position,
                                        bool worldSpace) {
    PositionTweener* tweener = Tweener::Begin<PositionTweener>(object, duration);
    if (!tweener) return nullptr;
    // Must be set before Value is called, because the flag decides which space the start is read
    // from.
    tweener->m_worldSpace = worldSpace;
    tweener->m_fromPosition = tweener->Value();
    tweener->m_toPosition = position;
    tweener->EndAtOnceWithoutDuration(duration);
    return tweener;
}

void PositionTweener::MoveTo(const Platform::Vector3& position, float duration) {
    SetEnabled(true);
    // The base class notices the changed duration and derives a new rate when ResetToBeginning
    // asks for it.
    m_duration = duration;
    Platform::Transform& t = CachedTransform();
    m_fromPosition = m_worldSpace ? t.Position() : t.LocalPosition();
    m_toPosition = position;
    ResetToBeginning();
}

void PositionTweener::OnUpdate(float factor, bool isFinished) {
    // Sample already limits the factor to 0..1. From x = 10 to x = 30, a factor of 0.25 gives 7.5
    // + 7.5 = 15.
    SetValue(m_fromPosition * (1.f - factor) + m_toPosition * factor);
}

}  // namespace Orvix::Tween
