#include <filesystem>
#include <map>
#include <optional>

#include "game/progression/DateTimeText.h"
#include "game/progression/PlayerSerializer.h"
#include "tests/progression/ProfileFixture.h"

using Tavrin::Mission;
using Tavrin::MissionType;
using Tavrin::Player;

namespace {

class PlayerMissions : public ProfileTest::Fixture {
protected:
    // A fresh profile whose track start text is `text` (none for a null text), made current.
    Player* WithStart(MissionType type, std::optional<std::string> text) {
        Player* fresh = Player::Create(Path());
        Platform::Nrbf::Graph graph;
        Tavrin::PlayerSerializer::ToGraph(*fresh, graph);
        Platform::Nrbf::Object& root = graph.objects[graph.root];
        const int member = graph.LayoutOf(root).Find(type == MissionType::Normal ? "m_normalMissionStart" : "m_cumulativeMissionStart");
        root.values[member] = text ? Platform::Nrbf::Value::Ref(graph.AddString(*text)) : Platform::Nrbf::Value::Null();
        std::string error;
        m_edited = Tavrin::PlayerSerializer::FromGraph(graph, error);
        EXPECT_TRUE(m_edited) << error;
        return m_edited.get();
    }

    // Mission tables for ClaimMissionReward, as the mission manager would answer.
    void UseTable(MissionType type, std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) m_tables[type][id] = Mission{id, Tavrin::Condition::Score, 10 * id};
        Player::GameLinks().getMission = [this](MissionType t, int32_t id) -> const Mission* {
            auto& table = m_tables[t];
            auto it = table.find(id);
            return it == table.end() ? nullptr : &it->second;
        };
    }

    std::unique_ptr<Player> m_edited;
    std::map<MissionType, std::map<int32_t, Mission>> m_tables;
};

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
    const int64_t claim = m_now;
    Player* p = WithStart(MissionType::Cumulative, c.start);
    m_now = claim + c.secondsSinceStart;
    const Mission mission{c.missionId};
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Cumulative, mission), c.waiting);
    EXPECT_EQ(p->IsUnlockedMission(MissionType::Cumulative, mission), c.waiting == 0);
    // The other track has no start text and never waits.
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, mission), 0);
}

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
    p->IncMissionPoint(MissionType::Normal, 1);
    EXPECT_FALSE(p->IsCompletedMission(MissionType::Normal, mission));
    EXPECT_EQ(p->NormalMissionPoint(), 11);
    EXPECT_EQ(p->CumulativeMissionPoint(), 0);
}

TEST_F(PlayerMissions, MissionCompletedSetsTheGoalAndSaves) {
    Player* p = Player::Create(Path());
    p->MissionCompleted(MissionType::Cumulative, Mission{1, Tavrin::Condition::CumulativeScore, 500});
    EXPECT_EQ(p->CumulativeMissionPoint(), 500);
    Player::ResetInstance();
    ASSERT_NE(Player::Load(Path()), nullptr);
    EXPECT_EQ(Player::Instance()->CumulativeMissionPoint(), 500);
}

TEST_F(PlayerMissions, ClaimAdvancesPaysStartsTheWaitAndSaves) {
    UseTable(MissionType::Normal, {1, 2, 3});
    Player::GameLinks().normalMissionReward = 20;
    Player* p = Player::Create(Path());
    p->UpdateMissionPoint(MissionType::Normal, 10);
    p->ClaimMissionReward(MissionType::Normal, Mission{1, Tavrin::Condition::Score, 10});
    EXPECT_EQ(p->NormalMission(), 2);
    EXPECT_EQ(p->NormalMissionPoint(), 0);
    EXPECT_EQ(p->GamePoints(), 20);
    ASSERT_TRUE(p->MissionStart(MissionType::Normal).has_value());
    EXPECT_EQ(*p->MissionStart(MissionType::Normal), Tavrin::DateTimeText::Write(m_now));
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, Mission{2}), 180);
    m_now += 59;
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, Mission{2}), 121);

    // What was saved reads back with the same wait.
    Player::ResetInstance();
    Player* loaded = Player::Load(Path());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->NormalMission(), 2);
    EXPECT_EQ(loaded->GamePoints(), 20);
    EXPECT_EQ(loaded->GetWaitingSecondsToUnlock(MissionType::Normal, Mission{2}), 121);
}

TEST_F(PlayerMissions, ClaimOfTheLastMissionEndsTheTrack) {
    UseTable(MissionType::Cumulative, {1, 2, 4});
    Player::GameLinks().cumulativeMissionReward = 35;
    Player* p = Player::Create(Path());
    p->ClaimMissionReward(MissionType::Cumulative, Mission{1});
    EXPECT_EQ(p->CumulativeMission(), 2);
    p->ClaimMissionReward(MissionType::Cumulative, Mission{2});
    EXPECT_EQ(p->CumulativeMission(), -1);  // there is no mission 3; mission 4 is never reached
    EXPECT_EQ(p->GamePoints(), 70);
    EXPECT_EQ(p->NormalMission(), 1);
}

TEST_F(PlayerMissions, WithoutMissionTablesAClaimEndsTheTrack) {
    Player* p = Player::Create(Path());
    p->ClaimMissionReward(MissionType::Normal, Mission{1});
    EXPECT_EQ(p->NormalMission(), -1);
    EXPECT_EQ(p->GamePoints(), 20);
}

TEST_F(PlayerMissions, UnlockClearsTheWaitAndSaves) {
    Player* p = Player::Create(Path());
    p->ClaimMissionReward(MissionType::Normal, Mission{1});
    ASSERT_GT(p->GetWaitingSecondsToUnlock(MissionType::Normal, Mission{2}), 0);
    p->UnlockMission(MissionType::Normal, Mission{2});
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, Mission{2}), 0);
    Player::ResetInstance();
    ASSERT_NE(Player::Load(Path()), nullptr);
    EXPECT_FALSE(Player::Instance()->MissionStart(MissionType::Normal).has_value());
}

}  // namespace
