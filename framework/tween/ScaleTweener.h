/*
 * Supplies the value side of a scale tween, reading and writing local scale through the cached
 * transform, while the base class owns the timing and easing.
 */
#pragma once
// Scales the object's local scale between two values.
#include "framework/tween/Tweener.h"

namespace Orvix::Tween {

class ScaleTweener : public Tweener {
public:
    static constexpr const char* TYPE_NAME = "ScaleTweener";

    Platform::Vector3 m_from{1.f};
    Platform::Vector3 m_to{1.f};

    Platform::Vector3 Value() { return CachedTransform().LocalScale(); }
    void SetValue(const Platform::Vector3& scale) { CachedTransform().SetLocalScale(scale); }

    static ScaleTweener* Begin(Platform::Object& object, float duration, const Platform::Vector3& scale);

    void SetCurrentValueToStart() { SetValue(m_from); }
    void SetCurrentValueToEnd() { SetValue(m_to); }
    void SetStartToCurrentValue() override { m_from = Value(); }
    void SetEndToCurrentValue() override { m_to = Value(); }

    using Tweener::OnUpdate;
    // The weighted sum gives each end exactly at 0 and 1; from 1 to 3, a factor of 0.25 gives 1.5.
    void OnUpdate(float factor, bool isFinished) override { SetValue(m_from * (1.f - factor) + m_to * factor); }
};

}  // namespace Orvix::Tween
