/*
 * Commands going in and events coming out are independent here. Each command appends a string to
 * m_calls and does nothing further, while the event methods build an AdEvent and hand it to Post.
 * Showing an ad therefore neither closes it nor changes its availability; the test must post the
 * outcome itself.
 */
#pragma once
// An ads SDK a test drives by hand: it records every call in order, reports the availability
// the test sets, and posts exactly the events the test asks for, when it asks.
#include <string>
#include <vector>

#include "platform/services/AdsSdk.h"

namespace Platform {

class ScriptedAdsSdk : public AdsSdk {
public:
    void Initialize(const std::string& appKey, const std::vector<AdUnit>& units) override;
    void ValidateIntegration() override { Record("ValidateIntegration"); }
    // The argument is part of the recorded text, so a test can tell enabling from disabling and
    // must pass Count the full string.
    void SetAdaptersDebug(bool enabled) override { Record(enabled ? "SetAdaptersDebug(true)" : "SetAdaptersDebug(false)"); }
    void SetConsent(bool consent) override { Record(consent ? "SetConsent(true)" : "SetConsent(false)"); }
    void SetNetworkTracking(bool enabled) override { Record(enabled ? "SetNetworkTracking(true)" : "SetNetworkTracking(false)"); }
    void LoadBanner(BannerPosition position) override;
    void DisplayBanner() override { Record("DisplayBanner"); }
    void HideBanner() override { Record("HideBanner"); }
    void DestroyBanner() override { Record("DestroyBanner"); }
    // The two availability queries are not recorded, so polling them leaves the call list
    // unchanged.
    bool IsInterstitialReady() override { return m_interstitialReady; }
    void LoadInterstitial() override { Record("LoadInterstitial"); }
    void ShowInterstitial() override { Record("ShowInterstitial"); }
    bool IsRewardedVideoAvailable() override { return m_rewardedAvailable; }
    void ShowRewardedVideo() override { Record("ShowRewardedVideo"); }
    // Recorded under the shorter name "Pause", not the method's own name.
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause(true)" : "Pause(false)"); }

    // The events a real SDK sends.
    void BannerLoaded() { Post({AdEvent::Kind::BannerLoaded, {}, {}}); }
    void BannerLoadFailed(int code, std::string description) { Post({AdEvent::Kind::BannerLoadFailed, {code, std::move(description)}, {}}); }
    void InterstitialClosed() { Post({AdEvent::Kind::InterstitialClosed, {}, {}}); }
    void InterstitialShowFailed(int code, std::string description) {
        Post({AdEvent::Kind::InterstitialShowFailed, {code, std::move(description)}, {}});
    }
    void RewardedClosed() { Post({AdEvent::Kind::RewardedVideoClosed, {}, {}}); }
    // The reward and the closing are separate events, so a test can post them in either order, or
    // leave one out, to exercise its caller.
    void Rewarded(std::string placement = "DefaultRewardedVideo") { Post({AdEvent::Kind::RewardedVideoRewarded, {}, std::move(placement)}); }
    void RewardedShowFailed(int code, std::string description) {
        Post({AdEvent::Kind::RewardedVideoShowFailed, {code, std::move(description)}, {}});
    }

    // How often `call` (as recorded) was made.
    int Count(const std::string& call) const;

    // Both flags start true and change only when set from outside; a show call does not use up the
    // ad.
    bool m_interstitialReady = true;
    bool m_rewardedAvailable = true;
    // Grows for the object's whole life unless a test clears it, so Count covers everything since
    // construction or the last clear.
    std::vector<std::string> m_calls;
    std::string m_appKey;
    std::vector<AdUnit> m_units;

private:
    void Record(std::string call) { m_calls.push_back(std::move(call)); }
};

}  // namespace Platform
