#pragma once
// What a designer sets for the platform services, read from assets/services/: ads.json,
// leaderboards.json, notifications.json and system.json. A missing file leaves the code's
// defaults; a file that is not what it should be (bad JSON, a value of the wrong type or out of
// range) leaves the defaults of that whole file, with one error line naming the first fault.
#include <optional>
#include <string>

#include "framework/core/Log.h"

namespace Orvix {

class ADManager;
class NotificationManager;
class PlatformService;
class SystemConfigure;

class ServiceSettings {
public:
    static constexpr const char* ADS = "services/ads.json";
    static constexpr const char* LEADERBOARDS = "services/leaderboards.json";
    static constexpr const char* NOTIFICATIONS = "services/notifications.json";
    static constexpr const char* SYSTEM = "services/system.json";

    // Each returns whether its file was applied; `path` empty: the asset file.
    static bool Apply(ADManager& ads, const std::string& path = {});
    static bool Apply(PlatformService& services, const std::string& path = {});
    static bool Apply(NotificationManager& notifications, const std::string& path = {});
    static bool Apply(SystemConfigure& system, const std::string& path = {});
    // "Warn", "warn", "WARN" -> Warn; nothing for a name that is not a level.
    static std::optional<Log::Level> ParseLogLevel(const std::string& name);
    // The length of the desktop's reward break, in seconds (default 5).
    static float RewardBreakSeconds(const std::string& path = {});
};

}  // namespace Orvix
