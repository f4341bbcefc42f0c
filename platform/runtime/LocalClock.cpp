/*
 * Converts UTC seconds to local calendar fields and measures the time to the next local midnight.
 * Time comes from s_source when one is set, otherwise from the system clock.
 */
#include "platform/runtime/LocalClock.h"

#include <chrono>
#include <ctime>

namespace Platform {
namespace {

std::function<int64_t()> s_source;

std::tm LocalTm(int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

}  // namespace

int64_t LocalClock::NowSeconds() {
    if (s_source) return s_source();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

LocalTime LocalClock::ToLocal(int64_t utcSeconds) {
    const std::tm tm = LocalTm(utcSeconds);
    // The C library counts years from 1900 and months from 0, so 124 and 0 become January 2024.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

LocalTime LocalClock::Now() { return ToLocal(NowSeconds()); }

int64_t LocalClock::SecondsToNextMidnight(int64_t utcSeconds) {
    std::tm next = LocalTm(utcSeconds);
    next.tm_mday += 1;  // mktime carries it into the next month or year
    next.tm_hour = 0;
    next.tm_min = 0;
    next.tm_sec = 0;
    next.tm_isdst = -1;  // whether summer time holds at that midnight is for mktime to find
    const int64_t midnight = static_cast<int64_t>(std::mktime(&next));
    const int64_t left = midnight - utcSeconds;
    // At 23:59:50 this gives 10. The floor of 1 also covers mktime returning -1 on failure.
    return left > 0 ? left : 1;
}

void LocalClock::SetSource(std::function<int64_t()> utcNowSeconds) { s_source = std::move(utcNowSeconds); }

}  // namespace Platform
