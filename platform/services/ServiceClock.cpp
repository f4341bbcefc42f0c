/*
 * Gives the time from a replaceable function, else from the system clock, and turns a moment into
 * a local date.
 */
#include "platform/services/ServiceClock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace Platform {
namespace {
// Built on first use, so Set also works during static initialisation.
std::function<double()>& Override() {
    static std::function<double()> s_now;
    return s_now;
}
}  // namespace

double ServiceClock::NowSeconds() {
    if (Override()) return Override()();
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

CivilDate ServiceClock::LocalDate(double secondsSinceEpoch) {
    // Floor, not truncation: -0.5 becomes -1, still before the epoch.
    std::time_t t = static_cast<std::time_t>(std::floor(secondsSinceEpoch));
    std::tm local{};
    localtime_r(&t, &local);
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void ServiceClock::Set(std::function<double()> nowSeconds) { Override() = std::move(nowSeconds); }
void ServiceClock::UseDevice() { Override() = nullptr; }

}  // namespace Platform
