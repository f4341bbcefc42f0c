// The advertising manager through a scripted ads SDK: every order in which an SDK can end a
// rewarded video, the pacing of interstitials, the banner, and the result hand-over one frame
// after the advertisement ended.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "framework/services/ADManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/ScriptedAdsSdk.h"

namespace {

using Orvix::ADManager;
using Platform::ScriptedAdsSdk;
using TestSupport::LogCapture;

// Fixture that joins a manager to a scripted SDK. A test makes a request, posts SDK events by hand
// and steps frames; the callbacks note the frame they ran on, so results can be compared with the
// frame the advertisement ended on.
class ADManagerTest : public ServicesTest::ServicesFixture {
protected:
    // The factory has to stand before the manager is added, since the manager gets its SDK from
    // there. Without it sdk stays null. The log is cleared last, so lines written during
    // initialisation do not count in the tests.
    explicit ADManagerTest(bool withSdk = true) {
        if (withSdk) factory = std::make_unique<ServicesTest::TwinFactory<ADManager, ScriptedAdsSdk>>();
        ads = AddManager<ADManager>();
        sdk = factory ? factory->twin : nullptr;
        ads->Initialize(false, nullptr);
        log.Clear();
    }

    // Requests a rewarded video and records each answer with the frame it came on.
    void RequestReward() {
        ads->ShowRewardAds([this](bool rewarded) {
            // Both vectors grow together, so one index gives an answer and its frame.
            rewards.push_back(rewarded);
            rewardFrames.push_back(frame);
        });
    }
    void RequestInterstitial(bool ignoreInterval = false) {
        ads->ShowInterstitial([this] { interstitialFrames.push_back(frame); }, ignoreInterval);
    }
    // The number goes up before the step, so a callback that runs inside the step notes that same
    // frame. Stepping the host directly would leave the count behind.
    void StepFrames(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            Step(1);
        }
    }
    // Steps until the manager's advertising state has ended; the frame it ended on.
    int StepUntilAdvertisingEnds(int limit = 120) {
        // The limit turns a state that does not end into a failed check instead of an endless
        // loop. If nothing is running, no frame is stepped and the current number comes back.
        for (int i = 0; i < limit && ads->IsAdvertising(); ++i) StepFrames();
        return frame;
    }

    // Stays null in the fixture without an SDK.
    std::unique_ptr<ServicesTest::TwinFactory<ADManager, ScriptedAdsSdk>> factory;
    ADManager* ads = nullptr;
    ScriptedAdsSdk* sdk = nullptr;
    int frame = 0;
    std::vector<bool> rewards;
    std::vector<int> rewardFrames;
    // An interstitial's callback carries no value, so the frame is the whole record.
    std::vector<int> interstitialFrames;
};

// The same fixture with no factory, so sdk is null and the tests here go through the manager
// alone.
class ADManagerWithoutSdkTest : public ADManagerTest {
protected:
    ADManagerWithoutSdkTest() : ADManagerTest(false) {}
};

TEST_F(ADManagerTest, InitialisationStartsTheUnitsInOrderAndKeepsTheKeyOutOfTheLog) {
    // Declared before the fresh manager is added, so that one takes its SDK from here. The
    // fixture's own sdk belongs to the destroyed manager and is not used in this test.
    ServicesTest::TwinFactory<ADManager, ScriptedAdsSdk> second;
    host.Step(1);
    // The first manager stays the instance; a test-mode start runs on a fresh one.
    Platform::Object::Destroy(&ads->GetObject());
    host.Step(1);
    auto* fresh = AddManager<ADManager>();
    // The two keys differ, so the check on m_appKey also tells which of them was handed over.
    fresh->m_iosAppKey = "secret-key-123";
    fresh->m_androidAppKey = "android-key";
    fresh->Initialize(true, nullptr);
    ScriptedAdsSdk& twin = *second.twin;
    // Comparing the whole list fixes the order and rules out extra calls; consent, for one, has to
    // be given before the first interstitial is loaded.
    EXPECT_EQ(twin.m_calls, (std::vector<std::string>{"ValidateIntegration", "SetAdaptersDebug(true)", "Initialize", "SetConsent(true)",
                                                      "SetNetworkTracking(true)", "LoadInterstitial"}));
    EXPECT_EQ(twin.m_appKey, "secret-key-123");
    EXPECT_EQ(twin.m_units, (std::vector<Platform::AdUnit>{Platform::AdUnit::RewardedVideo, Platform::AdUnit::Interstitial, Platform::AdUnit::Banner}));
    EXPECT_EQ(log.Count("secret-key-123"), 0u);
    EXPECT_TRUE(log.Contains(LogCapture::Line("TRACE", "AD - Init Banner unit.")));
    EXPECT_TRUE(log.Contains(LogCapture::Line("TRACE", "Completed!")));
    EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 1.f);
}

// One way an SDK can end a rewarded request: the events it sends, frame by frame.
struct RewardCase {
    const char* name;
    // The outer list is frames, the inner one the events posted just before that frame is stepped.
    // An empty inner list is a frame in which the SDK stays silent.
    std::vector<std::vector<std::function<void(ScriptedAdsSdk&)>>> framesOfEvents;
    bool rewarded;
};

// The events take the SDK as an argument because these constants exist before a test has created
// one.
const auto REWARDED = [](ScriptedAdsSdk& s) { s.Rewarded(); };
const auto CLOSED = [](ScriptedAdsSdk& s) { s.RewardedClosed(); };
const auto FAILED = [](ScriptedAdsSdk& s) { s.RewardedShowFailed(509, "no fill"); };

TEST_F(ADManagerTest, EveryOrderOfRewardedEventsEndsInOneResultOneFrameAfterTheEnd) {
    const std::vector<RewardCase> cases = {
        {"reward, then close in the same frame", {{REWARDED, CLOSED}}, true},
        {"reward, then close a frame later", {{REWARDED}, {CLOSED}}, true},
        {"reward, then close after a second", {{REWARDED}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {CLOSED}}, true},
        // Judged on the frame after the end: a reward that arrives before then still counts.
        {"close, then reward in the same frame", {{CLOSED, REWARDED}}, true},
        {"close, then reward a frame later", {{CLOSED}, {REWARDED}}, false},
        {"close without a reward", {{CLOSED}}, false},
        {"show failure", {{FAILED}}, false},
        {"reward, then show failure", {{REWARDED, FAILED}}, false},
    };
    // The cases share one manager, so each must leave it ready for the next. The checks at the end
    // of the loop, with sound back and no reward state, prove that as well.
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.name);
        rewards.clear();
        rewardFrames.clear();
        sdk->m_calls.clear();
        RequestReward();
        EXPECT_EQ(sdk->Count("ShowRewardedVideo"), 1);
        // Checked before a frame has passed: the sound goes off with the request itself.
        EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 0.f);
        EXPECT_TRUE(ads->IsAdvertising());
        // -1 means that the advertisement has not ended yet.
        int endFrame = -1;
        for (const auto& events : c.framesOfEvents) {
            for (const auto& post : events) post(*sdk);
            StepFrames();
            // Only the first end counts. With a close and a reward one frame later, the end is the
            // frame of the close and the answer is due on the next, whatever arrives by then.
            if (endFrame < 0 && !ads->IsAdvertising()) endFrame = frame;
            if (endFrame < 0) {
                EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 0.f) << "frame " << frame;
            }
        }
        ASSERT_GE(endFrame, 0);
        // Thirty frames more would bring out a second answer; the size check after them wants
        // exactly one.
        StepFrames(30);
        ASSERT_EQ(rewards.size(), 1u);
        EXPECT_EQ(rewards[0], c.rewarded);
        EXPECT_EQ(rewardFrames[0], endFrame + 1);
        EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 1.f);
        EXPECT_EQ(ads->GetRewardState(), ADManager::RewardState::None);
        EXPECT_FALSE(ads->IsAdvertising());
    }
}

TEST_F(ADManagerTest, AShowFailureIsLoggedWithItsCodeAndRestoresTheSound) {
    RequestReward();
    sdk->RewardedShowFailed(509, "no fill");
    // Two frames are needed: one to end the advertisement, one to hand over the result.
    StepFrames(2);
    EXPECT_TRUE(log.Contains(LogCapture::Line("ERROR", "AD - Rewarded video ad show failed: 509, no fill")));
    EXPECT_EQ(rewards, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 1.f);
}

TEST_F(ADManagerTest, ARewardedRequestWithoutAVideoIsAnsweredAsRewardedAfterATenthOfASecond) {
    sdk->m_rewardedAvailable = false;
    EXPECT_FALSE(ads->IsReadyToRewardAdvertising());
    RequestReward();
    EXPECT_EQ(sdk->Count("ShowRewardedVideo"), 0);
    StepFrames(5);  // 5/60 s: the wait is not over
    EXPECT_TRUE(rewards.empty());
    EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 0.f);
    const int end = StepUntilAdvertisingEnds();
    // A tenth of a second is six frames at 60 a second. One frame either way allows for rounding
    // in the summed time.
    EXPECT_NEAR(end, 6, 1);
    StepFrames(10);
    // The answer is true although no video was played.
    EXPECT_EQ(rewards, std::vector<bool>{true});
    EXPECT_EQ(rewardFrames, std::vector<int>{end + 1});
}

TEST_F(ADManagerWithoutSdkTest, ADevelopmentBuildRewardsAfterTheShortWaitAndSkipsInterstitials) {
    EXPECT_TRUE(ads->IsReadyToRewardAdvertising());
    RequestReward();
    // 20 frames are a third of a second, well past the short wait.
    StepFrames(20);
    EXPECT_EQ(rewards, std::vector<bool>{true});
    // 100 s is beyond the interval of 90, so it is the absent SDK that skips the interstitial and
    // not the pacing.
    Wait(100);
    RequestInterstitial();
    StepFrames(20);
    EXPECT_EQ(interstitialFrames.size(), 1u);
    EXPECT_EQ(log.Count("AD - Skip interstitial ad."), 1u);
    // The banner is switched on first, so its staying invisible cannot come from the setting.
    ads->m_enableTopBanner = true;
    ads->ShowBanner();
    EXPECT_FALSE(ads->IsVisibleBanner());
}

TEST_F(ADManagerTest, InterstitialsArePacedByTheIntervalSinceTheLastOneShown) {
    struct Request {
        double waitBefore;  // seconds since the previous request (or the start)
        bool ignoreInterval;
        bool shown;
    };
    // The clock starts at initialisation; equal to the interval counts as due.
    const std::vector<Request> requests = {
        {30, false, false},  // 30 s after the start
        {59.5, false, false},
        {0.5, false, true},  // 90 s after the start
        {89, false, false},  // 89 s after the one shown
        {0, true, true},     // ignoring the interval
        {90, false, true},   // 90 s after that one
    };
    // Only the waits above move the clock, so the boundaries are exact.
    SetClockFollowsFrames(false);
    // The SDK's calls are not cleared between requests, so its count is a running total. The
    // third, fifth and sixth requests are shown and raise it to 1, 2 and 3.
    int shown = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i));
        Wait(requests[i].waitBefore);
        interstitialFrames.clear();
        log.Clear();
        RequestInterstitial(requests[i].ignoreInterval);
        // A request that will be skipped turns the sound off as well, until its short wait is
        // over.
        EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 0.f);
        if (requests[i].shown) {
            EXPECT_EQ(sdk->Count("ShowInterstitial"), ++shown);
            StepFrames(3);
            EXPECT_TRUE(interstitialFrames.empty()) << "an interstitial ends only with its closed event";
            sdk->InterstitialClosed();
        } else {
            // A refused request does not restart the interval. The third one is due at 30 + 59.5 +
            // 0.5 = 90 s although two were refused before it.
            EXPECT_EQ(sdk->Count("ShowInterstitial"), shown);
            EXPECT_EQ(log.Count("AD - Skip interstitial ad."), 1u);
        }
        const int end = StepUntilAdvertisingEnds();
        // The extra frames would reveal a second callback; the comparison below wants one entry,
        // on the frame after the end.
        StepFrames(10);
        EXPECT_EQ(interstitialFrames, std::vector<int>{end + 1});
        EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 1.f);
    }
}

TEST_F(ADManagerTest, AWatchedRewardedVideoPostponesTheNextInterstitial) {
    // 200 s are past the interval, so without the video an interstitial would be due now.
    Wait(200);
    RequestReward();
    // The wait lies between the request and the reward to tell the two apart. Counted from the
    // request, the interstitial below would come after 50 + 80 = 130 s and be shown; counted from
    // the reward it is 80 s and is refused.
    Wait(50);
    sdk->Rewarded();
    sdk->RewardedClosed();
    StepFrames(3);
    ASSERT_EQ(rewards, std::vector<bool>{true});
    Wait(80);  // 130 s after the start, but 80 s after the reward
    RequestInterstitial();
    StepFrames(10);
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 0);
    // A refused interstitial still calls back, so the game can go on.
    EXPECT_EQ(interstitialFrames.size(), 1u);
    // 80 + 10 = 90 s since the reward, which is enough.
    Wait(10);
    RequestInterstitial();
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1);
}

TEST_F(ADManagerTest, ADueInterstitialThatIsNotReadyIsLoadedAndTriedAgainOnTheNextRequest) {
    Wait(100);
    sdk->m_interstitialReady = false;
    const int loadsBefore = sdk->Count("LoadInterstitial");
    RequestInterstitial();
    // Being due but not ready starts a load in place of a show.
    EXPECT_EQ(sdk->Count("LoadInterstitial"), loadsBefore + 1);
    StepFrames(10);
    EXPECT_EQ(interstitialFrames.size(), 1u);
    // The clock was not restarted: the next request is still due and now finds one ready.
    sdk->m_interstitialReady = true;
    RequestInterstitial();
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1);
    // A failed show has to end the request like a closed event does, with a callback and the sound
    // back; no closed event is posted here.
    sdk->InterstitialShowFailed(3, "expired");
    StepFrames(3);
    EXPECT_TRUE(log.Contains(LogCapture::Line("ERROR", "AD - Failed interstitial ad show - expired")));
    // One callback for the request that found nothing ready and one for the failed show.
    EXPECT_EQ(interstitialFrames.size(), 2u);
    EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 1.f);
}

TEST_F(ADManagerTest, NoAdsModeSkipsBannerAndInterstitialsButStillPlaysRewardedVideos) {
    // With the banner enabled, it is the mode without ads that keeps it from loading.
    ads->m_enableTopBanner = true;
    ads->SetNoAdsMode(true);
    EXPECT_TRUE(log.Contains(LogCapture::Line("TRACE", "Remove the ad.")));
    ads->ShowBanner();
    EXPECT_TRUE(log.Contains(LogCapture::Line("TRACE", "NO ADS!!")));
    EXPECT_EQ(sdk->Count("LoadBanner(bottom)"), 0);
    // 500 s are far past the interval, so the pacing cannot be what skips the interstitial.
    Wait(500);
    RequestInterstitial();
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 0);
    StepFrames(10);
    EXPECT_EQ(interstitialFrames.size(), 1u);
    RequestReward();
    EXPECT_EQ(sdk->Count("ShowRewardedVideo"), 1);
}

TEST_F(ADManagerTest, ADisabledBannerOnlyLogs) {
    // Initialisation already made calls, so the list is emptied for the checks that it stays
    // empty.
    sdk->m_calls.clear();
    ads->HideBanner();
    ads->ShowBanner();
    EXPECT_TRUE(sdk->m_calls.empty());
    // Both lines belong to ShowBanner. HideBanner ran before it and wrote nothing, or its line
    // would come first.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, LogCapture::Line("TRACE", "AD - Show banner"));
    EXPECT_EQ(log.Lines()[1].text, LogCapture::Line("TRACE", "Disabled banner."));
    ads->EnableBanner(true);  // can only turn it off
    ads->ShowBanner();
    EXPECT_TRUE(sdk->m_calls.empty());
}

TEST_F(ADManagerTest, TheBannerLoadsOnceShowsWhenWantedAndStaysHiddenWhenNoLongerWanted) {
    ads->m_enableTopBanner = true;
    sdk->m_calls.clear();
    ads->ShowBanner();
    // The first load is still pending, so a second one would show as another entry in the list
    // below.
    ads->ShowBanner();
    EXPECT_EQ(sdk->m_calls, std::vector<std::string>{"LoadBanner(bottom)"});
    EXPECT_TRUE(log.Contains(LogCapture::Line("TRACE", "The banner is already displayed.")));
    // Stopped wanting it while it loaded: it arrives hidden.
    ads->HideBanner();
    sdk->BannerLoaded();
    StepFrames();
    EXPECT_TRUE(ads->IsLoadedBanner());
    // Arriving while unwanted, the banner is hidden by an explicit call to the SDK. From here on
    // show and hide just switch the loaded banner.
    EXPECT_EQ(sdk->m_calls.back(), "HideBanner");
    ads->ShowBanner();
    EXPECT_EQ(sdk->m_calls.back(), "DisplayBanner");
    ads->HideBanner();
    EXPECT_EQ(sdk->m_calls.back(), "HideBanner");
}

TEST_F(ADManagerTest, AFailedBannerLoadIsLoggedAndTheNextShowLoadsAgain) {
    ads->m_enableTopBanner = true;
    // Top is chosen so that the position shows in the recorded call; the other banner tests load
    // at the bottom.
    ads->m_bannerPosition = Platform::BannerPosition::Top;
    ads->ShowBanner();
    sdk->BannerLoadFailed(2, "no network");
    StepFrames();
    EXPECT_FALSE(ads->IsVisibleBanner());
    EXPECT_TRUE(log.Contains(LogCapture::Line("ERROR", "AD - OnBannerAdLoadFailed - no network")));
    ads->ShowBanner();
    // The first load plus the retry. The failure has to clear the wish to show, or the second
    // ShowBanner would be turned away as already displayed.
    EXPECT_EQ(sdk->Count("LoadBanner(top)"), 2);
}

TEST_F(ADManagerTest, AnInterstitialResultPendingWithARewardedOneIsDeliveredAFrameEarlier) {
    Wait(10);  // not due: skipped after the short wait
    RequestInterstitial();
    // Made while the skipped interstitial is still in its short wait, so the two requests overlap.
    RequestReward();
    sdk->Rewarded();
    sdk->RewardedClosed();
    StepFrames(20);
    ASSERT_EQ(interstitialFrames.size(), 1u);
    ASSERT_EQ(rewardFrames.size(), 1u);
    // The two results are handed over on consecutive frames, the interstitial's first, even though
    // the video's end was posted before a frame had passed.
    EXPECT_EQ(rewardFrames[0], interstitialFrames[0] + 1);
    EXPECT_EQ(rewards, std::vector<bool>{true});
}

TEST_F(ADManagerTest, ARequestMadeFromAResultCallbackIsAnsweredToo) {
    // A second continue offered from the first one's answer must not be lost.
    ads->ShowRewardAds([this](bool) {
        rewards.push_back(true);
        // Asks again from inside the answer to the first request. If the manager reset its state
        // after the callback instead of before it, the new request would be wiped out.
        RequestReward();
    });
    sdk->Rewarded();
    sdk->RewardedClosed();
    StepFrames(3);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_TRUE(ads->IsAdvertising());
    EXPECT_EQ(ads->GetRewardState(), ADManager::RewardState::Requested);
    // The second video closes without a reward, so its answer differs from the first and the two
    // cannot be confused.
    sdk->RewardedClosed();
    StepFrames(3);
    EXPECT_EQ(rewards, (std::vector<bool>{true, false}));
}

TEST_F(ADManagerTest, PauseAndResumeAreLoggedAndForwarded) {
    // Losing the window's focus counts as a pause, regaining it as a resume.
    host.SetFocus(false);
    StepFrames();
    host.SetFocus(true);
    StepFrames();
    EXPECT_TRUE(log.Contains(LogCapture::Line("TRACE", "Orvix.ADManager - OnApplicationPause - True")));
    EXPECT_TRUE(log.Contains(LogCapture::Line("TRACE", "Orvix.ADManager - OnApplicationPause - False")));
    // One call in each direction; a pause repeated on later frames would raise the count.
    EXPECT_EQ(sdk->Count("Pause(true)"), 1);
    EXPECT_EQ(sdk->Count("Pause(false)"), 1);
}

}  // namespace
