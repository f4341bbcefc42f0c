/*
 * Answers each reading from a replacement function when one is set, otherwise from the system
 * clock. Set replaces both at once, and an empty function leaves its reading on the device.
 */
#include "game/progression/PlayerClock.h"

#include <chrono>
#include <ctime>

namespace Tavrin {
namespace {
std::function<int64_t()> s_utcNow;
std::function<int()> s_localDay;
}  // namespace

int64_t PlayerClock::UtcNowSeconds() {
    if (s_utcNow) return s_utcNow();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int PlayerClock::LocalDayOfMonth() {
    if (s_localDay) return s_localDay();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills a local struct instead of the static one localtime shares.
    localtime_r(&now, &local);
    return local.tm_mday;
}

void PlayerClock::Set(std::function<int64_t()> utcNowSeconds, std::function<int()> localDayOfMonth) {
    s_utcNow = std::move(utcNowSeconds);
    s_localDay = std::move(localDayOfMonth);
}

void PlayerClock::UseDevice() {
    s_utcNow = nullptr;
    s_localDay = nullptr;
}

}  // namespace Tavrin
