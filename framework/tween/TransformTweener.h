#pragma once
// Carries the object towards another transform: world position, local scale and world rotation
// together, from a start transform or from the object's own recorded start state.
#include "framework/tween/Tweener.h"
#include "platform/core/Ref.h"

namespace Orvix::Tween {

class TransformTweener : public Tweener {
public:
    static constexpr const char* TYPE_NAME = "TransformTweener";

    // Held by their objects' handles, so a transform whose object is destroyed reads as none.
    Platform::Ref<Platform::Object> m_fromTransform;
    Platform::Ref<Platform::Object> m_toTransform;
    bool m_parentWhenFinished = false;

    Platform::Transform* FromTransform() const;
    Platform::Transform* ToTransform() const;
    void SetFromTransform(Platform::Transform* from);
    void SetToTransform(Platform::Transform* to);

    // From the object's own placement now; a duration of 0 or less keeps the current one.
    void TransformTo(Platform::Transform* to, float duration = 0.f);
    void TransformTo(Platform::Transform* from, Platform::Transform* to, float duration = 0.f);

    static TransformTweener* Begin(Platform::Object& object, float duration, Platform::Transform* to);
    static TransformTweener* Begin(Platform::Object& object, float duration, Platform::Transform* from, Platform::Transform* to);

    using Tweener::OnUpdate;
    void OnUpdate(float factor, bool isFinished) override;
    void OnCreate() override;

private:
    void RecordStart();

    // The object's own start state: world position, world rotation, local scale.
    Platform::Vector3 m_position{0.f};
    Platform::Quaternion m_rotation{1.f, 0.f, 0.f, 0.f};
    Platform::Vector3 m_scale{1.f};
};

}  // namespace Orvix::Tween
