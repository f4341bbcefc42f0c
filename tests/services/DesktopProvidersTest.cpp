// The desktop's own providers behind the managers: the reward break, the local analytics log and
// remote values, and the service settings read from assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "framework/services/ADManager.h"
#include "framework/services/NotificationManager.h"
#include "framework/services/PlatformService.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/SystemConfigure.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/DesktopAdsSdk.h"
#include "platform/services/DesktopSystemSdk.h"
#include "platform/services/LocalGameServicesSdk.h"

namespace {

using Orvix::ADManager;
using Platform::DesktopAdsSdk;

// Runs a two-second reward break through the ad manager one frame at a time and records what
// happens and when. The constructor installs a factory and a view callback that both write into
// this object, then makes and initializes the manager. Each test requests a break, steps frames,
// and compares the recorded views, results and frame numbers. The tests below the reward ones work
// on a temporary directory instead: they write or read back the small files the desktop providers
// use.
class RewardBreakTest : public ServicesTest::ServicesFixture {
protected:
    RewardBreakTest() {
        // The factory has to be set before the manager is added and initialized, so that the
        // manager gets the two-second sdk. Ownership passes to the caller through the unique_ptr;
        // `sdk` only keeps a plain pointer for looking inside.
        ADManager::SetSdkFactory([this] {
            auto made = std::make_unique<DesktopAdsSdk>(2.f);
            sdk = made.get();
            return made;
        });
        DesktopAdsSdk::SetView([this](DesktopAdsSdk&, bool shown) { views.push_back(shown); });
        ads = AddManager<ADManager>();
        ads->Initialize(false, nullptr);
    }
    // Both hooks are static and their lambdas hold `this`, so they must be cleared before the
    // fixture goes away. A derived destructor runs before the base one, so this happens before the
    // shared fixture is torn down.
    ~RewardBreakTest() override {
        ADManager::SetSdkFactory(nullptr);
        DesktopAdsSdk::SetView(nullptr);
    }
    // Adds one entry to each of the two vectors per callback, so `resultFrames[i]` is the frame in
    // which `results[i]` arrived.
    void Request() {
        ads->ShowRewardAds([this](bool rewarded) {
            results.push_back(rewarded);
            resultFrames.push_back(frame);
        });
    }
    // The frame number goes up before the step, so a callback that runs inside the step records
    // the number of the frame it runs in.
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            Step(1);
            // Latches the first frame after which the break is gone and the last view call was a
            // hide. The check for an empty `views` protects `back()` and keeps frames before any
            // break from counting as an end.
            if (!sdk->IsBreakShowing() && breakEnd < 0 && !views.empty() && !views.back()) breakEnd = frame;
        }
    }

    ADManager* ads = nullptr;
    DesktopAdsSdk* sdk = nullptr;
    // `views` gets true for each show of the card and false for each hide, in the order of the
    // calls.
    std::vector<bool> views, results;
    std::vector<int> resultFrames;
    int frame = 0;
    // -1 means that no end has been seen yet; it is set once and not reset for a second break.
    int breakEnd = -1;
};

TEST_F(RewardBreakTest, TheRewardComesOnlyWhenTheCountdownEndsOneFrameAfterTheCard) {
    EXPECT_TRUE(ads->IsReadyToRewardAdvertising());
    Request();
    EXPECT_TRUE(sdk->IsBreakShowing());
    // No frame has been stepped yet, so the card must be shown within the request itself.
    EXPECT_EQ(views, std::vector<bool>{true});
    EXPECT_FALSE(ads->IsReadyToRewardAdvertising()) << "one break at a time";
    StepFrames(110);  // 1.83 s of 2
    EXPECT_TRUE(sdk->IsBreakShowing());
    // 110 frames at 60 per second leave 2 - 1.833 = 0.167 seconds. The tolerance of 0.02 is
    // slightly more than one frame (0.0167).
    EXPECT_NEAR(sdk->BreakRemaining(), 2.f - 110 / 60.f, 0.02f);
    EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 0.f) << "silent while the card shows";
    EXPECT_TRUE(results.empty());
    // Brings the total to 130 frames, about 2.17 seconds: enough for the countdown to end near
    // frame 120 and for the result to follow.
    StepFrames(20);
    // Must be an ASSERT, since the next line indexes the first result.
    ASSERT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(resultFrames[0], breakEnd + 1);
    EXPECT_EQ(views, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 1.f);
}

TEST_F(RewardBreakTest, ClosingTheCardEarlyGivesNoReward) {
    Request();
    StepFrames(30);
    sdk->CloseBreak();
    EXPECT_FALSE(sdk->IsBreakShowing());
    StepFrames(1);
    EXPECT_TRUE(results.empty()) << "the result waits for the frame after";
    // 200 frames are 3.3 seconds, longer than the whole countdown. If the closed break were still
    // counting, a second result would show up here.
    StepFrames(200);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 1.f);
    // A second break runs its own full countdown.
    Request();
    // An exact comparison works because no frame has passed since the request. The 1.5 seconds
    // left of the closed break are not carried over.
    EXPECT_FLOAT_EQ(sdk->BreakRemaining(), 2.f);
}

TEST_F(RewardBreakTest, InterstitialsShowNothingButKeepTheirWaitAndTheBannerNeverLoads) {
    Wait(200);
    std::vector<int> done;
    // The callback writes to a local vector by reference, so it has to run before the test
    // returns. It must come after frame 3 and no later than frame 13.
    ads->ShowInterstitial([&] { done.push_back(frame); });
    StepFrames(3);
    EXPECT_TRUE(done.empty());
    StepFrames(10);
    EXPECT_EQ(done.size(), 1u);
    EXPECT_TRUE(views.empty()) << "no card for an interstitial";
    // Switched on by hand, so that the missing banner is not just the result of a disabled
    // setting.
    ads->m_enableTopBanner = true;
    ads->ShowBanner();
    StepFrames(2);
    EXPECT_FALSE(ads->IsVisibleBanner());
    EXPECT_EQ(log.Count("There is no banner on the desktop."), 1u);
}

class DesktopSystemTest : public ServicesTest::ServicesFixture {
protected:
    // Reads the file afresh on each call. If it cannot be opened, the first getline fails and the
    // list is empty.
    std::vector<std::string> AnalyticsLines() const {
        std::vector<std::string> lines;
        std::ifstream in(dir.File(Platform::DesktopSystemSdk::ANALYTICS_FILE));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(DesktopSystemTest, StartingWritesTheActivationAndSessionToTheLocalAnalyticsLogUnlessSwitchedOff) {
    Orvix::SystemConfigure::SetSdkFactory([this] { return std::make_unique<Platform::DesktopSystemSdk>(dir.Path()); });
    auto* config = AddManager<Orvix::SystemConfigure>();
    config->Initialize(nullptr);
    Step(2);
    EXPECT_TRUE(config->IsAnalyticsInitialized());
    const std::vector<std::string> lines = AnalyticsLines();
    // The space in front makes the name match only at the start of a word. The end is left open,
    // which lets a search include a value, as the version check below does.
    auto has = [&](const std::string& event) {
        for (const std::string& line : lines) {
            if (line.find(" " + event) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("app_activated"));
    EXPECT_TRUE(has("session_start"));
    EXPECT_TRUE(has("app_version " TAVRIN_VERSION));
    EXPECT_NE(lines.front().find("2023-11-14T22:13:20Z"), std::string::npos) << lines.front();  // the fixture's clock
    // This test writes no remote.json, so the value has to come from the defaults.
    EXPECT_EQ(config->Sdk()->RemoteConfigValue("version_android"), "1.0.0");

    Platform::DesktopSystemSdk::SetAnalyticsAllowed(false);
    // Losing and regaining focus gives the manager an occasion to write. `lines` is a copy from
    // before the switch, so equal sizes mean that nothing was added.
    host.SetFocus(false);
    Step(1);
    host.SetFocus(true);
    Step(1);
    EXPECT_EQ(AnalyticsLines().size(), lines.size()) << "switched off, nothing more is written";
    // The factory lambda holds `this` and the class has no destructor to clear it, so the test
    // does so itself.
    Orvix::SystemConfigure::SetSdkFactory(nullptr);
}

TEST_F(DesktopSystemTest, RemoteValuesComeFromTheFileThenTheDefaults) {
    dir.Write("remote.json", R"({"version_ios":"2.0.0","motd":"hello"})");
    // Comparing the whole map shows that the reader returns just what the file holds and adds no
    // defaults.
    EXPECT_EQ(Platform::DesktopSystemSdk::ReadRemoteConfig(dir.File("remote.json")),
              (std::map<std::string, std::string>{{"version_ios", "2.0.0"}, {"motd", "hello"}}));
    // In turn: a number where text is expected, a list at the top, an object cut short, and an
    // empty file. Each gives an empty map and exactly one log line, counted per file because the
    // log is cleared first.
    for (const char* bad : {R"({"version_ios":2})", "[1]", "{", ""}) {
        dir.Write("remote.json", bad);
        log.Clear();
        EXPECT_TRUE(Platform::DesktopSystemSdk::ReadRemoteConfig(dir.File("remote.json")).empty()) << bad;
        EXPECT_EQ(log.Lines().size(), 1u) << bad;
    }
    EXPECT_TRUE(Platform::DesktopSystemSdk::ReadRemoteConfig(dir.File("absent.json")).empty());
}

TEST_F(DesktopSystemTest, AHeadlessRunOpensNoBrowser) {
    Platform::DesktopSystemSdk sdk(dir.Path());
    sdk.OpenUrl("https://example.org/");
    EXPECT_EQ(log.Count("Not opening https://example.org/"), 1u);
    // Slashes stay as they are, the space becomes %20 and the percent sign %25, so the "%x" in the
    // folder name cannot be taken for an escape.
    EXPECT_EQ(Platform::DesktopSystemSdk::FileUrl("/home/ana/my data/%x"), "file:///home/ana/my%20data/%25x");
}

TEST_F(DesktopSystemTest, TheLocalPlayerSignsInAtOnceAndReportsReachTheLeaderboardFile) {
    Orvix::PlatformService::SetSdkFactory([this] { return std::make_unique<Platform::LocalGameServicesSdk>(dir.Path(), "ana"); });
    auto* services = AddManager<Orvix::PlatformService>();
    // The settings are applied before Initialize. The report to "score" further down is read back
    // from the board "Score", so the id given to the manager need not be the one in the file.
    ASSERT_TRUE(Orvix::ServiceSettings::Apply(*services));
    services->Initialize(nullptr);
    Step(1);
    EXPECT_TRUE(services->IsAuthenticated());
    services->ReportLeaderboard("score", 42);
    services->ReportLeaderboard("CumulativePerfect", 7);
    // A separate object opened after the reports, so it shows what reached the disk and not what
    // the sdk holds in memory.
    Platform::LocalLeaderboards file(dir.File(Platform::LocalLeaderboards::FILE_NAME));
    ASSERT_EQ(file.Entries("Score").size(), 1u);
    EXPECT_EQ(file.Entries("Score")[0].name, "ana");
    EXPECT_EQ(file.Entries("Score")[0].score, 42);
    EXPECT_EQ(file.Rank("CumulativePerfect", "ana"), 1);
    Orvix::PlatformService::SetSdkFactory(nullptr);
}

TEST_F(DesktopSystemTest, APlayerNameIsKeptAsWellFormedTextThatFitsTheBoard) {
    struct Case {
        std::string given;
        std::string kept;
    };
    // The limit is 64 bytes, not characters. In the last case 63 + 2 = 65 bytes are too many, and
    // a cut at 64 would leave half of a two-byte character, so 63 remain. The literals with hex
    // escapes are split because a following "a" would be read as another hex digit.
    const std::vector<Case> cases = {
        {"ana", "ana"},
        {"an\xff" "a", "an\xef\xbf\xbd" "a"},  // a stray byte becomes U+FFFD
        {std::string(70, 'x'), std::string(64, 'x')},
        {std::string(63, 'x') + "\xc3\xa9", std::string(63, 'x')},  // not cut inside the last character
    };
    for (const Case& c : cases) {
        Platform::LocalGameServicesSdk sdk(dir.Path(), c.given);
        EXPECT_EQ(sdk.PlayerName(), c.kept);
        sdk.Authenticate(nullptr);
        sdk.ReportScore("Score", 5, nullptr);
        EXPECT_EQ(sdk.Boards().Rank("Score", c.kept), 1) << "the report is kept under the name";
        // Otherwise the next name would share the board with this one at the same score of 5 and
        // might not rank first.
        std::filesystem::remove(dir.File(Platform::LocalLeaderboards::FILE_NAME));
    }
}

TEST_F(DesktopSystemTest, ServiceSettingsFromAssetsAndBadFilesLeaveTheDefaults) {
    auto* ads = AddManager<ADManager>();
    ASSERT_TRUE(Orvix::ServiceSettings::Apply(*ads));
    EXPECT_FLOAT_EQ(ads->m_interstitialIntervalSeconds, 90.f);
    EXPECT_FALSE(ads->m_enableTopBanner);
    EXPECT_FLOAT_EQ(Orvix::ServiceSettings::RewardBreakSeconds(), 5.f);
    auto* notifications = AddManager<Orvix::NotificationManager>();
    ASSERT_TRUE(Orvix::ServiceSettings::Apply(*notifications));
    EXPECT_EQ(notifications->m_afterDays, (std::vector<int32_t>{1, 3, 7}));
    EXPECT_FALSE(notifications->m_messageIds.empty());

    // `fault` is the piece of text that the single log line must contain: the offending key, or
    // the complaint about the file's overall shape.
    struct Case {
        const char* text;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {R"({"interstitialIntervalSeconds":-1})", "interstitialIntervalSeconds"},
        {R"({"interstitialIntervalSeconds":"90"})", "interstitialIntervalSeconds"},
        {R"({"bannerPosition":"left"})", "bannerPosition"},
        {R"({"enableBanner":1})", "enableBanner"},
        {R"([1,2])", "not one JSON object"},
        {"{", "not one JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.Write("ads.json", c.text);
        // Restored for each case, so a value let through by one file cannot fail the cases after
        // it.
        ads->m_interstitialIntervalSeconds = 90.f;
        log.Clear();
        EXPECT_FALSE(Orvix::ServiceSettings::Apply(*ads, dir.File("ads.json")));
        EXPECT_FLOAT_EQ(ads->m_interstitialIntervalSeconds, 90.f);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find(c.fault), std::string::npos) << log.Lines()[0].text;
    }
    // The days here are valid and only the message list is empty. The final check still finds 1,
    // 3, 7, so a refused file changes nothing, not even through its good keys.
    dir.Write("notifications.json", R"({"afterDays":[1,2],"messageIds":[]})");
    EXPECT_FALSE(Orvix::ServiceSettings::Apply(*notifications, dir.File("notifications.json")));
    dir.Write("notifications.json", R"({"afterDays":[1,99999]})");
    EXPECT_FALSE(Orvix::ServiceSettings::Apply(*notifications, dir.File("notifications.json")));
    EXPECT_EQ(notifications->m_afterDays, (std::vector<int32_t>{1, 3, 7}));
}

}  // namespace
