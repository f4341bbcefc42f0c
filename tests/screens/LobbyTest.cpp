// The lobby's HUD through taps on its buttons: the first run's guide and the round after it,
// the gift box's rules and its countdown across midnight, the daily bonus paid once however
// often the box is tapped, a bonus whose save fails, and the HUD stepping back under dialogs.
#include "framework/core/Options.h"
#include "framework/core/Subscene.h"
#include "framework/core/SubsceneManager.h"
#include "framework/ui/DailyRewardController.h"
#include "game/progression/EconomySettings.h"
#include "game/progression/RewardedVideo.h"
#include "game/screens/ConsentDialogs.h"
#include "game/screens/HudLobby.h"
#include "game/screens/SmallDialogs.h"
#include "game/screens/UIReward.h"
#include "game/screens/UITutorial.h"
#include "platform/runtime/LocalClock.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "tests/screens/ScreenFixture.h"

using namespace Platform;
using namespace Tavrin;

namespace {

// Adds to the screen fixture what the lobby reads: three subscenes to switch between, a local
// clock driven by the fixture's `now`, and a bonus list with one entry, so that a gift can only be
// 50 game points. The lambdas handed to LocalClock and RewardedVideo capture this fixture, so
// TearDown clears them before the base takes the rest down. Current() turns "no active subscene"
// into an empty string, which lets a test compare names without a null check.
class Lobby : public ScreenTest::Fixture {
protected:
    void SetUp() override {
        ScreenTest::Fixture::SetUp();
        Object* root = Object::Create("Subscenes");
        for (const char* name : {"Lobby", "Play", "Shop"}) Object::Create(name, &root->GetTransform())->AddComponent<Orvix::Subscene>();
        // The three children carry their Subscene components before the manager is added and
        // initialized. They are created with capitals, while Activate and Current() work with
        // "lobby", "play" and "shop".
        subscenes = root->AddComponent<Orvix::SubsceneManager>();
        subscenes->Initialize();
        LocalClock::SetSource([this] { return now; });
        EconomySettings settings;
        settings.m_dailyBonuses = {{RewardType::GamePoints, 1.f, 50}};
        EconomySettings::SetCurrent(settings);
    }
    void TearDown() override {
        RewardedVideo::SetProvider(nullptr);
        LocalClock::SetSource(nullptr);
        EconomySettings::ResetCurrent();
        ScreenTest::Fixture::TearDown();
    }
    // A returning player: a pet, a saved score, today's bonus still due.
    void Returning() {
        // A pet index of 0 or more keeps the guide from opening over the lobby, and a score of 40
        // is enough for the gift box, where 5 is not.
        player->AddPet(0);
        player->SetPet(0);
        player->UpdateScore(40);
    }
    HudLobby* OpenLobby() {
        auto* hud = Open<HudLobby>(HudLobby::LAYER_NAME);
        Settle(0.5f);
        return hud;
    }
    // The provider answers inside the call, so by the end of a Tap the video is over and its
    // reward handled. `videos` counts requests, watched or not, and a later VideoAnswers does not
    // set it back.
    void VideoAnswers(bool watched) {
        RewardedVideo::SetProvider([this, watched](RewardedVideo::Done done) {
            ++videos;
            done(watched);
        });
    }
    std::string Current() const { return subscenes->Current() ? subscenes->Current()->Name() : std::string(); }

    Orvix::SubsceneManager* subscenes = nullptr;
    int videos = 0;
};

}  // namespace

TEST_F(Lobby, TheFirstRunOpensTheGuideAndItsLastStepStartsARound) {
    // The guide depends on a profile without a pet, so this is checked before the lobby opens.
    ASSERT_LT(player->Pet(), 0);
    HudLobby* hud = OpenLobby();
    ASSERT_NE(hud, nullptr);
    auto* tutorial = dynamic_cast<UITutorial*>(ui->TopDialog());
    ASSERT_NE(tutorial, nullptr) << "the guide opens over the lobby";
    EXPECT_FALSE(hud->IsGiftBoxShown());
    Tap(hud, "PlayButton");
    EXPECT_NE(Current(), "play") << "the HUD under the guide takes no tap";
    // Each message, then the next one, until the guide is over.
    for (int i = 0; i < 20; ++i) {
        // The wait comes before each tap because a message still coming in ignores taps. The limit
        // of 20 rounds ends the loop even if the guide never closes.
        Settle(1.6f);
        // Checked before `tutorial` is used again: after the last message the dialog is gone and
        // the pointer must not be touched.
        if (!ui->IsOpen(UITutorial::LAYER_NAME)) break;
        Tap(tutorial, "NextButton");
    }
    Settle();
    EXPECT_FALSE(ui->IsOpen(UITutorial::LAYER_NAME));
    EXPECT_EQ(Current(), "play") << "closing the guide starts the first round";
}

TEST_F(Lobby, TheGuideIgnoresTapsWhileAMessageComesIn) {
    OpenLobby();
    auto* tutorial = dynamic_cast<UITutorial*>(ui->TopDialog());
    ASSERT_NE(tutorial, nullptr);
    Settle(1.6f);
    Tap(tutorial, "NextButton");
    // Read after the first tap has landed, so the check covers the two taps that follow. They take
    // six frames together, about a tenth of a second, while the next message is still coming in.
    const int index = tutorial->GuideIndex();
    Tap(tutorial, "NextButton");
    Tap(tutorial, "NextButton");
    EXPECT_EQ(tutorial->GuideIndex(), index) << "steps are not skipped by taps on a hidden button";
}

TEST_F(Lobby, TheGiftBoxShowsExactlyWhenItCanBeUsedOrCountsDown) {
    struct Case {
        bool pet;
        int score;
        bool takenToday;
        bool video;
        bool shown;
    };
    // The last column is true when there is a pet, a score that is high enough, and either a bonus
    // already taken or a video ready. The score limit lies above 5 and at or below 40.
    const Case cases[] = {
        {false, 40, false, true, false},  // before the first pet
        {true, 5, false, true, false},    // before a score worth saving
        {true, 40, true, false, true},    // taken: the countdown shows
        {true, 40, false, false, false},  // due but no video to pay for it
        {true, 40, false, true, true},    // due and a video ready
    };
    for (const Case& c : cases) {
        // The fourth row needs the bonus due although the third has just taken it, so every row
        // starts a new profile at the same path. The fixture's `player` has to follow, since the
        // old instance is gone.
        Player::ResetInstance();
        player = Player::Create(dir + "/player.dat");
        if (c.pet) {
            player->AddPet(0);
            player->SetPet(0);
        }
        player->UpdateScore(c.score);
        // Uses up today's bonus without the gift button, so no points are paid and no video is
        // asked for.
        if (c.takenToday) player->DailyCheck();
        if (c.video)
            VideoAnswers(true);
        else
            RewardedVideo::SetProvider(nullptr);
        HudLobby* hud = OpenLobby();
        if (!c.pet) {
            ASSERT_NE(ui->TopDialog(), nullptr);
            // Closing the guide would start the first round and leave the lobby. Without its
            // callback it just closes and the HUD can be examined.
            ui->TopDialog()->OnClosedCallback = nullptr;
            ui->TopDialog()->Close();
            Settle();
        }
        EXPECT_EQ(hud->IsGiftBoxShown(), c.shown) << c.pet << c.score << c.takenToday << c.video;
        const int32_t points = player->GamePoints();
        Tap(hud, "GiftButton");
        Settle(0.2f);
        if (!c.shown || c.takenToday) {
            EXPECT_EQ(player->GamePoints(), points) << "tapping where no gift is does nothing";
        }
        // The row with a due gift pays here and opens the reward dialog. Each dialog is closed
        // without its follow-up, and the frames after it let the close finish before TopDialog is
        // asked again.
        while (ui->TopDialog()) {
            ui->TopDialog()->OnClosedCallback = nullptr;
            ui->TopDialog()->Close();
            Settle(0.3f);
        }
        hud->Close();
        Settle(0.3f);
    }
}

TEST_F(Lobby, TheCountdownReachesMidnightAndTheGiftComesBackWithoutATap) {
    Returning();
    // With UTC as the local zone, 13:45:30 is 36870 seconds before midnight, so `now` moves on by
    // 36860 to 23:59:50.
    now += LocalClock::SecondsToNextMidnight(now) - 10;  // ten seconds before the local midnight
    day = LocalClock::ToLocal(now).day;
    player->DailyCheck();
    VideoAnswers(true);
    HudLobby* hud = OpenLobby();
    ASSERT_TRUE(hud->IsGiftBoxShown());
    ASSERT_TRUE(hud->m_dailyRewardController->IsCountingDown());
    // Frames do not move `now`, so the half second spent opening the lobby costs nothing and the
    // text is exactly ten seconds.
    host.Step();
    EXPECT_EQ(hud->m_giftCountdownText->Text(), "00:00:10");
    // Eleven seconds from 23:59:50 is one second into the new day, just past the end of the
    // countdown.
    now += 11;
    day = LocalClock::ToLocal(now).day;
    host.Step(2);
    EXPECT_FALSE(hud->m_dailyRewardController->IsCountingDown()) << "a new day: the gift is back";
    EXPECT_TRUE(player->IsNewDailyCheck());
    const int32_t before = player->GamePoints();
    Tap(hud, "GiftButton");
    EXPECT_EQ(player->GamePoints(), before + 50);
}

TEST_F(Lobby, TheDailyBonusIsPaidOnceForTwoTapsAtOnceAndShownInTheRewardDialog) {
    Returning();
    VideoAnswers(true);
    HudLobby* hud = OpenLobby();
    ASSERT_TRUE(hud->IsGiftBoxShown());
    const int32_t before = player->GamePoints();
    const Vector2 gift = Centre(Control(hud, "GiftButton"));
    // The points are 8 pixels apart on each axis, so that both fingers land on the same gift
    // button.
    TapTogether(gift, Vector2(gift.x + 8.f, gift.y + 8.f));
    host.Step(3);
    EXPECT_EQ(player->GamePoints(), before + 50);
    // One request, not two: the second tap is turned away before a video is asked for, not just at
    // the payment.
    EXPECT_EQ(videos, 1);
    auto* reward = dynamic_cast<UIReward*>(ui->TopDialog());
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->Type(), RewardType::GamePoints);
    EXPECT_EQ(reward->Value(), 50);
    EXPECT_FALSE(player->IsNewDailyCheck());
    // Dropping the instance in memory makes Load read the file, so the points found are those
    // written to disk.
    Player::ResetInstance();
    Player* saved = Player::Load(dir + "/player.dat");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GamePoints(), before + 50) << "saved as soon as it was given";
    player = saved;
}

TEST_F(Lobby, ASkippedVideoGivesNothingAndABonusWhoseSaveFailsIsKeptAndTold) {
    Returning();
    VideoAnswers(false);
    HudLobby* hud = OpenLobby();
    const int32_t before = player->GamePoints();
    Tap(hud, "GiftButton");
    EXPECT_EQ(player->GamePoints(), before);
    EXPECT_TRUE(player->IsNewDailyCheck());

    // A profile that cannot be written: the bonus stays, once, and the player hears of it.
    Player::ResetInstance();
    // /dev/null is not a directory, so no file can be created below it, whatever rights the test
    // runs with.
    player = Player::Create("/dev/null/player.dat");
    // Sets up the new profile in the same way as the first one, so `before`, read from the first,
    // still serves as the starting points.
    Returning();
    VideoAnswers(true);
    hud->Close();
    Settle(0.3f);
    hud = OpenLobby();
    Tap(hud, "GiftButton");
    EXPECT_EQ(player->GamePoints(), before + 50);
    EXPECT_FALSE(player->IsNewDailyCheck()) << "not offered again today";
    EXPECT_TRUE(ui->IsOpen(UIMessageBox::LAYER_NAME)) << "the player is told the save failed";
    Tap(hud, "GiftButton");
    EXPECT_EQ(player->GamePoints(), before + 50) << "not doubled";
}

TEST_F(Lobby, TheHudStepsBackUnderTheFirstDialogAndReturnsAfterTheLast) {
    Returning();
    // With the bonus taken the box shows its countdown, so it is visible here without a video
    // provider.
    player->DailyCheck();
    HudLobby* hud = OpenLobby();
    auto* group = hud->GetObject().GetComponent<AlphaGroup>();
    ASSERT_FLOAT_EQ(group->Alpha(), 1.f);
    Tap(hud, "SettingsButton");
    Settle(0.5f);
    EXPECT_TRUE(ui->IsOpen(UISetting::LAYER_NAME));
    EXPECT_FLOAT_EQ(group->Alpha(), 0.f);
    EXPECT_FALSE(hud->IsGiftBoxShown());
    ui->Open(UIQuit::LAYER_NAME);
    Settle(0.5f);
    // The quit dialog opened last is on top and closes first; the settings dialog is still open
    // below it.
    ui->TopDialog()->Close();
    Settle(0.5f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.f) << "closing the top one of two keeps the HUD back";
    ui->TopDialog()->Close();
    Settle(1.f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.f);
    EXPECT_TRUE(hud->IsGiftBoxShown());

    // The back key in the lobby asks to quit.
    host.TapKey(Key::Escape);
    host.Step(2);
    EXPECT_TRUE(ui->IsOpen(UIQuit::LAYER_NAME));
}

TEST_F(Lobby, TheQuickSwitchesStoreTheOppositeAndPlayAndShopSwitchTheScene) {
    Returning();
    Orvix::Options::SetSoundOn(true);
    Orvix::Options::SetQualityOn(true);
    HudLobby* hud = OpenLobby();
    // The switch works the other way round from the option: it is off while sound is on, and on
    // once sound has been turned off.
    EXPECT_FALSE(hud->m_soundToggle->IsOn());
    Tap(hud, "SoundToggle");
    Tap(hud, "QualityToggle");
    EXPECT_FALSE(Orvix::Options::SoundOn());
    EXPECT_FALSE(Orvix::Options::QualityOn());
    Tap(hud, "ShopButton");
    EXPECT_EQ(Current(), "shop");
    subscenes->Activate("lobby");
    // A newly opened HUD has to take its switches from the stored options, not from the earlier
    // taps.
    hud = OpenLobby();
    EXPECT_TRUE(hud->m_soundToggle->IsOn()) << "shown as stored";
    Tap(hud, "PlayButton");
    Settle();
    EXPECT_EQ(Current(), "play");
}
