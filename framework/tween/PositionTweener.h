#pragma once
// Moves the object: the anchored position of its UI rectangle (when platform/ui registered
// one with Platform::TweenTargets), else its local position; the world position with m_worldSpace.
#include "framework/tween/Tweener.h"
#include "platform/tween/TweenTargets.h"

namespace Orvix::Tween {

class PositionTweener : public Tweener {
public:
    static constexpr const char* TYPE_NAME = "PositionTweener";

    Platform::Vector3 m_fromPosition{0.f};
    Platform::Vector3 m_toPosition{0.f};
    bool m_worldSpace = false;

    Platform::Vector3 Value();
    void SetValue(const Platform::Vector3& position);

    static PositionTweener* Begin(Platform::Object& object, float duration, const Platform::Vector3& position);
    static PositionTweener* Begin(Platform::Object& object, float duration, const Platform::Vector3& position, bool worldSpace);
    // From the transform's own position (world or local) to `position`; restarts at the start.
    void MoveTo(const Platform::Vector3& position, float duration);

    void SetCurrentValueToStart() { SetValue(m_fromPosition); }
    void SetCurrentValueToEnd() { SetValue(m_toPosition); }
    void SetStartToCurrentValue() override { m_fromPosition = Value(); }
    void SetEndToCurrentValue() override { m_toPosition = Value(); }

    using Tweener::OnUpdate;
    void OnUpdate(float factor, bool isFinished) override;
    void OnCreate() override;

private:
    Platform::Vector3Access* Rect();

    Platform::Vector3Access m_rectTransform;
};

}  // namespace Orvix::Tween
