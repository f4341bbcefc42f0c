#pragma once
// The game's one contact with the ads SDK. Two requests with one callback each (an interstitial
// between screens, paced; a rewarded video on the player's request) hide the SDK's events; the
// game's audio is silenced while an advertisement runs, and every result reaches the game on the
// frame after the advertisement ended, never from inside an SDK event.
//
// Without an SDK (a development build) the manager takes the paths of a platform where none
// runs: no banner, interstitials skipped after the short wait, rewarded requests answered as
// rewarded. The SDK comes from the factory set before the manager is created.
//
// Frame order: results are delivered in the per-frame hook; the SDK is stepped and its events
// taken in the late-update hook, after every behaviour and routine of the frame. So an event of
// frame N is judged in the late update of N and its result delivered in frame N + 1.
#include <functional>
#include <memory>
#include <string>

#include "framework/core/SystemBehaviour.h"
#include "platform/services/AdsSdk.h"

namespace Orvix {

class ADManager : public Generic::SystemBehaviour<ADManager> {
public:
    enum class RewardState : int32_t { None = 0, Requested = 1, Failed = 2, Rewarded = 3 };
    using SdkFactory = std::function<std::unique_ptr<Platform::AdsSdk>()>;

    // The SDK the next manager created uses; empty: none.
    static void SetSdkFactory(SdkFactory factory);

    // Starts the SDK and subscribes to its events. The callback is not used.
    void Initialize(bool isTestMode, InitializeCallback callback);
    // The initialisation step every system service has; does nothing here.
    void Initialize(InitializeCallback callback) override {}

    void ShowBanner();
    void HideBanner();
    // The callback runs after the interstitial, or on a later frame when none is shown.
    void ShowInterstitial(std::function<void()> resultCallback, bool ignoreInterval = false);
    bool IsReadyToRewardAdvertising();
    // The callback learns whether the video was rewarded.
    void ShowRewardAds(std::function<void(bool rewarded)> resultCallback);
    void SetNoAdsMode(bool isNoAds);
    // Can only turn the banner off.
    void EnableBanner(bool enable);

    bool IsNoAds() const { return m_isNoAds; }
    bool IsLoadedBanner() const { return m_isLoadedBanner; }
    bool IsVisibleBanner() const { return m_isVisibleBanner; }
    bool IsAdvertising() const { return m_isAdvertising; }
    RewardState GetRewardState() const { return m_rewardState; }
    const std::string& AppKey() const;
    Platform::AdsSdk* Sdk() { return m_sdk.get(); }

    std::string m_androidAppKey;
    std::string m_iosAppKey;
    bool m_enableTopBanner = false;
    Platform::BannerPosition m_bannerPosition = Platform::BannerPosition::Bottom;
    float m_interstitialIntervalSeconds = 90.f;

    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnApplicationPause(bool paused) override;

protected:
    void OnCreateSingleton() override;
    void OnDestroySingleton() override;

private:
    void HandleEvent(const Platform::AdEvent& event);
    Platform::Routine CallInterstitialResult();
    Platform::Routine DelayedRewardedAdsResult();
    void EndAdvertising();

    std::unique_ptr<Platform::AdsSdk> m_sdk;
    bool m_isAdvertising = false;
    bool m_isNoAds = false;
    bool m_isLoadedBanner = false;
    bool m_isVisibleBanner = false;
    double m_latestInterstitial = 0.0;  // wall-clock seconds
    std::function<void()> m_interstitialResultCallback;
    RewardState m_rewardState = RewardState::None;
    std::function<void(bool)> m_rewardResultCallback;
};

}  // namespace Orvix
