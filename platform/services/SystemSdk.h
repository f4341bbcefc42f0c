#pragma once
// The device services the system configuration starts and uses: the URL opener, the share sheet,
// haptics, the social SDK, analytics with remote configuration, and usage analytics.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Platform {

// The haptics package's kinds.
enum class HapticType : int32_t { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, None };

// What the analytics platform's dependency check finds.
enum class AnalyticsStatus : int32_t { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailablePermission, UnavailableOther };
const char* AnalyticsStatusName(AnalyticsStatus status);

struct ShareRequest {
    std::string title;
    std::string subject;
    std::string text;
    std::string filePath;
};

class SystemSdk {
public:
    virtual ~SystemSdk() = default;

    // Hands the address to the browser or the store app.
    virtual void OpenUrl(const std::string& url) = 0;
    virtual void Share(const ShareRequest& request) = 0;

    virtual void InitializeHaptics() = 0;
    // Feedback of that kind, never a plain vibration in its place.
    virtual void TriggerHaptics(HapticType type) = 0;
    virtual void ReleaseHaptics() = 0;

    virtual std::string SocialName() const = 0;
    virtual bool IsSocialInitialized() = 0;
    // `completion` runs on the main thread once the start has ended, successful or not.
    virtual void InitializeSocial(std::function<void()> completion) = 0;
    virtual void SendAppActivated() = 0;
    virtual void FetchDeferredAppLink() = 0;

    // `completion` may run on another thread.
    virtual void CheckAnalyticsDependencies(std::function<void(AnalyticsStatus)> completion) = 0;
    virtual void EnableAnalyticsCollection(bool enabled) = 0;
    virtual void SetAnalyticsSessionTimeout(int seconds) = 0;
    virtual void SetRemoteConfigDefaults(const std::map<std::string, std::string>& defaults) = 0;
    // The remote value of `key`, else its default, else empty.
    virtual std::string RemoteConfigValue(const std::string& key) = 0;

    virtual void StartUsageAnalytics(const std::string& key, bool verbose) = 0;
    virtual void ReportAppVersion(const std::string& version) = 0;

    // Once a frame on the main loop.
    virtual void Tick() {}
};

}  // namespace Platform
