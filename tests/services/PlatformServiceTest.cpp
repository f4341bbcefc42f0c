// Sign-in and leaderboard reports through a scripted game-services SDK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "framework/core/Options.h"
#include "framework/services/PlatformService.h"
#include "framework/services/ProgressIndicator.h"
#include "game/progression/Player.h"
#include "game/scenes/RoundLeaderboards.h"
#include "platform/services/ScriptedGameServicesSdk.h"

namespace {

using Orvix::Options;
using Orvix::PlatformService;
using Platform::ScriptedGameServicesSdk;
using Report = ScriptedGameServicesSdk::Report;

// Runs a real PlatformService against a scripted SDK whose sign-in stays pending until a test
// calls CompleteSignIn, so a test can look at the state both before and after the answer. StartRun
// builds a manager and renews the services and sdk pointers; SignedIn goes on through Initialize
// and a successful answer. The tests then compare the SDK's recorded calls and reports, and the
// automatic sign-in option, which lives on from one StartRun to the next.
class PlatformServiceTest : public ServicesTest::ServicesFixture {
protected:
    // A run of the game: a fresh manager (and SDK) over the same preference store.
    PlatformService* StartRun() {
        // A run that is still there is destroyed and given a frame to go before the next manager
        // is added, so the new run does not start beside the old one.
        if (services) {
            Platform::Object::Destroy(&services->GetObject());
            Step(1);
        }
        services = AddManager<PlatformService>();
        // The factory keeps a raw pointer to the newest SDK only, while ownership goes to the
        // manager. It has to be read again after each AddManager, or sdk would still point at the
        // former run's SDK.
        sdk = factory.twin;
        // Each row gives the category, the Android id and the iOS id; the reports in these tests
        // are expected under the Android one. The table is set before Initialize, which lets a
        // test replace it in between.
        services->m_leaderBoards = {{"Score", "board-score", "ios-score"},
                                    {"Perfect", "board-perfect", "ios-perfect"},
                                    {"CumulativeScore", "board-cumulative-score", "ios-cumulative-score"},
                                    {"CumulativePerfect", "board-cumulative-perfect", "ios-cumulative-perfect"}};
        return services;
    }
    void SignedIn() {
        StartRun()->Initialize(nullptr);
        sdk->CompleteSignIn(true);
    }

    ServicesTest::TwinFactory<PlatformService, ScriptedGameServicesSdk> factory;
    PlatformService* services = nullptr;
    ScriptedGameServicesSdk* sdk = nullptr;
};

TEST_F(PlatformServiceTest, CreationConfiguresTheSdkWithoutDebugOutput) {
    StartRun();
    // The whole list is compared, so an extra call or another order fails as well. No sign-in is
    // among the calls, because Initialize has not run yet.
    EXPECT_EQ(sdk->m_calls, (std::vector<std::string>{"Configure", "SetDebugLog(false)", "ActivateAsSocialPlatform"}));
}

TEST_F(PlatformServiceTest, ACancelledSilentSignInIsNotTriedAgainUntilThePlayerSignsInByHand) {
    bool called = false;
    StartRun()->Initialize([&](bool ok) { called = ok; });
    EXPECT_TRUE(called) << "the callback does not wait for the sign-in";
    ASSERT_TRUE(sdk->HasPendingSignIn());
    sdk->CompleteSignIn(false);
    // The refusal is remembered in the option, and that is what keeps the next run from trying by
    // itself.
    EXPECT_FALSE(Options::AudoSignIn());
    EXPECT_EQ(sdk->m_calls.back(), "SetPopupsAtBottom");

    StartRun()->Initialize(nullptr);
    // This run has a new SDK that counts from zero, so 0 means that Initialize made no attempt at
    // all.
    EXPECT_EQ(sdk->m_signInAttempts, 0);

    // The leaderboard button signs in behind the progress indicator, then shows the boards.
    services->OpenLeaderboards();
    EXPECT_TRUE(Orvix::ProgressIndicator::IsShown());
    ASSERT_TRUE(sdk->HasPendingSignIn());
    sdk->CompleteSignIn(true);
    EXPECT_FALSE(Orvix::ProgressIndicator::IsShown());
    EXPECT_EQ(sdk->m_calls.back(), "ShowLeaderboards");
    EXPECT_TRUE(Options::AudoSignIn());

    StartRun()->Initialize(nullptr);
    // The success by hand switched the option on again, so the third run tries once, counted by
    // its own SDK.
    EXPECT_EQ(sdk->m_signInAttempts, 1);
}

TEST_F(PlatformServiceTest, AFailedSignInFromTheLeaderboardButtonHidesTheIndicatorAndShowsNothing) {
    StartRun()->Initialize(nullptr);
    sdk->CompleteSignIn(false);
    // The first refusal only turns off the automatic attempt. The button still starts one of its
    // own, and the second CompleteSignIn answers that one.
    services->OpenLeaderboards();
    sdk->CompleteSignIn(false);
    EXPECT_FALSE(Orvix::ProgressIndicator::IsShown());
    // The whole call list is searched, since checking only the last call would miss boards that
    // were opened earlier.
    EXPECT_EQ(std::count(sdk->m_calls.begin(), sdk->m_calls.end(), "ShowLeaderboards"), 0);
    EXPECT_FALSE(Options::AudoSignIn());
}

TEST_F(PlatformServiceTest, SignedInTheBoardsOpenAtOnceAndSignInAnswersAtTheEndOfTheFrame) {
    SignedIn();
    services->OpenLeaderboards();
    EXPECT_FALSE(Orvix::ProgressIndicator::IsShown());
    EXPECT_EQ(sdk->m_calls.back(), "ShowLeaderboards");
    std::vector<bool> answers;
    services->SignIn([&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty()) << "answered from a routine, not inside the call";
    Step(1);
    // A vector instead of a flag also shows a repeated answer: {true} means exactly one call, with
    // success.
    EXPECT_EQ(answers, std::vector<bool>{true});
    // Still the single attempt from SignedIn: a player who is signed in gets the answer without
    // the SDK being asked again.
    EXPECT_EQ(sdk->m_signInAttempts, 1);
}

TEST_F(PlatformServiceTest, SignOutStopsAutomaticSignIn) {
    SignedIn();
    services->SignOut();
    EXPECT_FALSE(sdk->m_authenticated);
    EXPECT_FALSE(Options::AudoSignIn());
}

TEST_F(PlatformServiceTest, ReportsReachTheBoardOfTheirCategoryIgnoringCaseAndOthersAreDropped) {
    SignedIn();
    struct Case {
        const char* id;
        int64_t score;
        bool reported;
    };
    // Scores of zero or below and categories outside the table give no report. The 5000000000 is
    // above 2147483647, so it would come out changed if a score were narrowed to 32 bits on the
    // way.
    const std::vector<Case> cases = {
        {"score", 10, true}, {"SCORE", 11, true}, {"CumulativePerfect", 1, true}, {"Score", 0, false},
        {"Score", -5, false}, {"Unknown", 10, false}, {"", 10, false}, {"Perfect", 5000000000LL, true},
    };
    std::vector<Report> expected;
    for (const Case& c : cases) {
        services->ReportLeaderboard(c.id, c.score);
        // The lookup result is dereferenced only for reported cases, whose categories are in the
        // table.
        if (c.reported) expected.push_back({services->GetLeaderboard(c.id)->m_androidId, c.score});
    }
    EXPECT_EQ(sdk->m_reports, expected);
    // The expected ids come from the service's own lookup, so one literal id ties them to the
    // table set in StartRun.
    EXPECT_EQ(sdk->m_reports.front().leaderboardId, "board-score");
    EXPECT_TRUE(log.Contains(TestSupport::LogCapture::Line("TRACE", "Report score - id: score, score: 10")));
}

TEST_F(PlatformServiceTest, NothingIsReportedWhileSignedOut) {
    StartRun()->Initialize(nullptr);
    services->ReportLeaderboard("Score", 10);
    EXPECT_TRUE(sdk->m_reports.empty());
    EXPECT_EQ(sdk->m_signInAttempts, 1) << "a report does not try to sign in";
}

TEST_F(PlatformServiceTest, ARepeatedCategoryIsAConfigurationErrorThatStopsTheTable) {
    StartRun();
    services->m_leaderBoards = {{"Score", "a", "a"}, {"score", "b", "b"}, {"Perfect", "c", "c"}};
    services->Initialize(nullptr);
    sdk->CompleteSignIn(true);
    // "score" repeats "Score" when case is ignored. The first row keeps its id, and Perfect is
    // absent although its row is sound, because filling stops at the repeated one.
    EXPECT_EQ(services->GetLeaderboard("Score")->m_androidId, "a");
    EXPECT_EQ(services->GetLeaderboard("Perfect"), nullptr);
    EXPECT_EQ(log.Count("configured twice"), 1u);
}

TEST_F(PlatformServiceTest, ARoundReportsTheBestScoreOnlyWhenNewAndTheOtherThreeEveryTime) {
    SignedIn();
    Tavrin::Player::ResetInstance();
    Tavrin::Player* player = Tavrin::Player::Create(dir.File("player.dat"));
    ASSERT_NE(player, nullptr);
    // The order a round's end follows: best score, perfect drops, then the three every-round reports.
    auto playRound = [&](int score, int perfect) {
        // The best score goes out only when UpdateScore says it is new, so a round gives four
        // reports or three.
        if (player->UpdateScore(score)) Tavrin::RoundLeaderboards::ReportBestScore(*player);
        player->IncPerfect(perfect);
        Tavrin::RoundLeaderboards::ReportRound(*player);
    };
    playRound(12, 3);
    playRound(7, 0);
    // Round one: 12 is a new best, so four reports. Round two: 7 does not beat 12, so three
    // reports, with 12 + 7 = 19 as the cumulative score and 3 + 0 = 3 for the perfect drops.
    EXPECT_EQ(sdk->m_reports, (std::vector<Report>{{"board-score", 12},
                                                   {"board-perfect", 3},
                                                   {"board-cumulative-score", 12},
                                                   {"board-cumulative-perfect", 3},
                                                   {"board-perfect", 3},
                                                   {"board-cumulative-score", 19},
                                                   {"board-cumulative-perfect", 3}}));
    // The player is a shared instance, so it is dropped here as well as at the start, to keep its
    // totals from reaching another test.
    Tavrin::Player::ResetInstance();
}

}  // namespace
