// The mission rows of the missions dialog through taps on their buttons: progress and claim,
// the waiting countdown and its end, the video unlock, the last mission of a track; the same
// rows on the result dialog.
#include "game/progression/MissionManager.h"
#include "game/progression/RewardedVideo.h"
#include "game/screens/MissionInfo.h"
#include "game/screens/RoundDialogs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"
#include "tests/screens/ScreenFixture.h"

using namespace Platform;
using namespace Tavrin;

namespace {

// Two missions, so that claiming the first leaves another to wait for. The goals differ, which
// makes "0/5" proof that a row has moved on from "4/10".
constexpr const char* NORMAL = R"({"m_missions":[{"m_id":1,"m_condition":0,"m_goalPoints":10},{"m_id":2,"m_condition":1,"m_goalPoints":5}]})";
// A single mission, so one claim finishes the whole track.
constexpr const char* CUMULATIVE = R"({"m_missions":[{"m_id":1,"m_condition":3,"m_goalPoints":500}]})";

// Puts a MissionManager with one normal and one cumulative track in the scene. The rows read their
// progress from the fixture's player and their goals from these tables, so a test sets points on
// the player first and then opens the dialog.
class Missions : public ScreenTest::Fixture {
protected:
    void SetUp() override {
        ScreenTest::Fixture::SetUp();
        missions = Object::Create("Missions")->AddComponent<MissionManager>();
        ASSERT_TRUE(missions->LoadTableText(MissionType::Normal, NORMAL, "normal"));
        ASSERT_TRUE(missions->LoadTableText(MissionType::Cumulative, CUMULATIVE, "cumulative"));
    }
    void TearDown() override {
        // The unlock test's provider refers to locals of the test body, so it must not stay
        // installed once that body has returned.
        RewardedVideo::SetProvider(nullptr);
        ScreenTest::Fixture::TearDown();
    }
    UIMission* OpenMissions() {
        auto* dialog = Open<UIMission>(UIMission::LAYER_NAME);
        Settle(0.5f);
        return dialog;
    }
    MissionManager* missions = nullptr;
};

}  // namespace

TEST(MissionWaitingText, HoursMinutesAndSecondsWithHoursPastADay) {
    struct Case {
        int32_t seconds;
        const char* text;
    };
    // 3725 is 1 * 3600 + 2 * 60 + 5. 360000 is exactly 100 hours, so the hours grow to three
    // digits instead of turning into days. Less than zero is shown as zero.
    for (const Case c : {Case{3725, "01:02:05"}, Case{360000, "100:00:00"}, Case{59, "00:00:59"}, Case{0, "00:00:00"},
                         Case{-5, "00:00:00"}, Case{86399, "23:59:59"}})
        EXPECT_EQ(MissionInfo::WaitingText(c.seconds), c.text) << c.seconds;
}

TEST_F(Missions, ARowShowsProgressAndAClaimPaysOnceEvenForTwoTapsInOneFrame) {
    player->UpdateMissionPoint(MissionType::Normal, 4);
    auto* dialog = OpenMissions();
    ASSERT_NE(dialog, nullptr);
    MissionInfo* row = dialog->m_normalInfo;
    EXPECT_EQ(row->m_progressText->Text(), "4/10");
    EXPECT_FLOAT_EQ(row->m_progressImage->FillAmount(), 0.4f);
    EXPECT_FALSE(row->m_claimButton->GetObject().ActiveSelf()) << "no claim before the goal";
    dialog->Close();
    Settle();

    player->UpdateMissionPoint(MissionType::Normal, 10);
    const int32_t before = player->GamePoints();
    // The first dialog has been closed, so both the dialog and its row are fetched again before
    // use.
    dialog = OpenMissions();
    row = dialog->m_normalInfo;
    ASSERT_TRUE(row->m_claimButton->GetObject().ActiveInHierarchy());
    EXPECT_TRUE(row->m_completedImage->GetObject().ActiveSelf());
    const Vector2 claim = Centre(&row->m_claimButton->GetTransform());
    // Both points lie on the claim button, 6 pixels apart on each axis. A second claim that got
    // through would act on the mission after this one; the track standing at 2 shows that it did
    // not.
    TapTogether(claim, Vector2(claim.x + 6.f, claim.y - 6.f));
    host.Step(2);
    EXPECT_GT(player->GamePoints(), before);
    const int32_t paid = player->GamePoints() - before;
    EXPECT_EQ(player->NormalMission(), 2);
    // The next mission waits 3 minutes after the claim; the row counts it down.
    EXPECT_TRUE(row->IsWaiting());
    EXPECT_EQ(row->m_missionText->Text(), "00:03:00");
    EXPECT_EQ(row->m_progressText->Text(), "?");
    EXPECT_TRUE(row->m_lockGroup->ActiveSelf());
    // The search by name does not ask whether an object is active, so the tap still goes to the
    // place of a claim button that is hidden.
    Tap(dialog, "ClaimButton");
    EXPECT_EQ(player->GamePoints() - before, paid) << "a claim on a waiting row pays nothing";

    // 180 - 61 leaves 119 seconds, which is 00:01:59. The next 119 bring the rest to exactly zero,
    // and the wait must end there, not a second later.
    now += 61;
    host.Step();
    EXPECT_EQ(row->m_missionText->Text(), "00:01:59");
    now += 119;
    host.Step();
    EXPECT_FALSE(row->IsWaiting()) << "the wait ends on the next frame by itself";
    EXPECT_TRUE(row->m_unlockGroup->ActiveSelf());
    EXPECT_EQ(row->m_progressText->Text(), "0/5");
}

TEST_F(Missions, TheVideoUnlocksAWaitingMissionOnlyWhenWatched) {
    player->UpdateMissionPoint(MissionType::Normal, 10);
    // Claims on the player directly, so the dialog opens with the row already waiting.
    player->ClaimMissionReward(MissionType::Normal, *MissionManager::CurrentMission(MissionType::Normal));
    auto* dialog = OpenMissions();
    MissionInfo* row = dialog->m_normalInfo;
    ASSERT_TRUE(row->IsWaiting());

    int shown = 0;
    bool watch = false;
    // `watch` is captured by reference, so setting it to true below changes the answer without
    // installing another provider.
    RewardedVideo::SetProvider([&](RewardedVideo::Done done) {
        ++shown;
        done(watch);
    });
    Tap(dialog, "UnlockButton");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(row->IsWaiting()) << "a video skipped unlocks nothing";
    watch = true;
    Tap(dialog, "UnlockButton");
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(row->IsWaiting());
    EXPECT_TRUE(row->m_unlockGroup->ActiveSelf());
}

TEST_F(Missions, ClaimingTheLastMissionOfATrackHidesItsRow) {
    player->UpdateMissionPoint(MissionType::Cumulative, 500);
    auto* dialog = OpenMissions();
    MissionInfo* row = dialog->m_cumulativeInfo;
    ASSERT_TRUE(row->GetObject().ActiveSelf());
    // The button is taken from the row itself, because both rows are of the same class and a
    // search by name stops at the first match in the dialog.
    const Vector2 claim = Centre(&row->m_claimButton->GetTransform());
    host.Tap(claim.x, claim.y);
    host.Step(3);
    EXPECT_FALSE(row->GetObject().ActiveSelf());
    EXPECT_TRUE(dialog->m_normalInfo->GetObject().ActiveSelf()) << "the other track is untouched";
}

TEST_F(Missions, TheResultDialogHasTheSameRowsAClaimThereMovesTheTrackOnAndATrackWithoutMissionIsLeftOut) {
    UIResult::RegisterTemplate();
    // Loads an empty list over the cumulative track from SetUp, so that the track has no current
    // mission when the result dialog opens.
    ASSERT_TRUE(missions->LoadTableText(MissionType::Cumulative, R"({"m_missions":[]})", "cumulative"));
    player->UpdateMissionPoint(MissionType::Normal, 10);
    const int32_t before = player->GamePoints();
    auto* result = Open<UIResult>(UIResult::LAYER_NAME);
    ASSERT_NE(result, nullptr);
    Settle(1.5f);
    ASSERT_NE(result->m_normalMission, nullptr);
    EXPECT_TRUE(result->m_normalMission->GetObject().ActiveSelf());
    EXPECT_EQ(result->m_normalMission->m_progressText->Text(), "10/10");
    EXPECT_FALSE(result->m_cumulativeMission->GetObject().ActiveSelf()) << "no cumulative mission, no row";
    Tap(result, "ClaimButton");
    host.Step(2);
    EXPECT_GT(player->GamePoints(), before);
    EXPECT_EQ(player->NormalMission(), 2);
    // The row stays on the dialog after the claim and shows the wait for mission 2, as it does in
    // the missions dialog.
    EXPECT_TRUE(result->m_normalMission->IsWaiting());
}
