#pragma once
// Fades the first of the object's alpha group, sprite renderer, image, label or material
// (whichever kinds their modules registered with Platform::TweenTargets).
#include "framework/tween/Tweener.h"
#include "platform/tween/TweenTargets.h"

namespace Orvix::Tween {

class AlphaTweener : public Tweener {
public:
    static constexpr const char* TYPE_NAME = "AlphaTweener";

    float from = 1.f;
    float to = 1.f;

    // The target's alpha; 1 when the object has nothing to fade.
    float Value();
    void SetValue(float alpha);

    static AlphaTweener* Begin(Platform::Object& object, float duration, float alpha, float delay = 0.f);

    using Tweener::OnUpdate;
    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = Value(); }
    void SetEndToCurrentValue() override { to = Value(); }

private:
    Platform::FloatAccess* Target();

    Platform::FloatAccess m_target;
    bool m_isPrepared = false;
};

}  // namespace Orvix::Tween
