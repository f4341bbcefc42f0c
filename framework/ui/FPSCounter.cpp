/*
 * Keeps a running average of the unscaled frame time and its inverse as a whole frame rate.
 */
#include "framework/ui/FPSCounter.h"

#include "platform/core/Ref.h"
#include "platform/core/Time.h"

namespace Orvix::Helper {
namespace {
Platform::Ref<FPSCounter> s_instance;
}

FPSCounter* FPSCounter::Instance() { return s_instance.Get(); }

void FPSCounter::OnStart() {
    Behaviour::OnStart();
    s_instance = this;
    m_deltaTime = 0.f;
    m_fps = 0;
}

void FPSCounter::OnUpdate() {
    Behaviour::OnUpdate();
    // Each frame moves the average a tenth of the way: from 0.02, a slow frame of 0.12 gives only
    // 0.03.
    m_deltaTime += (Platform::Time::UnscaledDeltaTime() - m_deltaTime) * 0.1f;
    if (m_deltaTime > 0.f) m_fps = static_cast<int32_t>(1.f / m_deltaTime);
}

void FPSCounter::OnDestroy() {
    Behaviour::OnDestroy();
    // A counter started later may hold the slot by now and must keep it.
    if (s_instance.Get() == this) s_instance.Reset();
}

}  // namespace Orvix::Helper
