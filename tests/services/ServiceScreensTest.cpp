// The desktop's service screens driven as a player would: the reward break card over a real
// advertising manager, and the leaderboard dialog over the local game services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/services/ADManager.h"
#include "framework/services/PlatformService.h"
#include "framework/services/ServiceSettings.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "game/screens/LeaderboardDialog.h"
#include "game/screens/RewardBreakCard.h"
#include "framework/ui/UIManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/services/DesktopAdsSdk.h"
#include "platform/services/LocalGameServicesSdk.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "tests/framework/LogCapture.h"
#include "tests/framework/TempDir.h"

namespace {

using Platform::Vector2;
using Tavrin::LeaderboardDialog;
using Tavrin::RewardBreakCard;

// Works the service screens in a headless host through taps and key presses instead of calling
// their handlers. The base fixture loads the texts and, at the end, clears the views and SDK
// factories that the derived fixtures install. The reward card tests request an ad through
// ADManager and follow the card until the callback answers; the dialog tests open boards kept in
// the test's own directory. Both step frames between an action and its check, because screens and
// answers may need a frame or more to arrive.
class ScreensTest : public ::testing::Test {
protected:
    ScreensTest() : host(Config(dir)) {
        texts = Orvix::Table::TextTableFile::LoadAll();
        texts->Initialize();
    }
    ~ScreensTest() override {
        // Views and factories are static and would outlive the fixture. The factory of
        // LeaderboardDialogTest also captures its fixture's this pointer, which must not be used
        // once the fixture is gone.
        Platform::DesktopAdsSdk::SetView(nullptr);
        Platform::LocalGameServicesSdk::SetView(nullptr);
        Orvix::ADManager::SetSdkFactory(nullptr);
        Orvix::PlatformService::SetSdkFactory(nullptr);
    }
    static Platform::HeadlessConfig Config(const TestSupport::TempDir& dir) {
        Platform::HeadlessConfig c;
        c.dataDir = dir.Path();
        // The tap at fixed coordinates in the back key test depends on this screen size.
        c.screenWidth = 1080;
        c.screenHeight = 1920;
        return c;
    }
    // Taps the middle of the named control under `root`, then lets the frame of the tap pass.
    void TapOn(Platform::Transform& root, const char* name, int skip = 0) {
        Platform::Transform* found = FindDeep(root, name, skip);
        ASSERT_NE(found, nullptr) << name;
        // The refresh comes before the corners are read, so that the tap uses the current layout
        // of controls that were just created or changed.
        host.GetEngine().System<Platform::UISystem>().Refresh();
        Platform::Vector3 corners[4];
        found->GetObject().GetComponent<Platform::RectTransform>()->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so their average is the middle: x values of 100
        // and 300 give 200.
        host.Tap((corners[0].x + corners[2].x) / 2.f, (corners[0].y + corners[2].y) / 2.f);
        host.Step(2);
    }
    // Searches depth first with its own stack, a parent before its children. Only a matching name
    // uses up skip, so skip 1 returns the second match in that order; with too few matches the
    // result is null.
    static Platform::Transform* FindDeep(Platform::Transform& root, const char* name, int skip = 0) {
        std::vector<Platform::Transform*> open{&root};
        while (!open.empty()) {
            Platform::Transform* t = open.back();
            open.pop_back();
            if (t->GetObject().Name() == name && skip-- == 0) return t;
            // Children are pushed last to first, so the first child is popped first and matches
            // come in child order. The countdown stops at zero without trouble for an unsigned
            // index, and a childless node pushes nothing.
            for (size_t i = t->ChildCount(); i-- > 0;) open.push_back(t->GetChild(i));
        }
        return nullptr;
    }

    // Members are built in this order and destroyed in reverse. The directory must come before the
    // host, whose configuration reads its path, and it is still there while the host shuts down.
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    Platform::HeadlessHost host;
    std::unique_ptr<Orvix::Table::TextTable> texts;
};

class RewardBreakCardTest : public ScreensTest {
protected:
    RewardBreakCardTest() {
        RewardBreakCard::Install();
        // The break lasts 3 seconds, and the frame counts in the countdown test are built on that.
        // The factory is set before the manager exists, so it is in place when the manager asks
        // for its SDK.
        Orvix::ADManager::SetSdkFactory([] { return std::make_unique<Platform::DesktopAdsSdk>(3.f); });
        ads = Platform::Object::Create("Managers")->AddComponent<Orvix::ADManager>();
        ads->Initialize(false, nullptr);
    }
    // Each answer is appended, so a test comparing results with one value also notices a second
    // answer.
    void Request() {
        ads->ShowRewardAds([this](bool rewarded) { results.push_back(rewarded); });
        host.Step(1);
    }
    // Needs an open card: neither the current card nor the found control is checked for null.
    std::string Countdown() {
        Platform::Transform* countdown = FindDeep(RewardBreakCard::Current()->GetTransform(), "Countdown");
        return countdown->GetObject().GetComponentInChildren<Platform::Label>()->Text();
    }

    Orvix::ADManager* ads = nullptr;
    std::vector<bool> results;
};

TEST_F(RewardBreakCardTest, TheCardCountsDownInWholeSecondsAndTheRewardComesWhenItEnds) {
    Request();
    ASSERT_NE(RewardBreakCard::Current(), nullptr);
    EXPECT_EQ(Countdown(), "3 s");
    EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 0.f);
    // With 60 frames a second, the request's frame and these 61 make 62, leaving about 1.97 s,
    // shown as 2, so the rest is rounded up. After 60 more, 0.97 s shows as 1; after another 70
    // the total is 192, past the 180 frames of the break.
    host.Step(61);
    EXPECT_EQ(Countdown(), "2 s");
    host.Step(60);
    EXPECT_EQ(Countdown(), "1 s");
    EXPECT_TRUE(results.empty());
    host.Step(70);
    EXPECT_EQ(RewardBreakCard::Current(), nullptr);
    EXPECT_EQ(results, std::vector<bool>{true});
    // The sound is muted while the card is up and must come back however the card ends, which is
    // why the close button test checks it too.
    EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 1.f);
}

TEST_F(RewardBreakCardTest, TheCloseButtonEndsTheBreakWithoutAReward) {
    Request();
    // Half a second into a break of three, so the card cannot have ended by itself when the button
    // is tapped.
    host.Step(30);
    TapOn(RewardBreakCard::Current()->GetTransform(), "Close");
    EXPECT_EQ(RewardBreakCard::Current(), nullptr);
    host.Step(3);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(Platform::Audio::MasterVolume(), 1.f);
}

TEST_F(RewardBreakCardTest, TheBackKeyClosesTheCardAndPressesBesideTheButtonDoNot) {
    Request();
    host.Tap(100.f, 1800.f);  // the backdrop takes it
    host.Step(3);
    ASSERT_NE(RewardBreakCard::Current(), nullptr);
    host.TapKey(Platform::Key::Escape);
    host.Step(4);
    EXPECT_EQ(RewardBreakCard::Current(), nullptr);
    // The back key gives the same single false as the close button.
    EXPECT_EQ(results, std::vector<bool>{false});
}

class LeaderboardDialogTest : public ScreensTest {
protected:
    LeaderboardDialogTest() {
        LeaderboardDialog::Install();
        // The SDK keeps its boards in the test's directory under the player name "ana", so entries
        // written to the same file by others count as other players of this computer.
        Orvix::PlatformService::SetSdkFactory([this] { return std::make_unique<Platform::LocalGameServicesSdk>(dir.Path(), "ana"); });
        services = Platform::Object::Create("Managers")->AddComponent<Orvix::PlatformService>();
        // The settings are applied before Initialize, so the board table is filled when the
        // service starts.
        Orvix::ServiceSettings::Apply(*services);
        services->Initialize(nullptr);
        host.Step(1);
    }
    Orvix::PlatformService* services = nullptr;
};

TEST_F(LeaderboardDialogTest, TheDialogShowsEachBoardsBestEntriesAndThePlayersRank) {
    {
        // Other players of this computer, as a shared data directory would have them.
        Platform::LocalLeaderboards others(dir.File(Platform::LocalLeaderboards::FILE_NAME));
        // Scores run from 100 to 113 with times from 1000 to 1013, so p5 holds 105, the score the
        // player reports later.
        for (int i = 0; i < 14; ++i) others.Report("Score", "p" + std::to_string(i), 100 + i, 1000 + i);
        others.Report("Perfect", "ben", 4, 5);
    }
    // A fresh SDK reads them; the player's own report lands among them.
    Platform::Object::Destroy(&services->GetObject());
    // The service made by the constructor had its SDK before these entries were written, so it is
    // removed first and a new one takes its place.
    host.Step(1);
    services = Platform::Object::Create("Managers")->AddComponent<Orvix::PlatformService>();
    Orvix::ServiceSettings::Apply(*services);
    services->Initialize(nullptr);
    host.Step(1);
    services->ReportLeaderboard("Score", 105);
    services->OpenLeaderboards();
    host.Step(1);
    LeaderboardDialog* dialog = LeaderboardDialog::Current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->SelectedBoard(), 0);
    // Fourteen others and the player make fifteen entries, enough to fill the list.
    ASSERT_EQ(dialog->ShownEntries().size(), static_cast<size_t>(LeaderboardDialog::ROWS));
    EXPECT_EQ(dialog->ShownEntries().front().score, 113);
    // Scores 106 to 113 are eight, and p5 with the earlier 105 is ninth, so the player comes
    // tenth.
    EXPECT_EQ(dialog->RankText(), "Your rank: 10") << "eight above 105, and the other 105 reached earlier";

    TapOn(dialog->GetTransform(), "Tab", 1);  // the second tab: perfect drops
    EXPECT_EQ(dialog->SelectedBoard(), 1);
    ASSERT_EQ(dialog->ShownEntries().size(), 1u);
    EXPECT_EQ(dialog->ShownEntries()[0].name, "ben");
    // Only ben has an entry on this board; the player has reported no perfect drops, so there is
    // no rank to show.
    EXPECT_EQ(dialog->RankText(), "Not ranked yet");

    // Skipping three matches reaches the fourth tab, a board to which nobody has reported.
    TapOn(dialog->GetTransform(), "Tab", 3);
    EXPECT_TRUE(dialog->ShownEntries().empty());

    TapOn(dialog->GetTransform(), "Button", 0);  // the close button is the dialog's only plain one
    EXPECT_EQ(LeaderboardDialog::Current(), nullptr);
}

TEST_F(LeaderboardDialogTest, TheBackKeyClosesTheDialogAndNothingBelowIt) {
    // The UI manager also listens for the back key, so it has to be present for the test to show
    // that the dialog keeps the press to itself.
    Platform::Object::Create("UI")->AddComponent<Orvix::UI::UIManager>();
    host.Step(1);
    services->OpenLeaderboards();
    host.Step(1);
    ASSERT_NE(LeaderboardDialog::Current(), nullptr);
    // Cleared right before the press, so the count below covers this press alone.
    log.Clear();
    host.TapKey(Platform::Key::Escape);
    host.Step(3);
    EXPECT_EQ(LeaderboardDialog::Current(), nullptr);
    EXPECT_EQ(log.Count("Input escape"), 0u) << "the UI manager must not answer the same press";
}

}  // namespace
