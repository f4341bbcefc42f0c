/*
 * Stores both ends of a turn as Euler angles and turns them into a quaternion at each step. The
 * two RotateTo overloads defined here differ: the quaternion one also enables and restarts the
 * run.
 */
#include "framework/tween/RotationTweener.h"

namespace Orvix::Tween {

RotationTweener* RotationTweener::Begin(Platform::Object& object, float duration, const Platform::Quaternion& rotation) {
    RotationTweener* tweener = Tweener::Begin<RotationTweener>(object, duration);
    if (!tweener) return nullptr;
    tweener->m_fromEulerAngle = tweener->CachedTransform().LocalEulerAngles();
    tweener->m_toEulerAngle = Platform::EulerFromQuaternion(rotation);
    tweener->EndAtOnceWithoutDuration(duration);
    return tweener;
}

void RotationTweener::RotateTo(float x, float y, float z, float time) {
    m_fromEulerAngle = CachedTransform().LocalEulerAngles();
    m_toEulerAngle = Platform::Vector3(x, y, z);
    m_duration = time;
}

void RotationTweener::RotateTo(const Platform::Quaternion& rotation, float time) {
    SetEnabled(true);
    if (time > 0.f) m_duration = time;
    m_fromEulerAngle = CachedTransform().LocalEulerAngles();
    m_toEulerAngle = Platform::EulerFromQuaternion(rotation);
    ResetToBeginning();
}

void RotationTweener::OnUpdate(float factor, bool isFinished) {
    const float f = Platform::Clamp01(factor);
    // The two modes can take different paths. From 350 to 10 degrees about one axis, the slerp
    // passes through 0 at the halfway point, while blending the angles passes through 180. Equal
    // angles also mean no movement in the second mode, whereas 0 to 360 gives a full turn there.
    if (m_isQuaternionLerp) {
        SetValue(glm::slerp(Platform::QuaternionFromEuler(m_fromEulerAngle), Platform::QuaternionFromEuler(m_toEulerAngle), f));
        return;
    }
    const Platform::Vector3 angles(Platform::Lerp(m_fromEulerAngle.x, m_toEulerAngle.x, f),
                                   Platform::Lerp(m_fromEulerAngle.y, m_toEulerAngle.y, f),
                                   Platform::Lerp(m_fromEulerAngle.z, m_toEulerAngle.z, f));
    SetValue(Platform::QuaternionFromEuler(angles));
}

}  // namespace Orvix::Tween
