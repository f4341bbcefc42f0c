/*
 * Runs timed reward breaks and silent interstitials from Tick, and reports their outcome through
 * the event queue of AdsSdk. A break starts in ShowRewardedVideo and ends either in Tick, with a
 * reward, or in CloseBreak, without one; both go through EndBreak, which resets the state and
 * tells the view.
 */
#include "platform/services/DesktopAdsSdk.h"

#include <algorithm>

#include "platform/core/Debug.h"

namespace Platform {
namespace {
constexpr float INTERSTITIAL_WAIT = 0.1f;

// One view is shared by all instances; it may be empty, so it is tested before each call.
DesktopAdsSdk::View& CurrentView() {
    static DesktopAdsSdk::View s_view;
    return s_view;
}
}  // namespace

DesktopAdsSdk::DesktopAdsSdk(float breakSeconds) : m_breakSeconds(std::max(0.f, breakSeconds)) {}

// Tells the view to drop a card still showing, since the object it was given is going away; no
// event is posted.
DesktopAdsSdk::~DesktopAdsSdk() {
    if (m_breakShowing && CurrentView()) CurrentView()(*this, false);
}

void DesktopAdsSdk::SetView(View view) { CurrentView() = std::move(view); }

void DesktopAdsSdk::ValidateIntegration() {
    Debug::Log("No ad network on the desktop: rewarded videos are reward breaks of " + std::to_string(static_cast<int>(m_breakSeconds)) +
               " seconds, interstitials show nothing, there is no banner");
}

void DesktopAdsSdk::LoadBanner(BannerPosition) { Post({AdEvent::Kind::BannerLoadFailed, {0, "There is no banner on the desktop."}, {}}); }

void DesktopAdsSdk::ShowInterstitial() { m_interstitialWait = INTERSTITIAL_WAIT; }

void DesktopAdsSdk::ShowRewardedVideo() {
    if (m_breakShowing) {
        Post({AdEvent::Kind::RewardedVideoShowFailed, {1, "A reward break is showing already."}, {}});
        return;
    }
    m_breakShowing = true;
    // With a length of 0 the break ends on the next Tick.
    m_breakRemaining = m_breakSeconds;
    if (CurrentView()) CurrentView()(*this, true);
}

void DesktopAdsSdk::EndBreak() {
    m_breakShowing = false;
    m_breakRemaining = 0.f;
    if (CurrentView()) CurrentView()(*this, false);
}

void DesktopAdsSdk::CloseBreak() {
    // The countdown ending closes the break itself, so a break still showing is closed early.
    if (!m_breakShowing) return;
    EndBreak();
    Post({AdEvent::Kind::RewardedVideoClosed, {}, {}});
}

void DesktopAdsSdk::Tick(float realSeconds) {
    if (m_interstitialWait >= 0.f) {
        m_interstitialWait -= realSeconds;
        // Passing below 0 posts the close once and leaves the value that means none pending.
        if (m_interstitialWait < 0.f) Post({AdEvent::Kind::InterstitialClosed, {}, {}});
    }
    if (!m_breakShowing) return;
    m_breakRemaining -= realSeconds;
    if (m_breakRemaining > 0.f) return;
    // Earned: the reward first, then the close, as a network reports a video watched to the end.
    EndBreak();
    Post({AdEvent::Kind::RewardedVideoRewarded, {}, "RewardBreak"});
    Post({AdEvent::Kind::RewardedVideoClosed, {}, {}});
}

}  // namespace Platform
