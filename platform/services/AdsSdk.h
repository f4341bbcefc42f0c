#pragma once
// The ads SDK as the advertising manager reaches it: rewarded video, interstitial and banner.
// Whatever the provider does inside (a network, a card of our own, a script in a test), its
// events are queued here and handed to the manager on the main loop, in the order they were
// posted; Post may be called from any thread.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {

enum class AdUnit { RewardedVideo, Interstitial, Banner };
enum class BannerPosition : int32_t { Top = 1, Bottom = 2 };

struct AdError {
    int32_t code = 0;
    std::string description;
};

struct AdEvent {
    enum class Kind {
        BannerLoaded,
        BannerLoadFailed,
        InterstitialShowFailed,
        InterstitialClosed,
        RewardedVideoClosed,
        RewardedVideoRewarded,
        RewardedVideoShowFailed,
    };
    Kind kind = Kind::BannerLoaded;
    AdError error;          // the failures
    std::string placement;  // rewarded
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    virtual void Initialize(const std::string& appKey, const std::vector<AdUnit>& units) = 0;
    virtual void ValidateIntegration() = 0;
    virtual void SetAdaptersDebug(bool enabled) = 0;
    virtual void SetConsent(bool consent) = 0;
    virtual void SetNetworkTracking(bool enabled) = 0;

    // A banner of the standard size.
    virtual void LoadBanner(BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    virtual bool IsInterstitialReady() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;

    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo() = 0;

    virtual void OnApplicationPause(bool paused) = 0;

    // Once a frame on the main loop, before the events are taken, with the real time that passed;
    // providers that run their own presentation step it here.
    virtual void Tick(float realSeconds) {}

    // The oldest event not yet taken; false when there is none.
    bool TakeEvent(AdEvent& event);
    void Post(AdEvent event);

private:
    std::mutex m_mutex;
    std::deque<AdEvent> m_events;
};

}  // namespace Platform
