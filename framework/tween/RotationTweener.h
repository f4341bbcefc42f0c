#pragma once
// Turns the object's local rotation between two sets of Euler angles (degrees): each angle on
// its own, or along the shortest arc with m_isQuaternionLerp.
#include "framework/tween/Tweener.h"

namespace Orvix::Tween {

class RotationTweener : public Tweener {
public:
    static constexpr const char* TYPE_NAME = "RotationTweener";

    Platform::Vector3 m_fromEulerAngle{0.f};
    Platform::Vector3 m_toEulerAngle{0.f};
    bool m_isQuaternionLerp = false;

    Platform::Quaternion Value() { return CachedTransform().LocalRotation(); }
    void SetValue(const Platform::Quaternion& rotation) { CachedTransform().SetLocalRotation(rotation); }

    static RotationTweener* Begin(Platform::Object& object, float duration, const Platform::Quaternion& rotation);

    // New start (the current angles) and end; sets the duration but neither enables nor restarts.
    void RotateTo(float x, float y, float z, float time = 0.f);
    void RotateTo(const Platform::Vector3& eulerAngles, float speed) { RotateTo(eulerAngles.x, eulerAngles.y, eulerAngles.z, speed); }
    void RotateTo(const Platform::Vector3& eulerAngles) { RotateTo(eulerAngles.x, eulerAngles.y, eulerAngles.z, 0.f); }
    void RotateToX(float x) { RotateTo(x, 0.f, 0.f, 0.f); }
    void RotateToY(float y) { RotateTo(0.f, y, 0.f, 0.f); }
    void RotateToZ(float z) { RotateTo(0.f, 0.f, z, 0.f); }
    // Enables and restarts towards `rotation`; a time of 0 or less keeps the duration.
    void RotateTo(const Platform::Quaternion& rotation, float time = 0.f);

    void SetCurrentValueToStart() { SetValue(Platform::QuaternionFromEuler(m_fromEulerAngle)); }
    void SetCurrentValueToEnd() { SetValue(Platform::QuaternionFromEuler(m_toEulerAngle)); }
    void SetStartToCurrentValue() override { m_fromEulerAngle = CachedTransform().LocalEulerAngles(); }
    void SetEndToCurrentValue() override { m_toEulerAngle = CachedTransform().LocalEulerAngles(); }

    using Tweener::OnUpdate;
    void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace Orvix::Tween
