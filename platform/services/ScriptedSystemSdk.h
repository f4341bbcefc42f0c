#pragma once
// Device services a test drives by hand: every call is recorded; the social and analytics starts
// complete when the test says so, with the outcome it names.
#include <string>
#include <vector>

#include "platform/services/SystemSdk.h"

namespace Platform {

class ScriptedSystemSdk : public SystemSdk {
public:
    void OpenUrl(const std::string& url) override { m_openedUrls.push_back(url); }
    void Share(const ShareRequest& request) override { m_shares.push_back(request); }
    void InitializeHaptics() override { m_calls.push_back("InitializeHaptics"); }
    void TriggerHaptics(HapticType type) override { m_haptics.push_back(type); }
    void ReleaseHaptics() override { m_calls.push_back("ReleaseHaptics"); }

    std::string SocialName() const override { return "Scripted"; }
    bool IsSocialInitialized() override { return m_socialInitialized; }
    void InitializeSocial(std::function<void()> completion) override;
    void SendAppActivated() override { ++m_appActivated; }
    void FetchDeferredAppLink() override { m_calls.push_back("FetchDeferredAppLink"); }

    void CheckAnalyticsDependencies(std::function<void(AnalyticsStatus)> completion) override;
    void EnableAnalyticsCollection(bool enabled) override { m_calls.push_back(enabled ? "EnableAnalyticsCollection(true)" : "EnableAnalyticsCollection(false)"); }
    void SetAnalyticsSessionTimeout(int seconds) override { m_sessionTimeout = seconds; }
    void SetRemoteConfigDefaults(const std::map<std::string, std::string>& defaults) override { m_remoteDefaults = defaults; }
    std::string RemoteConfigValue(const std::string& key) override;

    void StartUsageAnalytics(const std::string& key, bool verbose) override;
    void ReportAppVersion(const std::string& version) override { m_appVersion = version; }

    // Ends the pending social start; the SDK counts as initialised afterwards exactly when `success`.
    void CompleteSocial(bool success);
    // Ends the pending dependency check with `status`.
    void CompleteAnalytics(AnalyticsStatus status);

    bool m_socialInitialized = false;
    int m_socialStarts = 0;
    int m_appActivated = 0;
    int m_sessionTimeout = 0;
    bool m_usageVerbose = false;
    std::string m_usageKey;
    std::string m_appVersion;
    std::map<std::string, std::string> m_remoteDefaults;
    std::vector<std::string> m_openedUrls;
    std::vector<ShareRequest> m_shares;
    std::vector<HapticType> m_haptics;
    std::vector<std::string> m_calls;

private:
    std::function<void()> m_socialCompletion;
    std::function<void(AnalyticsStatus)> m_analyticsCompletion;
};

}  // namespace Platform
