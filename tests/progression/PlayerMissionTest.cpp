/*
 * Checks the rules of the two mission tracks on a player profile: points towards a goal, claiming
 * a reward, and the wait before the next mission opens. The tests drive the clock through m_now
 * and read the wait back from the start text that a claim stores, so a wait is worked out at each
 * query rather than counted down. Mission tables and reward amounts are set up apart from the
 * player, and several tests leave a table out to see what a claim does without it. Where saving
 * matters, the instance is reset and loaded again.
 */
#include <filesystem>
#include <map>
#include <optional>

#include "game/progression/DateTimeText.h"
#include "game/progression/MissionManager.h"
#include "game/progression/PlayerSerializer.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "tests/progression/ProfileFixture.h"

using Tavrin::Mission;
using Tavrin::MissionType;
using Tavrin::Player;

namespace {

class PlayerMissions : public ProfileTest::Fixture {
protected:
    // A fresh profile whose track start text is `text` (none for a null text), made current.
    Player* WithStart(MissionType type, std::optional<std::string> text) {
        // The text is put in through the graph because a claim only writes the current time in its
        // own form, while the tests also need missing, empty, foreign and unreadable texts.
        Player* fresh = Player::Create(Path());
        Platform::Nrbf::Graph graph;
        Tavrin::PlayerSerializer::ToGraph(*fresh, graph);
        Platform::Nrbf::Object& root = graph.objects[graph.root];
        const int member = graph.LayoutOf(root).Find(type == MissionType::Normal ? "m_normalMissionStart" : "m_cumulativeMissionStart");
        // No text and an empty text are stored differently, as a null and as a string of length 0,
        // and both must mean that there is no wait.
        root.values[member] = text ? Platform::Nrbf::Value::Ref(graph.AddString(*text)) : Platform::Nrbf::Value::Null();
        std::string error;
        // The fixture owns the edited profile, so a second call destroys the one returned before.
        m_edited = Tavrin::PlayerSerializer::FromGraph(graph, error);
        EXPECT_TRUE(m_edited) << error;
        return m_edited.get();
    }

    // A mission manager holding a table of those ids (goal 10 x id) for that track.
    void UseTable(MissionType type, std::initializer_list<int32_t> ids) {
        // Host and manager are made once, on the first call, so a further call adds a table to the
        // same manager. A test that never calls this has no tables at all.
        if (!m_host) {
            m_host = std::make_unique<Platform::HeadlessHost>();
            m_missions = Platform::Object::Create("Missions")->AddComponent<Tavrin::MissionManager>();
        }
        std::string text = R"({"m_missions":[)";
        for (int32_t id : ids) {
            // The text ends in } once an entry has been added and in [ before that, so the comma
            // goes between entries only.
            if (text.back() == '}') text += ',';
            text += "{\"m_id\":" + std::to_string(id) + ",\"m_condition\":0,\"m_goalPoints\":" + std::to_string(10 * id) + "}";
        }
        text += "]}";
        ASSERT_TRUE(m_missions->LoadTableText(type, text, "test table"));
    }
    // The amounts are set through a static call and not on the player. A claim pays the one that
    // belongs to its own track.
    void UseRewards(int32_t normal, int32_t cumulative) {
        Tavrin::EconomySettings economy;
        economy.m_normalMissionReward = normal;
        economy.m_cumulativeMissionReward = cumulative;
        Tavrin::EconomySettings::SetCurrent(economy);
    }

    std::unique_ptr<Platform::HeadlessHost> m_host;
    Tavrin::MissionManager* m_missions = nullptr;
    std::unique_ptr<Player> m_edited;
};

// secondsSinceStart is where the clock stands relative to the claim, negative when it is behind
// it, and waiting is the number of seconds that must be left.
struct WaitCase {
    const char* name;
    std::optional<std::string> start;
    int32_t missionId;
    int64_t secondsSinceStart;
    int32_t waiting;
};

class WaitingSeconds : public PlayerMissions, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitingSeconds, GrowOneMinutePerMissionIdFromTheClaim) {
    const WaitCase& c = GetParam();
    // The fixture's starting time is the moment that the start texts in the table spell out, so
    // the offsets below are measured from the claim.
    const int64_t claim = m_now;
    Player* p = WithStart(MissionType::Cumulative, c.start);
    m_now = claim + c.secondsSinceStart;
    const Mission mission{c.missionId};
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Cumulative, mission), c.waiting);
    // Asked after the wait and at the same clock time, so both answers must agree: unlocked
    // exactly when nothing is left.
    EXPECT_EQ(p->IsUnlockedMission(MissionType::Cumulative, mission), c.waiting == 0);
    // The other track has no start text and never waits.
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, mission), 0);
}

// The expected wait is 60 x (id + 1) seconds less the time passed, and not below 0. Mission 2
// after 59 s gives 180 - 59 = 121, and mission 5 starts at 360. With the clock 5000 s behind the
// claim the plain formula would give 5180, but the wait is held to one whole wait, 180.
INSTANTIATE_TEST_SUITE_P(
    Table, WaitingSeconds,
    ::testing::Values(WaitCase{"none", std::nullopt, 2, 0, 0}, WaitCase{"empty", std::string(), 2, 0, 0},
                      WaitCase{"mission_2_after_59_s", std::string("2009-06-15 13:45:30"), 2, 59, 121},
                      WaitCase{"mission_2_at_once", std::string("2009-06-15 13:45:30"), 2, 0, 180},
                      WaitCase{"mission_5_at_once", std::string("2009-06-15 13:45:30"), 5, 0, 360},
                      WaitCase{"mission_5_over", std::string("2009-06-15 13:45:30"), 5, 360, 0},
                      WaitCase{"mission_5_long_over", std::string("2009-06-15 13:45:30"), 5, 86400 * 40, 0},
                      WaitCase{"us_form", std::string("6/15/2009 1:45:30 PM"), 2, 59, 121},
                      WaitCase{"korean_form", std::string("2009-06-15 \xec\x98\xa4\xed\x9b\x84 1:45:30"), 2, 100, 80},
                      WaitCase{"claim_in_the_future_waits_one_whole_wait", std::string("2009-06-15 13:45:30"), 2, -5000, 180}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerMissions, UnreadableStartTextMeansNoWaitAndOneWarning) {
    Player* p = WithStart(MissionType::Normal, std::string("le quinze juin"));
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, Mission{2}), 0);
    EXPECT_TRUE(p->IsUnlockedMission(MissionType::Normal, Mission{2}));
    // Both queries above have to deal with the same bad text, yet the warning may appear only
    // once.
    EXPECT_EQ(CountLogged("le quinze juin"), 1);
    EXPECT_TRUE(Logged(Platform::Debug::Severity::Warning, "cannot be read"));
}

TEST_F(PlayerMissions, CompletedMeansExactlyTheGoal) {
    Player* p = Player::Create(Path());
    const Mission mission{1, Tavrin::Condition::Score, 10};
    p->UpdateMissionPoint(MissionType::Normal, 9);
    EXPECT_FALSE(p->IsCompletedMission(MissionType::Normal, mission));
    EXPECT_TRUE(p->IsAvailableMission(MissionType::Normal, mission));
    p->IncMissionPoint(MissionType::Normal, 1);
    EXPECT_TRUE(p->IsCompletedMission(MissionType::Normal, mission));
    EXPECT_FALSE(p->IsAvailableMission(MissionType::Normal, mission));
    // Completion is an equality test, so going from 10 to 11 points undoes it. Code that adds
    // points has to stop at the goal or set it with MissionCompleted.
    p->IncMissionPoint(MissionType::Normal, 1);
    EXPECT_FALSE(p->IsCompletedMission(MissionType::Normal, mission));
    EXPECT_EQ(p->NormalMissionPoint(), 11);
    EXPECT_EQ(p->CumulativeMissionPoint(), 0);
}

TEST_F(PlayerMissions, MissionCompletedSetsTheGoalAndSaves) {
    Player* p = Player::Create(Path());
    p->MissionCompleted(MissionType::Cumulative, Mission{1, Tavrin::Condition::CumulativeScore, 500});
    EXPECT_EQ(p->CumulativeMissionPoint(), 500);
    // No Save is called here, so the 500 points can only come back if MissionCompleted wrote the
    // file.
    Player::ResetInstance();
    ASSERT_NE(Player::Load(Path()), nullptr);
    EXPECT_EQ(Player::Instance()->CumulativeMissionPoint(), 500);
}

TEST_F(PlayerMissions, ClaimAdvancesPaysStartsTheWaitAndSaves) {
    UseTable(MissionType::Normal, {1, 2, 3});
    UseRewards(20, 35);
    Player* p = Player::Create(Path());
    p->UpdateMissionPoint(MissionType::Normal, 10);
    p->ClaimMissionReward(MissionType::Normal, Mission{1, Tavrin::Condition::Score, 10});
    EXPECT_EQ(p->NormalMission(), 2);
    EXPECT_EQ(p->NormalMissionPoint(), 0);
    EXPECT_EQ(p->GamePoints(), 20);
    ASSERT_TRUE(p->MissionStart(MissionType::Normal).has_value());
    // The start is kept as text, so it is compared with what DateTimeText writes for the same
    // clock time.
    EXPECT_EQ(*p->MissionStart(MissionType::Normal), Tavrin::DateTimeText::Write(m_now));
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, Mission{2}), 180);
    m_now += 59;
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, Mission{2}), 121);

    // What was saved reads back with the same wait.
    Player::ResetInstance();
    // The file holds the start text and not the seconds left. The clock has not moved since the
    // last query, so the same 121 must come out.
    Player* loaded = Player::Load(Path());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->NormalMission(), 2);
    EXPECT_EQ(loaded->GamePoints(), 20);
    EXPECT_EQ(loaded->GetWaitingSecondsToUnlock(MissionType::Normal, Mission{2}), 121);
}

TEST_F(PlayerMissions, ClaimOfTheLastMissionEndsTheTrack) {
    // The gap is deliberate: after a claim the next id is the claimed one plus one, and the table
    // only decides whether that id exists.
    UseTable(MissionType::Cumulative, {1, 2, 4});
    UseRewards(20, 35);
    Player* p = Player::Create(Path());
    p->ClaimMissionReward(MissionType::Cumulative, Mission{1});
    EXPECT_EQ(p->CumulativeMission(), 2);
    p->ClaimMissionReward(MissionType::Cumulative, Mission{2});
    EXPECT_EQ(p->CumulativeMission(), -1);  // there is no mission 3; mission 4 is never reached
    // The claim that ends the track is paid as well: 2 x 35.
    EXPECT_EQ(p->GamePoints(), 70);
    EXPECT_EQ(p->NormalMission(), 1);
}

// The tables may not be read yet (or one could not be): a claim then moves to the next id and
// the tables decide once they are there, instead of ending the track for good.
TEST_F(PlayerMissions, AClaimBeforeTheTablesAreReadMovesToTheNextIdAndTheTablesDecideAfter) {
    // UseTable is not called yet, so no mission manager exists when the first claim is made.
    UseRewards(20, 35);
    Player* p = Player::Create(Path());
    p->ClaimMissionReward(MissionType::Normal, Mission{1});
    EXPECT_EQ(p->NormalMission(), 2);
    EXPECT_EQ(p->GamePoints(), 20);

    UseTable(MissionType::Normal, {1, 2, 3});
    // The player was already moved to mission 2, so the table read afterwards must give that
    // entry, with the goal 10 x 2.
    EXPECT_EQ(Tavrin::MissionManager::CurrentMission(MissionType::Normal)->m_goalPoints, 20);
    p->ClaimMissionReward(MissionType::Normal, Mission{2});
    EXPECT_EQ(p->NormalMission(), 3);
    p->ClaimMissionReward(MissionType::Normal, Mission{3});
    EXPECT_EQ(p->NormalMission(), -1);
    // The cumulative table is still unread, so that track goes on counting ids.
    p->ClaimMissionReward(MissionType::Cumulative, Mission{1});
    EXPECT_EQ(p->CumulativeMission(), 2);
    EXPECT_EQ(p->GamePoints(), 20 * 3 + 35);
}

TEST_F(PlayerMissions, ARefusedTableLeavesTheTrackWithoutAMissionButAClaimStillMovesOn) {
    UseTable(MissionType::Normal, {1, 2});
    // A good table was loaded first. The refused one must not leave it in use, which is why there
    // is no current mission below although both texts have an id 1.
    EXPECT_FALSE(m_missions->LoadTableText(MissionType::Normal, "{\"m_missions\":[{\"m_id\":1,\"m_goalPoints\":-3}]}", "bad"));
    Player* p = Player::Create(Path());
    EXPECT_EQ(Tavrin::MissionManager::CurrentMission(MissionType::Normal), nullptr);
    // A refused table counts like an unread one: the claim moves from 1 to 2 instead of ending the
    // track with -1.
    p->ClaimMissionReward(MissionType::Normal, Mission{1});
    EXPECT_EQ(p->NormalMission(), 2);
}

// After the clock is set back past the claim the wait is one whole wait from then on, and it
// counts down; setting the clock forward again shortens it as the formula says.
TEST_F(PlayerMissions, AWaitAfterTheClockIsSetBackCountsDown) {
    Player* p = Player::Create(Path());
    const int64_t claim = m_now;
    p->ClaimMissionReward(MissionType::Normal, Mission{1});
    const Mission second{2};
    m_now = claim + 30;
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, second), 150);
    m_now = claim + 10;  // set back a little: still the formula
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, second), 170);

    // From here the clock is before the stored start, which the plain formula would turn into a
    // wait of more than a day.
    const int64_t setBack = claim - 86400;  // a day behind the claim
    m_now = setBack;
    // This query matters for the ones after it: it moves the stored start back to the present
    // clock time, and the countdown below runs from there.
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, second), 180);
    // Counts down to 179, 120 and 1 seconds. If the start were not moved, each query would give a
    // whole 180 again.
    for (int64_t later : {1, 60, 179}) {
        m_now = setBack + later;
        EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, second), 180 - later) << later;
    }
    m_now = setBack + 180;
    EXPECT_TRUE(p->IsUnlockedMission(MissionType::Normal, second));

    // Saved and read back, the moved claim time holds: no fresh whole wait after a restart.
    m_now = setBack + 100;
    ASSERT_TRUE(p->Save());
    Player::ResetInstance();
    Player* loaded = Player::Load(Path());
    ASSERT_NE(loaded, nullptr);
    // 100 seconds after the moved start leave 180 - 100 = 80. With the first claim time still in
    // the file, the answer would be 180.
    EXPECT_EQ(loaded->GetWaitingSecondsToUnlock(MissionType::Normal, second), 80);
    // Measured from the moved start this is 86900 seconds, and from the real claim 500, so the
    // wait is over either way.
    m_now = claim + 500;  // the clock put right again
    EXPECT_EQ(loaded->GetWaitingSecondsToUnlock(MissionType::Normal, second), 0);
}

TEST_F(PlayerMissions, UnlockClearsTheWaitAndSaves) {
    Player* p = Player::Create(Path());
    p->ClaimMissionReward(MissionType::Normal, Mission{1});
    // Makes sure that a wait is really running, since otherwise the zero after the unlock would
    // prove nothing.
    ASSERT_GT(p->GetWaitingSecondsToUnlock(MissionType::Normal, Mission{2}), 0);
    p->UnlockMission(MissionType::Normal, Mission{2});
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, Mission{2}), 0);
    Player::ResetInstance();
    ASSERT_NE(Player::Load(Path()), nullptr);
    // Unlocking removes the start text altogether, and the reload shows that UnlockMission saved
    // this by itself.
    EXPECT_FALSE(Player::Instance()->MissionStart(MissionType::Normal).has_value());
}

}  // namespace
