/*
 * Turns each ad request into a parked callback and works out from SDK events when that callback
 * may run. A full-screen request mutes the master volume, raises m_isAdvertising and then starts
 * either the SDK's ad or a short routine in its place. Events and routines restore the volume,
 * lower the flag and record the outcome; OnUpdate waits for the flag and makes the call. The
 * banner runs apart from this, on one flag for wanted and one for loaded. Initialize belongs
 * before the first request, because it resets the flag and starts the pacing clock.
 */
#include "framework/services/ADManager.h"

#include "framework/core/Log.h"
#include "framework/core/TypeName.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/services/ServiceClock.h"

namespace Orvix {
namespace {
ADManager::SdkFactory& Factory() {
    static ADManager::SdkFactory s_factory;
    return s_factory;
}
}  // namespace

void ADManager::SetSdkFactory(SdkFactory factory) { Factory() = std::move(factory); }

void ADManager::OnCreateSingleton() {
    SystemBehaviour<ADManager>::OnCreateSingleton();
    if (Factory()) m_sdk = Factory()();
}

void ADManager::OnDestroySingleton() {
    if (m_sdk) m_sdk->DestroyBanner();
    SystemBehaviour<ADManager>::OnDestroySingleton();
}

const std::string& ADManager::AppKey() const {
    // Every platform but Android gets the iOS key, the desktop included.
    return Platform::Application::Platform() == Platform::RuntimePlatform::Android ? m_androidAppKey : m_iosAppKey;
}

void ADManager::Initialize(bool isTestMode, InitializeCallback) {
    Log::Trace("AD - Initialize the ads manager.");
    if (isTestMode && m_sdk) {
        m_sdk->ValidateIntegration();
        m_sdk->SetAdaptersDebug(true);
    }
    Platform::Audio::SetMasterVolume(1.f);
    m_isAdvertising = false;
    if (m_sdk) {
        m_sdk->Initialize(AppKey(), {Platform::AdUnit::RewardedVideo, Platform::AdUnit::Interstitial, Platform::AdUnit::Banner});
        // Consent is declared as given here; the consent dialogs run later and decide the rest.
        m_sdk->SetConsent(true);
        m_sdk->SetNetworkTracking(true);
    }
    Log::Trace("AD - Init Banner unit.");
    Log::Trace("AD - Init interstitial ad.");
    // The pacing clock starts here, so the first interstitial of a run waits a full interval.
    m_latestInterstitial = Platform::ServiceClock::NowSeconds();
    if (m_sdk) m_sdk->LoadInterstitial();
    Log::Trace("AD - Init reward unit.");
    Log::Trace("Completed!");
}

void ADManager::ShowBanner() {
    Log::Trace("AD - Show banner");
    if (!m_enableTopBanner) {
        Log::Trace("Disabled banner.");
    } else if (m_isNoAds) {
        Log::Trace("NO ADS!!");
    } else if (m_isVisibleBanner) {
        Log::Trace("The banner is already displayed.");
    } else if (m_sdk) {
        // Set before anything is on screen: the flag says the game wants the banner. With nothing
        // loaded yet, the BannerLoaded event reads it and does the display.
        m_isVisibleBanner = true;
        if (m_isLoadedBanner) {
            m_sdk->DisplayBanner();
        } else {
            Log::Trace("AD - Load banner");
            m_sdk->LoadBanner(m_bannerPosition);
        }
    }
}

void ADManager::HideBanner() {
    if (!m_enableTopBanner) return;
    // Cleared even while a load is still running, so that BannerLoaded finds the banner unwanted
    // and keeps it hidden.
    m_isVisibleBanner = false;
    if (m_isLoadedBanner && m_sdk) m_sdk->HideBanner();
}

void ADManager::ShowInterstitial(std::function<void()> resultCallback, bool ignoreInterval) {
    Log::Trace("AD - Show interstitial ad.");
    Platform::Audio::SetMasterVolume(0.f);
    m_interstitialResultCallback = std::move(resultCallback);
    m_isAdvertising = true;
    if (!m_isNoAds) {
        const double now = Platform::ServiceClock::NowSeconds();
        const double elapsed = now - m_latestInterstitial;
        // With the default 90 seconds and the last interstitial at 1000, a request at 1089 is
        // skipped and one at 1090 may show. ignoreInterval bypasses the pacing, but neither the
        // no-ads mode nor the readiness check.
        if (ignoreInterval || elapsed >= m_interstitialIntervalSeconds) {
            if (!m_sdk) {
                m_latestInterstitial = now;
            } else if (m_sdk->IsInterstitialReady()) {
                m_latestInterstitial = now;
                m_sdk->ShowInterstitial();
                return;  // its closed or failed event ends the advertising state
            } else {
                // Not restarting the clock lets the very next request try again.
                m_sdk->LoadInterstitial();
            }
        }
    }
    StartRoutine(CallInterstitialResult());
}

// Ends the muted state without calling the callback itself; OnUpdate finds the flag lowered and
// delivers it as after a real ad.
Platform::Routine ADManager::CallInterstitialResult() {
    Log::Trace("AD - Skip interstitial ad.");
    co_await Platform::WaitSeconds(0.1f);
    Platform::Audio::SetMasterVolume(1.f);
    m_isAdvertising = false;
}

bool ADManager::IsReadyToRewardAdvertising() { return !m_sdk || m_sdk->IsRewardedVideoAvailable(); }

void ADManager::ShowRewardAds(std::function<void(bool)> resultCallback) {
    Log::Trace("AD - Show rewarded video ad");
    Platform::Audio::SetMasterVolume(0.f);
    m_isAdvertising = true;
    // Requested already differs from None, so a video closed without a reward event still gets its
    // callback, with false.
    m_rewardState = RewardState::Requested;
    m_rewardResultCallback = std::move(resultCallback);
    if (m_sdk && m_sdk->IsRewardedVideoAvailable()) {
        m_sdk->ShowRewardedVideo();
        return;
    }
    StartRoutine(DelayedRewardedAdsResult());
}

Platform::Routine ADManager::DelayedRewardedAdsResult() {
    co_await Platform::WaitSeconds(0.1f);
    Platform::Audio::SetMasterVolume(1.f);
    // The routine does not suspend again after this line, so OnUpdate cannot run before the state
    // below is set and mistake Requested for the result.
    m_isAdvertising = false;
    // Callers offer a rewarded action only while a video is ready; one that vanished in between
    // is not the player's fault.
    m_rewardState = RewardState::Rewarded;
}

// Stops banners and interstitials only; ShowRewardAds does not look at this flag. Switching the
// mode off does not bring the banner back, which takes a new ShowBanner.
void ADManager::SetNoAdsMode(bool isNoAds) {
    m_isNoAds = isNoAds;
    if (m_isNoAds) {
        Log::Trace("Remove the ad.");
        HideBanner();
    }
}

void ADManager::EnableBanner(bool enable) {
    if (m_enableTopBanner) m_enableTopBanner = enable;
}

void ADManager::EndAdvertising() {
    Platform::Audio::SetMasterVolume(1.f);
    m_isAdvertising = false;
}

// Uses m_sdk without a check because its one caller, OnLateUpdate, returns early when there is
// none.
void ADManager::HandleEvent(const Platform::AdEvent& event) {
    using Kind = Platform::AdEvent::Kind;
    switch (event.kind) {
        case Kind::BannerLoaded:
            Log::Trace("AD - OnBannerAdLoaded.");
            m_isLoadedBanner = true;
            // A banner that finishes loading after the game stopped wanting it stays hidden.
            if (m_isVisibleBanner) {
                m_sdk->DisplayBanner();
            } else {
                m_sdk->HideBanner();
            }
            break;
        case Kind::BannerLoadFailed:
            // Withdraws the wish; otherwise the next ShowBanner would stop at the
            // already-displayed branch and not load again.
            m_isVisibleBanner = false;
            Log::Error("AD - OnBannerAdLoadFailed - " + event.error.description);
            break;
        case Kind::InterstitialShowFailed:
            Log::Error("AD - Failed interstitial ad show - " + event.error.description);
            EndAdvertising();
            break;
        case Kind::InterstitialClosed:
            Log::Error("AD - OnInterstitialAdClosed.");
            EndAdvertising();
            break;
        case Kind::RewardedVideoClosed:
            Log::Trace("AD - Rewarded video ad closed.");
            EndAdvertising();
            break;
        case Kind::RewardedVideoRewarded:
            Log::Trace("AD - Rewarded video ad rewarded.");
            m_rewardState = RewardState::Rewarded;
            // A watched video postpones the next interstitial by a full interval.
            m_latestInterstitial = Platform::ServiceClock::NowSeconds();
            break;
        case Kind::RewardedVideoShowFailed:
            Log::Error("AD - Rewarded video ad show failed: " + std::to_string(event.error.code) + ", " + event.error.description);
            Platform::Audio::SetMasterVolume(1.f);
            m_rewardState = RewardState::Failed;
            m_isAdvertising = false;
            break;
    }
}

void ADManager::OnUpdate() {
    if (m_isAdvertising) return;
    if (m_interstitialResultCallback) {
        // Moved out first: the callback may start the next request of the other kind.
        std::function<void()> callback = std::move(m_interstitialResultCallback);
        // A moved-from std::function has unspecified content, so it is emptied explicitly, or the
        // test above could pass again next frame. Doing it before the call keeps a request made
        // inside the callback.
        m_interstitialResultCallback = nullptr;
        callback();
        // The callback may have raised m_isAdvertising again, so a waiting reward result is left
        // for a later frame.
        return;
    }
    if (m_rewardState != RewardState::None) {
        const bool rewarded = m_rewardState == RewardState::Rewarded;
        std::function<void(bool)> callback = std::move(m_rewardResultCallback);
        m_rewardResultCallback = nullptr;
        Platform::Audio::SetMasterVolume(1.f);
        // Reset before the call: a ShowRewardAds made by the callback sets Requested, which a
        // later reset would wipe out.
        m_rewardState = RewardState::None;
        m_isAdvertising = false;
        if (callback) callback(rewarded);
    }
}

void ADManager::OnLateUpdate() {
    if (!m_sdk) return;
    // The loop below takes events until none is left, so a reward and a close that arrive together
    // are both applied before OnUpdate looks.
    m_sdk->Tick(Platform::Time::UnscaledDeltaTime());
    Platform::AdEvent event;
    while (m_sdk->TakeEvent(event)) HandleEvent(event);
}

void ADManager::OnApplicationPause(bool paused) {
    Log::Trace("Orvix." + TypeName<ADManager>() + " - OnApplicationPause - " + (paused ? "True" : "False"));
    if (m_sdk) m_sdk->OnApplicationPause(paused);
}

}  // namespace Orvix
