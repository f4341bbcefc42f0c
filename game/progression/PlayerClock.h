#pragma once
// The wall clock the profile reads: UTC seconds for the mission waits, the local day of the
// month for the daily bonus. The device's clock unless a test or a tool sets another.
#include <cstdint>
#include <functional>

namespace Tavrin {

class PlayerClock {
public:
    // Whole seconds since 1970-01-01 00:00:00 UTC, rounded down.
    static int64_t UtcNowSeconds();
    // 1..31 on the device's local calendar.
    static int LocalDayOfMonth();

    static void Set(std::function<int64_t()> utcNowSeconds, std::function<int()> localDayOfMonth);
    static void UseDevice();
};

}  // namespace Tavrin
