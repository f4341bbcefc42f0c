#pragma once
// The device's wall clock on its local calendar, for what counts days (the daily reward). The
// device's clock unless a test or a tool sets another source; the time zone is the process's
// (TZ), so summer-time days of 23 or 25 hours count as they are.
#include <cstdint>
#include <functional>

namespace Platform {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class LocalClock {
public:
    // Whole seconds since 1970-01-01 00:00:00 UTC.
    static int64_t NowSeconds();
    static LocalTime Now();
    static LocalTime ToLocal(int64_t utcSeconds);
    // Seconds from `utcSeconds` to the next local midnight: 1 .. a day's length.
    static int64_t SecondsToNextMidnight(int64_t utcSeconds);

    // Null goes back to the device's clock.
    static void SetSource(std::function<int64_t()> utcNowSeconds);
};

}  // namespace Platform
