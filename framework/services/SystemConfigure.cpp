/*
 * Settles the run's debug mode and log threshold, starts the device SDKs, and opens web pages and
 * the share sheet through them. Creation applies the launch settings, gives the sound manager its
 * debug switch and builds m_sdk; Initialize then starts social, analytics, usage analytics and
 * haptics in that order. Social and analytics finish in callbacks, so m_isStarted says only that
 * their start was requested. The factory and the launch overrides sit in statics outside the
 * manager, so they can be set before it exists and stay for the next one.
 */
#include "framework/services/SystemConfigure.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "framework/core/Options.h"
#include "framework/core/TypeName.h"
#include "framework/services/ProgressIndicator.h"
#include "framework/services/SoundManager.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/services/DeviceCountry.h"

namespace Orvix {
namespace {
SystemConfigure::SdkFactory& Factory() {
    static SystemConfigure::SdkFactory s_factory;
    return s_factory;
}
struct LaunchOverrides {
    std::optional<bool> debugMode;
    std::optional<Log::Level> logLevel;
};
LaunchOverrides& Launch() {
    static LaunchOverrides s_launch;
    return s_launch;
}

// The array size must equal the number of entries: a larger one would leave null pointers at the
// end, which the string comparison in IsEUCountry cannot take. Codes stand in upper case because
// the search is exact.
constexpr std::array<const char*, 28> EU_COUNTRIES = {"GR", "NL", "DK", "DE", "LV", "RO", "LU", "LT", "MT", "BE",
                                                      "BG", "SE", "ES", "SK", "SI", "IE", "EE", "GB", "AT", "IT",
                                                      "CZ", "HR", "CY", "PT", "PL", "FR", "FI", "HU"};

std::string Upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool IsAndroid() { return Platform::Application::Platform() == Platform::RuntimePlatform::Android; }
bool IsIPhone() { return Platform::Application::Platform() == Platform::RuntimePlatform::IPhone; }
}  // namespace

void SystemConfigure::SetSdkFactory(SdkFactory factory) { Factory() = std::move(factory); }

void SystemConfigure::SetLaunchOverrides(std::optional<bool> debugMode, std::optional<Log::Level> logLevel) {
    Launch() = {debugMode, logLevel};
}

void SystemConfigure::OnCreateSingleton() {
    SystemBehaviour<SystemConfigure>::OnCreateSingleton();
    ApplyLaunchSettings();
    // Debug builds play no music.
    Sound::SoundManager::SetDebugModeQuery(
        [] { return SystemConfigure::IsValidInstance() && SystemConfigure::Instance()->IsDebugMode(); });
    if (Factory()) m_sdk = Factory()();
}

void SystemConfigure::OnDestroySingleton() {
    if (m_sdk) m_sdk->ReleaseHaptics();
    SystemBehaviour<SystemConfigure>::OnDestroySingleton();
}

// An override is copied over the member, so this has to run again after configured values are
// loaded into m_isDebugMode and m_logLevel. With m_logLevel at Warn, debug mode gives a Trace
// threshold and leaves the member at Warn; without debug mode the threshold is Warn.
void SystemConfigure::ApplyLaunchSettings() {
    if (Launch().debugMode) m_isDebugMode = *Launch().debugMode;
    if (Launch().logLevel) m_logLevel = *Launch().logLevel;
    Log::SetLevel(m_isDebugMode ? Log::Level::Trace : m_logLevel);
}

std::string SystemConfigure::UserLocaleCountryCode() { return Platform::DeviceCountry::Code(); }

bool SystemConfigure::IsEUCountry(const std::string& code) {
    const std::string upper = Upper(code);
    return std::find(EU_COUNTRIES.begin(), EU_COUNTRIES.end(), upper) != EU_COUNTRIES.end();
}

bool SystemConfigure::IsLocaleInEU() { return IsEUCountry(UserLocaleCountryCode()); }
bool SystemConfigure::IsLocaleInKR() { return Upper(UserLocaleCountryCode()) == "KR"; }

// Every platform but iPhone gets the Android address, desktop included; UsageAnalyticsKey below
// splits the other way, with the iOS key for all but Android.
const std::string& SystemConfigure::StoreUrl() const { return IsIPhone() ? m_iosMarketUrl : m_androidMarketUrl; }
const std::string& SystemConfigure::UsageAnalyticsKey() const { return IsAndroid() ? m_androidUsageAnalyticsKey : m_iosUsageAnalyticsKey; }

void SystemConfigure::Initialize(InitializeCallback) {
    ActivateSocial();
    ActivateAnalytics();
    ActivateUsageAnalytics();
    if (m_sdk) m_sdk->InitializeHaptics();
    // Set last, and also without an SDK: until then OnApplicationPause changes nothing, so a
    // resume cannot start the social SDK early.
    m_isStarted = true;
}

// Runs at start and on each resume after it. An SDK not yet initialised is started and reports
// activation from OnInitSocial; an initialised one reports it here, once until the next pause
// clears m_isSocialActivated.
void SystemConfigure::ActivateSocial() {
    if (!m_sdk) return;
    if (!m_sdk->IsSocialInitialized()) {
        Log::Trace("Activate the " + m_sdk->SocialName() + " SDK.");
        m_sdk->InitializeSocial([this] { OnInitSocial(); });
    } else if (!m_isSocialActivated) {
        m_sdk->SendAppActivated();
        m_isSocialActivated = true;
    }
}

void SystemConfigure::OnInitSocial() {
    if (!m_sdk) return;
    if (!m_sdk->IsSocialInitialized()) {
        Platform::Debug::Log("Failed to Initialize the " + m_sdk->SocialName() + " SDK");
        return;
    }
    m_sdk->SendAppActivated();
    if (IsAndroid() || IsIPhone()) m_sdk->FetchDeferredAppLink();
}

void SystemConfigure::ActivateAnalytics() {
    if (!m_sdk) return;
    m_sdk->CheckAnalyticsDependencies([this](Platform::AnalyticsStatus status) { OnInitAnalytics(status); });
}

void SystemConfigure::OnInitAnalytics(Platform::AnalyticsStatus status) {
    if (status != Platform::AnalyticsStatus::Available) {
        Log::Error(std::string("Could not resolve all analytics dependencies: ") + Platform::AnalyticsStatusName(status));
        return;
    }
    m_sdk->EnableAnalyticsCollection(true);
    m_sdk->SetAnalyticsSessionTimeout(30 * 60);
    m_sdk->SetRemoteConfigDefaults({{"version_ios", "1.0.0"}, {"version_android", "1.0.0"}});
    // Stored after the remote config defaults are in place, so a thread that reads true finds this
    // set-up done.
    m_isAnalyticsInitialized = true;
    Log::Info("Analytics initialisation completed.");
}

void SystemConfigure::ActivateUsageAnalytics() {
    if (!m_sdk) return;
    Log::Trace("Activate the usage analytics SDK.");
    m_sdk->StartUsageAnalytics(UsageAnalyticsKey(), m_isDebugMode);
    m_sdk->ReportAppVersion(TAVRIN_VERSION);
}

// An address left empty in the settings turns its page method into a no-op.
void SystemConfigure::Open(const std::string& url) {
    if (url.empty() || !m_sdk) return;
    m_sdk->OpenUrl(url);
}

void SystemConfigure::OpenFanPage() { Open(m_fanPageUrl); }
void SystemConfigure::OpenPrivacyPolicyPage() { Open(IsLocaleInKR() ? m_privacyPolocyKrUrl : m_privacyPolocyEnUrl); }
void SystemConfigure::OpenTermsOfServicePage() { Open(IsLocaleInKR() ? m_termsOfServiceKrUrl : m_termsOfServiceEnUrl); }
void SystemConfigure::OpenMarketPage() {
    Log::Trace("Open market page: " + StoreUrl());
    Open(StoreUrl());
}
void SystemConfigure::OpenAssessmentPage() {
    Log::Trace("Open review page: " + StoreUrl());
    Open(StoreUrl());
}
void SystemConfigure::OpenUpdatePage() { Open(StoreUrl()); }
void SystemConfigure::OpenMoreGames() {
    const std::string& url = IsIPhone() ? m_iosMoreGamesUrl : m_androidMoreGamesUrl;
    Log::Trace("Open more games: " + url);
    Open(url);
}
void SystemConfigure::OpenYoutube() { Open(m_youtubeUrl); }

void SystemConfigure::ShareApps(const std::string& attachFile, std::function<void()> callback) {
    StartRoutine(ShareImpl(attachFile, std::move(callback)));
}

// Both parameters are taken by value because the routine goes on after ShareApps has returned,
// when its caller's string may be gone.
Platform::Routine SystemConfigure::ShareImpl(std::string attachFile, std::function<void()> callback) {
    ProgressIndicator::Show();
    co_await Platform::WaitSeconds(0.5f);
    // Joined as plain text, so the separator has to come from one of the two parts.
    const std::string path = Platform::Application::PersistentDataPath() + attachFile;
    std::error_code error;
    // With the error code, a file system failure counts as a missing file instead of throwing.
    if (std::filesystem::is_regular_file(path, error)) {
        if (m_sdk) {
            Platform::ShareRequest request;
            request.title = "Tavrin";
            request.subject = "Tavrin";
            request.text = "\"It's my best score. Can you beat me?\"\n" + m_shareUrl;
            request.filePath = path;
            m_sdk->Share(request);
        }
    } else {
        Log::Trace("File does not exist at path: " + path);
    }
    co_await Platform::EndOfFrame();
    // Runs for a missing file or without an SDK as well, so it signals the end of the attempt, not
    // success; the indicator stays up until it returns.
    if (callback) callback();
    ProgressIndicator::Hide();
}

void SystemConfigure::TriggerHaptics(HapticTypes type) {
    if (Options::Vibration() && m_sdk) m_sdk->TriggerHaptics(type);
}

void SystemConfigure::OnLateUpdate() {
    if (m_sdk) m_sdk->Tick();
}

void SystemConfigure::OnApplicationPause(bool paused) {
    Log::Trace("Orvix." + TypeName<SystemConfigure>() + " - OnApplicationPause - " + (paused ? "True" : "False"));
    if (!m_isStarted) return;
    if (paused) {
        m_isSocialActivated = false;
    } else {
        ActivateSocial();
    }
}

}  // namespace Orvix
