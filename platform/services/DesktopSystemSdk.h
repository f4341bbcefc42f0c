#pragma once
// The device services on a desktop. Pages open in the desktop's browser (SDL's URL opener);
// sharing reveals the folder of the saved screenshot and puts its path on the clipboard; haptics
// rumble a game controller when one that can is plugged in (nothing otherwise); analytics events
// are appended to "analytics.log" in the data directory, never sent anywhere, and the player can
// switch that off; remote configuration is a defaults file in assets/. A headless run opens no
// browser and touches no device.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/services/SystemSdk.h"

struct _SDL_GameController;

namespace Platform {

class PlatformLogFile;

class DesktopSystemSdk : public SystemSdk {
public:
    static constexpr const char* ANALYTICS_FILE = "analytics.log";
    // Preference key of the player's switch for the analytics log: 0 turns it off.
    static constexpr const char* ANALYTICS_KEY = "kestrova.analytics";
    static constexpr const char* REMOTE_CONFIG_ASSET = "services/remote_config.json";

    // Analytics in `dataDirectory` (ending with a slash); remote values from the asset file.
    explicit DesktopSystemSdk(const std::string& dataDirectory);
    ~DesktopSystemSdk() override;

    void OpenUrl(const std::string& url) override;
    void Share(const ShareRequest& request) override;
    void InitializeHaptics() override;
    void TriggerHaptics(HapticType type) override;
    void ReleaseHaptics() override;

    std::string SocialName() const override { return "local activation log"; }
    bool IsSocialInitialized() override { return m_socialReady; }
    void InitializeSocial(std::function<void()> completion) override;
    void SendAppActivated() override { LogEvent("app_activated"); }
    void FetchDeferredAppLink() override {}

    void CheckAnalyticsDependencies(std::function<void(AnalyticsStatus)> completion) override;
    void EnableAnalyticsCollection(bool enabled) override;
    void SetAnalyticsSessionTimeout(int seconds) override { m_sessionTimeout = seconds; }
    void SetRemoteConfigDefaults(const std::map<std::string, std::string>& defaults) override { m_remoteDefaults = defaults; }
    std::string RemoteConfigValue(const std::string& key) override;

    void StartUsageAnalytics(const std::string& key, bool verbose) override;
    void ReportAppVersion(const std::string& version) override { LogEvent("app_version", version); }
    void Tick() override;

    // One line "<UTC time> <name> <detail>" in the analytics log, while the player allows it.
    void LogEvent(const std::string& name, const std::string& detail = {});
    static bool AnalyticsAllowed();
    static void SetAnalyticsAllowed(bool allowed);

    // Remote values read from a file of that form: one JSON object of strings. A bad file gives
    // no values and one warning.
    static std::map<std::string, std::string> ReadRemoteConfig(const std::string& path);
    // "file://" and the path with every byte that is not plain in a URL escaped.
    static std::string FileUrl(const std::string& path);

private:
    bool OpenController();

    std::string m_dataDirectory;
    std::unique_ptr<PlatformLogFile> m_analytics;
    std::map<std::string, std::string> m_remoteValues;
    std::map<std::string, std::string> m_remoteDefaults;
    std::deque<std::function<void()>> m_pending;  // completions for the next tick
    _SDL_GameController* m_controller = nullptr;
    double m_nextControllerScan = 0.0;
    bool m_hapticsStarted = false;
    bool m_socialReady = false;
    bool m_collecting = false;
    int m_sessionTimeout = 0;
};

}  // namespace Platform
