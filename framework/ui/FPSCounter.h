#pragma once
// Measures the frame rate from real frame times, smoothed so one slow frame does not make the
// figure jump.
#include <cstdint>

#include "platform/core/Behaviour.h"

namespace Orvix::Helper {

class FPSCounter : public Platform::Behaviour {
public:
    // The last counter started, while it exists.
    static FPSCounter* Instance();

    int32_t FPS() const { return m_fps; }
    float SmoothedDeltaTime() const { return m_deltaTime; }

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    float m_deltaTime = 0.f;
    int32_t m_fps = 0;
};

}  // namespace Orvix::Helper
