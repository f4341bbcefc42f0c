#pragma once
// The wall clock the platform services read: the interstitial pacing and the notification fire
// times count in local calendar time, not in game time, so a paused or backgrounded game still
// moves them on. The device's clock unless a test or a tool sets another.
#include <cstdint>
#include <functional>

#include "platform/runtime/Culture.h"

namespace Platform {

class ServiceClock {
public:
    // Seconds since 1970-01-01 00:00:00 UTC, with the fraction.
    static double NowSeconds();
    // The calendar date of a moment on the device's time zone.
    static CivilDate LocalDate(double secondsSinceEpoch);

    static void Set(std::function<double()> nowSeconds);
    static void UseDevice();
};

}  // namespace Platform
