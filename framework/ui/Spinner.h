#pragma once
// Turns its object about the screen's axis at a steady rate on real time, so a busy ring keeps
// turning while the game is paused or waits on something slow.
#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Orvix::UI::Helper {

class Spinner : public Platform::Behaviour {
public:
    // Clockwise on screen when negative.
    float m_degreesPerSecond = -300.f;

    Spinner() : Behaviour(UPDATE) {}

    void OnUpdate() override {
        Behaviour::OnUpdate();
        Platform::Vector3 euler = GetTransform().LocalEulerAngles();
        euler.z = std::fmod(euler.z + m_degreesPerSecond * Platform::Time::UnscaledDeltaTime(), 360.f);
        GetTransform().SetLocalEulerAngles(euler);
    }
};

}  // namespace Orvix::UI::Helper
