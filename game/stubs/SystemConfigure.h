#pragma once
// System configuration as far as the play board needs it, until its issue lands: the desktop has
// no haptics package, so feedback asks for nothing (the pulses are still counted for tests).
#include "framework/core/SystemBehaviour.h"

namespace Orvix {

class SystemConfigure : public Orvix::Generic::SystemBehaviour<SystemConfigure> {
public:
    // The haptics package's kinds.
    enum class HapticTypes : int32_t { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, None };

    void Initialize(InitializeCallback callback) override {}
    void TriggerHaptics(HapticTypes type = HapticTypes::LightImpact) { ++m_hapticRequests; }
    int HapticRequests() const { return m_hapticRequests; }

private:
    int m_hapticRequests = 0;
};

}  // namespace Orvix
