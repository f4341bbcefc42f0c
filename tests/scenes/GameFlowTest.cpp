#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/SubsceneManager.h"
#include "framework/ui/UIManager.h"
#include "game/progression/MissionManager.h"
#include "game/progression/Player.h"
#include "game/scenes/GameBot.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LobbySubscene.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/PlaySubscene.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/PlayStack.h"
#include "platform/core/HeadlessHost.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/LocalLeaderboards.h"
#include "tests/framework/LogCapture.h"
#include "tests/scenes/GameServicesFixture.h"
#include "tests/scenes/SceneTestKit.h"

using namespace Tavrin;

namespace {

// What the profile held before a round, and what the board reported during it.
struct RoundWatch {
    int gamePoints = 0, highest = 0, cumulativeScore = 0, cumulativePerfect = 0, fever = 0;
    int cumulativeMission = -1, cumulativePoint = 0;
    bool cumulativeAvailable = false, rated = false;
    int perfectCalls = 0, otherCalls = 0, fullFeverCalls = 0;
};

class GameFlowTest : public TestSupport::GameServicesFixture {};

std::vector<std::string> ResultSteps(const TestSupport::LogCapture& log, size_t& from) {
    std::vector<std::string> steps;
    const std::string tag = "Result step - ";
    for (; from < log.Lines().size(); ++from) {
        const std::string& text = log.Lines()[from].text;
        const size_t at = text.find(tag);
        if (at != std::string::npos) steps.push_back(text.substr(at + tag.size()));
    }
    return steps;
}

TEST_F(GameFlowTest, TwentyRoundsFromAnEmptyDataDirectoryGoThroughTheScreensAndReachTheProfile) {
    TestSupport::LogCapture log;
    Platform::HeadlessConfig config;
    config.dataDir = data.Path();
    config.seed = 17;
    Platform::HeadlessHost host(config);

    std::shared_ptr<GameScene> scene = std::make_shared<GameScene>();
    GameBot bot(*scene, AutoplayMix{6.f, 3.f, 1.f}, 17);
    std::vector<std::string> answered;
    bot.onAnswer = [&](const std::string& layer, const char* control) { answered.push_back(layer + "." + control); };
    GameScene::StartGame({}, [&](GameScene& built) { *scene = built; });

    // The intro, its bar, the fade, then the lobby with the first-run guide over it.
    for (const SceneTest::LoadGuard guard; guard.Running() && !scene->main;) host.Step(1);
    ASSERT_NE(scene->main, nullptr) << "the main scene was loaded";
    host.Step(1);
    Player* player = Player::Instance();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(data.Exists("player.dat")) << "a fresh profile is written at once";
    EXPECT_EQ(player->GamePoints(), 0);
    EXPECT_EQ(player->HighestScore(), 0);
    EXPECT_LT(player->Pet(), 0) << "a first run has no pet";
    ASSERT_EQ(Orvix::SubsceneManager::Instance()->Current(), scene->lobby);
    // A fresh profile starts both tracks on a mission of the game's tables.
    ASSERT_NE(MissionManager::CurrentMission(MissionType::Normal), nullptr);
    ASSERT_NE(MissionManager::CurrentMission(MissionType::Cumulative), nullptr);
    auto* ui = Orvix::UI::UIManager::Instance();
    ASSERT_TRUE(ui->IsOpen("Tutorial")) << "the first run opens the guide";

    // The bot taps through the guide by its button and takes the first pet from the reward
    // dialog; the first round starts when the guide closes.
    for (int frame = 0; frame < 3000 && Orvix::SubsceneManager::Instance()->Current() != scene->play; ++frame) {
        host.Step(1);
        bot.Update();
    }
    ASSERT_EQ(Orvix::SubsceneManager::Instance()->Current(), scene->play) << "the guide's end starts a round";
    EXPECT_FALSE(ui->IsOpen("Tutorial"));
    EXPECT_GE(std::count(answered.begin(), answered.end(), "Tutorial.NextButton"), 3);
    EXPECT_EQ(std::count(answered.begin(), answered.end(), "Reward.ConfirmButton"), 1);
    const int firstPet = Player::Instance()->Pet();
    ASSERT_GE(firstPet, 0) << "the guide gave the first pet";
    EXPECT_TRUE(Player::Instance()->HasPet(firstPet));

    // Continues: taken in odd rounds, refused in even ones.
    bot.grantContinue = [](int round) { return round % 2 == 1; };
    const ContentConfigure& tuning = *ContentConfigure::Instance();
    PlayStack& board = *scene->board.board;
    RoundWatch watch;
    auto snapshot = [&] {
        const Player& p = *Player::Instance();
        watch = RoundWatch();
        watch.gamePoints = p.GamePoints();
        watch.highest = p.HighestScore();
        watch.cumulativeScore = p.CumulativeScore();
        watch.cumulativePerfect = p.CumulativePerfect();
        watch.fever = p.FeverValue();
        watch.rated = p.IsRated();
        watch.cumulativeMission = p.CumulativeMission();
        watch.cumulativePoint = p.CumulativeMissionPoint();
        const Mission* m = MissionManager::CurrentMission(MissionType::Cumulative);
        watch.cumulativeAvailable = m && p.IsAvailableMission(MissionType::Cumulative, *m);
    };
    snapshot();
    // A second observer of the board, to count what the one owner must have done with each call.
    board.onDropBlock += [&](bool isPerfect) {
        if (Player::Instance()->FeverValue() == 0 && board.IsState(PlayStack::STATE_FEVER)) ++watch.fullFeverCalls;
        (isPerfect ? watch.perfectCalls : watch.otherCalls) += 1;
    };

    int rounds = 0, granted = 0, refused = 0, collected = 0, best = 0, total = 0, perfects = 0, recent = 0, rateQuestions = 0;
    size_t logFrom = 0;
    bot.onRoundEnd = [&](const RoundReport& report) {
        ++rounds;
        SCOPED_TRACE("round " + std::to_string(rounds));
        const Player& p = *Player::Instance();
        collected += report.points;
        perfects += report.perfect;
        // Scores, perfect drops and collected game points, as the profile holds them; a round
        // at or under the minimum saved floor counts for nothing but its perfect drops.
        const bool counts = report.floors > tuning.m_minSaveFloor;
        if (counts) {
            best = std::max(best, report.floors);
            total += report.floors;
            recent = report.floors;
        }
        EXPECT_EQ(p.HighestScore(), best);
        EXPECT_EQ(p.RecentScore(), recent);
        EXPECT_EQ(p.CumulativeScore(), total);
        EXPECT_EQ(p.CumulativePerfect(), perfects);
        EXPECT_EQ(p.GamePoints() - watch.gamePoints, report.points) << "collected points are credited once";
        EXPECT_EQ(p.GamePoints(), collected);
        // The fever gauge gains 2 a perfect drop and 1 otherwise, from one owner only.
        if (report.fevers == 0 && watch.fullFeverCalls == 0) {
            EXPECT_EQ(p.FeverValue(),
                      std::min(watch.fever + 2 * watch.perfectCalls + watch.otherCalls, tuning.m_feverMaxCount));
        }
        EXPECT_LE(p.FeverValue(), tuning.m_feverMaxCount);
        // The cumulative mission counts every landed drop while it is open.
        if (rounds > 1 && watch.cumulativeAvailable && p.CumulativeMission() == watch.cumulativeMission) {
            const Mission* m = MissionManager::Instance()->GetCumulativeMission(watch.cumulativeMission);
            ASSERT_NE(m, nullptr);
            if (m->m_condition == Condition::CumulativeScore && p.IsAvailableMission(MissionType::Cumulative, *m)) {
                EXPECT_EQ(p.CumulativeMissionPoint() - watch.cumulativePoint, watch.perfectCalls + watch.otherCalls);
            }
        }
        // Continues: one at most, taken or refused as the bot was told.
        EXPECT_LE(report.continues, 1);
        if (rounds % 2 == 0) {
            EXPECT_EQ(report.continues, 0);
        }
        granted += report.continues;
        refused += report.end == RoundEnd::DeclinedContinue ? 1 : 0;
        if (report.end == RoundEnd::DeclinedContinue) {
            EXPECT_EQ(rounds % 2, 0);
        }
        // Record towers: the latest tower is this round's, the best one the best round's.
        if (counts) {
            ASSERT_TRUE(board.Save("check"));
            EXPECT_EQ(data.Read("recent.dat"), data.Read("check.dat"));
            if (report.floors == best && best > watch.highest) {
                EXPECT_EQ(data.Read("highest.dat"), data.Read("check.dat"));
            }
        }
        EXPECT_EQ(data.Exists("highest.dat"), best > tuning.m_minSaveFloor);
        // Leaderboards: the four boards hold the profile's values.
        Platform::LocalLeaderboards boards(data.File(Platform::LocalLeaderboards::FILE_NAME));
        auto top = [&boards](const char* id) { return boards.Entries(id).empty() ? -1 : boards.Entries(id).front().score; };
        // (a board takes no score below 1)
        auto shown = [](int value) { return value > 0 ? value : -1; };
        EXPECT_EQ(top("Score"), shown(best));
        EXPECT_EQ(top("Perfect"), shown(p.HighestPerfect()));
        EXPECT_EQ(top("CumulativeScore"), shown(total));
        EXPECT_EQ(top("CumulativePerfect"), shown(perfects));
        // The end of the round, step by step.
        std::vector<std::string> expected = {"GameEnd", "HudEnd", "SaveLatestScore", "UpdateScore"};
        if (counts && report.floors > watch.highest) expected.push_back("ReportScore");
        for (const char* s : {"IncPerfect", "ReportRound", "Save", "Interstitial"}) expected.push_back(s);
        // Past the review floor an unrated player is asked once, before the result; answered
        // "later", the question is not asked again.
        const bool asked = report.floors > tuning.m_reviewFloor && !watch.rated;
        if (asked) expected.push_back("RateUs");
        expected.push_back("Result");
        EXPECT_EQ(ResultSteps(log, logFrom), expected);
        rateQuestions += asked ? 1 : 0;
        EXPECT_EQ(p.IsRated(), watch.rated || asked);
        EXPECT_EQ(std::count(answered.begin(), answered.end(), "RateUs.NoButton"), rateQuestions);
        snapshot();
    };

    // 20 rounds; each a minute of game at most, plus the screens between them.
    for (int frame = 0; frame < 20 * 8000 && rounds < 20; ++frame) {
        host.Step(1);
        bot.Update();
    }
    ASSERT_EQ(rounds, 20);
    EXPECT_GT(granted, 0) << "some continue was taken";
    EXPECT_GT(refused, 0) << "some continue was refused";
    EXPECT_EQ(bot.MissedPresses(), 0);
    EXPECT_GT(collected, 0);

    // Back in the lobby after the last result, and the saved profile says the same.
    for (int frame = 0; frame < 600 && Orvix::SubsceneManager::Instance()->Current() != scene->lobby; ++frame) {
        host.Step(1);
        bot.Update();
    }
    EXPECT_EQ(Orvix::SubsceneManager::Instance()->Current(), scene->lobby);
    const int points = Player::Instance()->GamePoints();
    Player::ResetInstance();
    Player* saved = Player::Load(data.File("player.dat"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GamePoints(), points);
    EXPECT_EQ(saved->HighestScore(), best);
    EXPECT_EQ(saved->CumulativeScore(), total);
    EXPECT_EQ(saved->Pet(), firstPet) << "the guide's pet is kept";
    EXPECT_TRUE(saved->HasPet(firstPet));
    EXPECT_EQ(saved->IsRated(), rateQuestions > 0);
    EXPECT_EQ(rateQuestions, 1) << "asked once in 20 rounds";

    // A good session logs no error and no duplicated singleton: either would hide a real one.
    for (const TestSupport::LoggedLine& line : log.Lines()) {
        EXPECT_NE(line.severity, Platform::Debug::Severity::Error) << line.text;
        EXPECT_EQ(line.text.find("Already allocated instance"), std::string::npos) << line.text;
    }
}

}  // namespace
