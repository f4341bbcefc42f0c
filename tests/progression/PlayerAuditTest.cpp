#include <climits>
#include <filesystem>
#include <functional>
#include <vector>

#include "game/progression/PlayerSerializer.h"
#include "game/progression/MissionManager.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "tests/progression/ProfileFixture.h"

using Tavrin::Mission;
using Tavrin::MissionType;
using Tavrin::Player;

namespace {

class PlayerAudit : public ProfileTest::Fixture {
protected:
    // A fresh profile whose 32-bit member `member` holds `value`, as a file could carry it.
    Player* WithInt(const char* member, int32_t value) {
        Player* fresh = Player::Create(Path());
        Platform::Nrbf::Graph graph;
        Tavrin::PlayerSerializer::ToGraph(*fresh, graph);
        Platform::Nrbf::Object& root = graph.objects[graph.root];
        root.values[graph.LayoutOf(root).Find(member)] = Platform::Nrbf::Value::Int32(value);
        std::string error;
        m_edited = Tavrin::PlayerSerializer::FromGraph(graph, error);
        EXPECT_TRUE(m_edited) << error;
        if (m_edited) m_edited->VerifyData();
        return m_edited.get();
    }

    std::unique_ptr<Player> m_edited;
};

// Counters that only grow must not wrap round to a negative total (or, in C++, overflow at
// all) when they reach the 32-bit limit: a long-lived or edited profile would lose its points.
struct LimitCase {
    const char* name;
    const char* member;  // set to `start` before the step
    int32_t start;
    std::function<void(Player&)> step;
    std::function<int32_t(const Player&)> read;
    int32_t expected;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class CounterLimits : public PlayerAudit, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(CounterLimits, StopAtTheLimitInsteadOfWrapping) {
    const LimitCase& c = GetParam();
    Player* p = WithInt(c.member, c.start);
    ASSERT_NE(p, nullptr);
    c.step(*p);
    EXPECT_EQ(c.read(*p), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CounterLimits,
    ::testing::Values(
        LimitCase{"GamePointsAdded", "m_gamePoints", INT_MAX - 5, [](Player& p) { EXPECT_EQ(p.AddGamePoints(10), INT_MAX); },
                  [](const Player& p) { return p.GamePoints(); }, INT_MAX},
        LimitCase{"GamePointsTakenAway", "m_gamePoints", INT_MIN + 5, [](Player& p) { p.AddGamePoints(-10); },
                  [](const Player& p) { return p.GamePoints(); }, INT_MIN},
        LimitCase{"NegativeCostConsumed", "m_gamePoints", INT_MAX - 1, [](Player& p) { EXPECT_TRUE(p.ConsumeGamePoints(-10)); },
                  [](const Player& p) { return p.GamePoints(); }, INT_MAX},
        LimitCase{"CumulativeScore", "m_cumulativeScore", INT_MAX - 3, [](Player& p) { p.UpdateScore(50); },
                  [](const Player& p) { return p.CumulativeScore(); }, INT_MAX},
        LimitCase{"CumulativePerfect", "m_cumulativePerfect", INT_MAX - 3, [](Player& p) { p.IncPerfect(50); },
                  [](const Player& p) { return p.CumulativePerfect(); }, INT_MAX},
        LimitCase{"FeverGaugeStillClamps", "m_feverValue", 99, [](Player& p) { EXPECT_TRUE(p.IncFeverValue(INT_MAX)); },
                  [](const Player& p) { return p.FeverValue(); }, 100},
        LimitCase{"MissionPoint", "m_cumulativeMissionPoint", INT_MAX - 3,
                  [](Player& p) { p.IncMissionPoint(MissionType::Cumulative, 50); },
                  [](const Player& p) { return p.CumulativeMissionPoint(); }, INT_MAX},
        LimitCase{"MissionRewardPaid", "m_gamePoints", INT_MAX - 3,
                  [](Player& p) { p.ClaimMissionReward(MissionType::Normal, Mission{1}); },
                  [](const Player& p) { return p.GamePoints(); }, INT_MAX}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The id after the largest one is no mission, with or without the tables; it must not wrap
// round to a negative id.
TEST_F(PlayerAudit, ClaimOnTheLargestIdEndsTheTrackWithoutAWrappedId) {
    Player* p = WithInt("m_normalMission", INT_MAX);
    ASSERT_NE(p, nullptr);
    p->ClaimMissionReward(MissionType::Normal, Mission{INT_MAX});
    EXPECT_EQ(p->NormalMission(), -1);

    Platform::HeadlessHost host;
    auto* missions = Platform::Object::Create("Missions")->AddComponent<Tavrin::MissionManager>();
    ASSERT_TRUE(missions->LoadTableText(MissionType::Normal, R"({"m_missions":[{"m_id":2147483647,"m_goalPoints":1}]})", "t"));
    EXPECT_EQ(missions->GetNextMissionId(MissionType::Normal, INT_MAX), -1);
    Player* again = WithInt("m_normalMission", INT_MAX);
    again->ClaimMissionReward(MissionType::Normal, Mission{INT_MAX});
    EXPECT_EQ(again->NormalMission(), -1);
}

// A wait longer than the 32-bit seconds can hold is the longest wait, not a wrapped one that
// reads as unlocked.
TEST_F(PlayerAudit, AWaitBeyondTheSecondsLimitStaysLocked) {
    Player* p = Player::Create(Path());
    p->ClaimMissionReward(MissionType::Normal, Mission{1});
    for (const int32_t id : {40000000, INT_MAX}) {
        const Mission mission{id};
        EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, mission), INT_MAX) << id;
        EXPECT_FALSE(p->IsUnlockedMission(MissionType::Normal, mission)) << id;
    }
}

// A Linux file name may hold bytes that are not UTF-8; the file's texts are UTF-8, and a text
// that is not is refused on reading, so a profile saved under such a path must still load
// rather than be replaced by a fresh one at every start.
TEST_F(PlayerAudit, AProfileUnderANonUtf8PathLoadsBack) {
    const std::string dir = m_dir + "/caf\xe9";
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    const std::string path = dir + "/player.dat";
    Player* p = Player::Create(path);
    p->AddGamePoints(321);
    ASSERT_TRUE(p->Save());
    std::string error;
    Player* back = Player::Load(path, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->GamePoints(), 321);
    EXPECT_EQ(back->FilePathName(), path);
}

}  // namespace
