#pragma once
// The installation's settings (debug mode, log level, the web addresses the game opens) and the
// services around the device: the player's country for the consent rules, the web pages, sharing
// a screenshot, haptic feedback, and the start of the social SDK, analytics and remote
// configuration. Created at boot before the other managers read it.
//
// The device services come from the factory set before the manager is created; without one the
// pages, the share sheet and haptics do nothing and no SDK is started.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/Log.h"
#include "framework/core/SystemBehaviour.h"
#include "platform/services/SystemSdk.h"

namespace Orvix {

class SystemConfigure : public Generic::SystemBehaviour<SystemConfigure> {
public:
    using HapticTypes = Platform::HapticType;
    using SdkFactory = std::function<std::unique_ptr<Platform::SystemSdk>()>;

    static void SetSdkFactory(SdkFactory factory);
    // What the command line says about this run (--debug, --log-level); a value given here wins
    // over the configured one in every manager created afterwards.
    static void SetLaunchOverrides(std::optional<bool> debugMode, std::optional<Log::Level> logLevel);

    // The command line's choices over the configured ones, then the log threshold: Trace in
    // debug mode, else the configured level. Done on creation and again when settings change.
    void ApplyLaunchSettings();

    // Starts the platform services. The callback is not called.
    void Initialize(InitializeCallback callback) override;

    // The device's country, read anew on every call (upper case, or empty).
    static std::string UserLocaleCountryCode();
    static bool IsLocaleInEU();
    static bool IsLocaleInKR();
    static bool IsEUCountry(const std::string& code);

    const std::string& StoreUrl() const;
    const std::string& UsageAnalyticsKey() const;

    void OpenFanPage();
    void OpenPrivacyPolicyPage();
    void OpenTermsOfServicePage();
    void OpenMarketPage();
    void OpenAssessmentPage();
    void OpenUpdatePage();
    void OpenMoreGames();
    void OpenYoutube();
    // Shares the file of that name in the data directory; the callback (may be empty) runs after.
    void ShareApps(const std::string& attachFile, std::function<void()> callback);
    // Feedback while the vibration option is on.
    void TriggerHaptics(HapticTypes type = HapticTypes::LightImpact);

    bool IsDebugMode() const { return m_isDebugMode; }
    bool IsStarted() const { return m_isStarted; }
    bool IsSocialActivated() const { return m_isSocialActivated; }
    bool IsAnalyticsInitialized() const { return m_isAnalyticsInitialized.load(); }
    Platform::SystemSdk* Sdk() { return m_sdk.get(); }

    bool m_isDebugMode = false;
    Log::Level m_logLevel = Log::Level::Trace;
    std::string m_abTestGroup;
    std::string m_fanPageUrl;
    std::string m_iosMarketUrl;
    std::string m_androidMarketUrl;
    std::string m_termsOfServiceEnUrl;
    std::string m_termsOfServiceKrUrl;
    std::string m_privacyPolocyEnUrl;
    std::string m_privacyPolocyKrUrl;
    std::string m_iosMoreGamesUrl;
    std::string m_androidMoreGamesUrl;
    std::string m_youtubeUrl;
    std::string m_shareUrl;
    std::string m_usageAnalyticsKey;
    std::string m_androidUsageAnalyticsKey;
    std::string m_iosUsageAnalyticsKey;

    void OnLateUpdate() override;
    void OnApplicationPause(bool paused) override;

protected:
    void OnCreateSingleton() override;
    void OnDestroySingleton() override;

private:
    void ActivateSocial();
    void OnInitSocial();
    void ActivateAnalytics();
    void OnInitAnalytics(Platform::AnalyticsStatus status);
    void ActivateUsageAnalytics();
    void Open(const std::string& url);
    Platform::Routine ShareImpl(std::string attachFile, std::function<void()> callback);

    std::unique_ptr<Platform::SystemSdk> m_sdk;
    bool m_isStarted = false;
    bool m_isSocialActivated = false;
    std::atomic<bool> m_isAnalyticsInitialized{false};
};

}  // namespace Orvix
