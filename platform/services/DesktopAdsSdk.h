#pragma once
// Advertising on a desktop, where no ad network runs. A rewarded video is a "reward break": a
// full-screen card of the game's own with a countdown; the reward is granted only when the
// countdown ends, and closing the card early reports the video closed without a reward.
// Interstitials are paced as anywhere else but show nothing: the short wait is kept so the game
// flows the same. There is no banner, and no space is kept for one.
//
// The countdown runs on real time, stepped by the advertising manager; the card is drawn by the
// view the UI installs (without one, as in a headless run, the break simply runs its course).
#include <functional>

#include "platform/services/AdsSdk.h"

namespace Platform {

class DesktopAdsSdk : public AdsSdk {
public:
    static constexpr float DEFAULT_BREAK_SECONDS = 5.f;
    // What shows the card: called with true when a break begins and false when it ends.
    using View = std::function<void(DesktopAdsSdk& ads, bool shown)>;

    explicit DesktopAdsSdk(float breakSeconds = DEFAULT_BREAK_SECONDS);
    ~DesktopAdsSdk() override;

    void Initialize(const std::string& appKey, const std::vector<AdUnit>& units) override {}
    void ValidateIntegration() override;
    void SetAdaptersDebug(bool) override {}
    void SetConsent(bool) override {}
    void SetNetworkTracking(bool) override {}
    void LoadBanner(BannerPosition position) override;
    void DisplayBanner() override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
    bool IsInterstitialReady() override { return true; }
    void LoadInterstitial() override {}
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override { return !m_breakShowing; }
    void ShowRewardedVideo() override;
    void OnApplicationPause(bool) override {}
    void Tick(float realSeconds) override;

    bool IsBreakShowing() const { return m_breakShowing; }
    float BreakSeconds() const { return m_breakSeconds; }
    // Seconds left on the countdown of the break showing.
    float BreakRemaining() const { return m_breakRemaining; }
    // The card's close button: ends the break early, without a reward.
    void CloseBreak();

    static void SetView(View view);

private:
    void EndBreak();

    float m_breakSeconds;
    float m_breakRemaining = 0.f;
    bool m_breakShowing = false;
    float m_interstitialWait = -1.f;  // below 0: none pending
};

}  // namespace Platform
