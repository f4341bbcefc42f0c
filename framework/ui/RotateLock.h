#pragma once
// Keeps a scene object unrotated in the world whatever its parents do (a label on a spinning
// box stays upright).
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

namespace Orvix::UI::Helper {

class RotateLock : public Platform::Behaviour {
public:
    void OnLateUpdate() override {
        Behaviour::OnLateUpdate();
        GetTransform().SetRotation(Platform::Quaternion(1.f, 0.f, 0.f, 0.f));
    }
};

}  // namespace Orvix::UI::Helper
