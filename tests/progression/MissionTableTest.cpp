// Mission tables: what a table must hold to be used, what the manager does with one it refuses,
// the texts of each condition, and the unlock by a rewarded video.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "framework/core/Scene.h"
#include "framework/services/ADManager.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionTable.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "tests/progression/ProfileFixture.h"

using Tavrin::Condition;
using Tavrin::Mission;
using Tavrin::MissionManager;
using Tavrin::MissionTable;
using Tavrin::MissionType;
using Tavrin::Player;
using Severity = Platform::Debug::Severity;

namespace {

// One table text to be refused; the name becomes the test's name and so must be unique.
struct BadTable {
    const char* name;
    std::string text;
    const char* reason;  // part of the logged line
};

// Two levels give "[[]]". Each level costs two characters, so a table can be made deep while
// staying small, or simply too big.
std::string Nesting(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

class RefusedTable : public ProfileTest::Fixture, public ::testing::WithParamInterface<BadTable> {};

TEST_P(RefusedTable, LeavesTheTrackWithNoMissionAndSaysWhy) {
    const BadTable& c = GetParam();
    Platform::HeadlessHost host;
    auto* missions = Platform::Object::Create("Missions")->AddComponent<MissionManager>();
    // A good table first, so a refusal is seen to clear it rather than keep the old missions.
    ASSERT_TRUE(missions->LoadTableText(MissionType::Normal, R"({"m_missions":[{"m_id":1,"m_goalPoints":5}]})", "good"));
    // Shows that the first table really took effect; without this, the null checked after the
    // refusal would prove nothing.
    ASSERT_NE(missions->GetNormalMission(1), nullptr);

    EXPECT_FALSE(missions->LoadTableText(MissionType::Normal, c.text, "normal.json"));
    EXPECT_EQ(missions->GetNormalMission(1), nullptr);
    EXPECT_EQ(missions->Table(MissionType::Normal).Count(), 0u);
    // A refused table has no missions and is also not loaded, unlike a valid table with an empty
    // list, which counts as loaded.
    EXPECT_FALSE(missions->Table(MissionType::Normal).IsLoaded());
    // Exactly one such line is expected, so a refusal may not be reported twice.
    EXPECT_EQ(CountLogged("The normal mission table normal.json is not used"), 1);
    EXPECT_TRUE(Logged(Severity::Error, c.reason)) << m_log.back().second;
    EXPECT_TRUE(Logged(Severity::Error, "the normal track has no missions"));
}

// A valid mission. Cases put it beside a broken one to show that a single bad entry refuses the
// whole table, the good mission included.
const std::string ONE = R"({"m_id":1,"m_condition":0,"m_goalPoints":10})";

// Messages number missions from 1 by their place in the list, not by id. An absent goal reads as 0
// and is refused like any goal below 1. 4294967296 is 2 to the power 32 and would become 0 if cut
// to 32 bits. The 5000 levels take only 10,000 characters, so they pass the size limit and meet
// the depth check; 5 << 20 levels make 10,485,760 characters and are stopped by size.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedTable,
    ::testing::Values(
        BadTable{"empty_text", "", "not valid JSON"},
        BadTable{"cut_short", R"({"m_missions":[{"m_id":1,"m_goalPoints":10})", "not valid JSON"},
        BadTable{"bare_array", "[" + ONE + "]", "the top level is array, not an object"},
        BadTable{"no_missions_member", R"({"missions":[]})", "no \"m_missions\" member"},
        BadTable{"missions_not_an_array", R"({"m_missions":{"m_id":1}})", "\"m_missions\" is not an array"},
        BadTable{"mission_not_an_object", R"({"m_missions":[)" + ONE + R"(,7]})", "mission 2 is number, not an object"},
        BadTable{"id_missing", R"({"m_missions":[{"m_condition":0,"m_goalPoints":10}]})", "mission 1 has no m_id"},
        BadTable{"id_as_text", R"({"m_missions":[{"m_id":"1","m_goalPoints":10}]})", "m_id = \"1\", which is not a whole number"},
        BadTable{"goal_as_fraction", R"({"m_missions":[{"m_id":1,"m_goalPoints":2.5}]})", "m_goalPoints = 2.5"},
        BadTable{"goal_beyond_32_bits", R"({"m_missions":[{"m_id":1,"m_goalPoints":4294967296}]})", "m_goalPoints = 4294967296"},
        BadTable{"rewards_as_bool", R"({"m_missions":[{"m_id":1,"m_goalPoints":3,"m_rewards":true}]})", "m_rewards = true"},
        BadTable{"condition_null", R"({"m_missions":[{"m_id":1,"m_condition":null,"m_goalPoints":3}]})", "m_condition = null"},
        BadTable{"duplicate_id", R"({"m_missions":[)" + ONE + "," + ONE + "]}", "m_id 1 is given twice (missions 1 and 2)"},
        BadTable{"id_zero", R"({"m_missions":[{"m_id":0,"m_goalPoints":3}]})", "m_id 0; ids start at 1"},
        BadTable{"negative_goal", R"({"m_missions":[)" + ONE + R"(,{"m_id":2,"m_goalPoints":-5}]})", "m_goalPoints -5; a goal is at least 1"},
        BadTable{"goal_absent", R"({"m_missions":[{"m_id":1,"m_condition":1}]})", "m_goalPoints 0"},
        BadTable{"unknown_condition", R"({"m_missions":[{"m_id":1,"m_condition":6,"m_goalPoints":3}]})", "unknown m_condition 6"},
        BadTable{"deep_nesting", R"({"m_missions":[)" + ONE + R"(],"extra":)" + Nesting(5000) + "}", "deeper than 16 levels"},
        BadTable{"ten_megabytes_of_nesting", Nesting(5 << 20), "more than the 1048576 a table may have"}),
    [](const ::testing::TestParamInfo<BadTable>& info) { return std::string(info.param.name); });

TEST(MissionTableRead, AbsentMembersReadAsZeroAndOthersAreIgnoredInAnyOrderAndSpacing) {
    MissionTable table;
    std::string error;
    ASSERT_TRUE(table.Parse(R"(
        { "comment": "two missions",
          "m_missions": [
            { "m_goalPoints": 3e1, "m_id": 2, "m_condition": 2, "note": [1, {"x": 2}] },
            { "m_id": 1, "m_goalPoints": 12, "m_waitingTime": 30, "m_rewards": 50 }
          ] })",
                            error))
        << error;
    ASSERT_EQ(table.Count(), 2u);
    const Mission* first = table.Find(1);
    ASSERT_NE(first, nullptr);
    // The condition is absent from this mission, and the zero it reads as is Condition::Score.
    EXPECT_EQ(first->m_condition, Condition::Score);
    EXPECT_EQ(first->m_goalPoints, 12);
    EXPECT_EQ(first->m_waitingTime, 30);
    EXPECT_EQ(first->m_rewards, 50);
    const Mission* second = table.Find(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_condition, Condition::Combo);
    // Written as 3e1 in the text: a number with an exponent is accepted as long as its value is
    // whole.
    EXPECT_EQ(second->m_goalPoints, 30);
    EXPECT_EQ(second->m_waitingTime, 0);
    // Mission 2 is listed before mission 1, so reachability depends on the ids and not on their
    // order in the file.
    EXPECT_TRUE(table.UnreachableIds().empty());
}

// An empty list is valid, which callers can tell from a refused table by IsLoaded, since Count is
// 0 in both cases.
TEST(MissionTableRead, AnEmptyListIsATableWithNoMissions) {
    MissionTable table;
    std::string error;
    ASSERT_TRUE(table.Parse(R"({"m_missions":[]})", error)) << error;
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.Count(), 0u);
}

class Missions : public ProfileTest::Fixture {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the log and the test directory
        // are there for as long as the host and the manager are.
        ProfileTest::Fixture::SetUp();
        m_host = std::make_unique<Platform::HeadlessHost>();
        m_missions = Platform::Object::Create("Missions")->AddComponent<MissionManager>();
    }
    void TearDown() override {
        // The provider and the language override are static and outlive the fixture; left in
        // place, they would change how later tests behave.
        Tavrin::RewardedVideo::SetProvider(nullptr);
        m_host.reset();
        Orvix::Table::TextTable::SetLanguageOverride("");
        ProfileTest::Fixture::TearDown();
    }
    std::unique_ptr<Platform::HeadlessHost> m_host;
    MissionManager* m_missions = nullptr;
};

TEST_F(Missions, AGapInTheIdsEndsTheTrackThere) {
    ASSERT_TRUE(m_missions->LoadTableText(
        MissionType::Normal, R"({"m_missions":[{"m_id":1,"m_goalPoints":1},{"m_id":2,"m_goalPoints":2},{"m_id":4,"m_goalPoints":4}]})",
        "gap.json"));
    // A gap brings a warning and not a refusal: the table is used, but the track stops at mission
    // 2.
    EXPECT_TRUE(Logged(Severity::Warning, "missions 4 are never reached"));
    EXPECT_EQ(m_missions->GetNextMissionId(MissionType::Normal, 1), 2);
    // The next id is the current one plus 1 if the table has it; 3 is absent, so the answer is -1
    // even though 4 exists.
    EXPECT_EQ(m_missions->GetNextMissionId(MissionType::Normal, 2), -1);
    EXPECT_NE(m_missions->GetMission(MissionType::Normal, 4), nullptr);
    // Only the normal track was loaded, and asking the other one for a mission gives null.
    EXPECT_EQ(m_missions->GetMission(MissionType::Cumulative, 1), nullptr);

    Player* p = Player::Create(Path());
    p->ClaimMissionReward(MissionType::Normal, *m_missions->GetNormalMission(1));
    p->ClaimMissionReward(MissionType::Normal, *m_missions->GetNormalMission(2));
    // Claiming mission 1 moves the profile on to 2, and claiming 2 finds no 3, so the track ends
    // at -1 and there is no current mission any more.
    EXPECT_EQ(p->NormalMission(), -1);
    EXPECT_EQ(MissionManager::CurrentMission(MissionType::Normal), nullptr);
}

TEST_F(Missions, TheLastOfFiveHasNoNext) {
    std::string text = R"({"m_missions":[)";
    // The comma goes before each entry from the second on, because JSON allows none after the
    // last.
    for (int id = 1; id <= 5; ++id) text += (id > 1 ? "," : "") + std::string(R"({"m_id":)") + std::to_string(id) + R"(,"m_goalPoints":9})";
    ASSERT_TRUE(m_missions->LoadTableText(MissionType::Normal, text + "]}", "five"));
    EXPECT_EQ(m_missions->GetNextMissionId(MissionType::Normal, 4), 5);
    EXPECT_EQ(m_missions->GetNextMissionId(MissionType::Normal, 5), -1);
}

// The initialisation pass reads both files; one that is missing leaves only its own track
// empty.
TEST_F(Missions, AMissingFileEmptiesOnlyItsTrack) {
    WriteFile(R"({"m_missions":[{"m_id":1,"m_condition":3,"m_goalPoints":100}]})", "cumulative.json");
    // Both paths must be set before InitializeSingleton, which is when the manager reads its
    // files.
    m_missions->m_normal = Path("nowhere.json");
    m_missions->m_cumulative = Path("cumulative.json");
    Orvix::Scene::InitializeSingleton();
    EXPECT_TRUE(Logged(Severity::Error, "nowhere.json cannot be read; the normal track has no missions"));
    EXPECT_EQ(m_missions->GetNormalMission(1), nullptr);
    ASSERT_NE(m_missions->GetCumulativeMission(1), nullptr);
    EXPECT_EQ(m_missions->GetCumulativeMission(1)->m_goalPoints, 100);
}

TEST_F(Missions, TextsFollowTheCondition) {
    // The language is fixed before the texts are loaded, so the English wording below does not
    // depend on the machine's settings.
    Orvix::Table::TextTable::SetLanguageOverride("en");
    auto texts = Orvix::Table::TextTableFile::LoadAll();
    ASSERT_TRUE(texts);
    texts->Initialize();
    // Mission's first three members are id, condition and goal, in that order. The goal is printed
    // with a thousands separator, so 1200 appears as "1,200".
    EXPECT_EQ(MissionManager::GetMissionText(Mission{1, Condition::Score, 1200}), "Reach floor 1,200 in one round");
    EXPECT_EQ(MissionManager::GetMissionText(Mission{1, Condition::Perfect, 5}), "Drop 5 blocks perfectly in one round");
    EXPECT_EQ(MissionManager::GetMissionText(Mission{1, Condition::Combo, 8}), "Drop 8 blocks perfectly in a row");
    // The second argument is the progress so far, which this text shows next to the goal.
    EXPECT_EQ(MissionManager::GetMissionText(Mission{1, Condition::CumulativeScore, 500}, 120),
              "Stack 500 blocks in total (120 so far)");
    // These two conditions have no text of their own; callers get nullopt and must be ready for
    // it.
    EXPECT_EQ(MissionManager::GetMissionText(Mission{1, Condition::CumulativePerfect, 500}, 120), std::nullopt);
    EXPECT_EQ(MissionManager::GetMissionText(Mission{1, Condition::CumulativeCombo, 500}, 120), std::nullopt);
}

TEST_F(Missions, ARewardedVideoUnlocksTheWaitingMissionOnlyWhenWatched) {
    ASSERT_TRUE(m_missions->LoadTableText(
        MissionType::Normal, R"({"m_missions":[{"m_id":1,"m_goalPoints":1},{"m_id":2,"m_goalPoints":2}]})", "t"));
    Player* p = Player::Create(Path());
    // Mission 2 starts its wait only once the reward of mission 1 is claimed, so this step comes
    // before the wait is checked.
    p->ClaimMissionReward(MissionType::Normal, *m_missions->GetNormalMission(1));
    const Mission& second = *m_missions->GetNormalMission(2);
    ASSERT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, second), 180);

    std::vector<bool> results;
    // Keeps the answers in the order they arrive, so both their values and their number can be
    // checked at the end.
    auto record = [&results](bool unlocked) { results.push_back(unlocked); };
    // No advertising provider: nothing is shown and nothing is granted.
    MissionManager::UnlockWithRewardedVideo(MissionType::Normal, record);
    // A video closed early.
    Tavrin::RewardedVideo::SetProvider([](Tavrin::RewardedVideo::Done done) { done(false); });
    MissionManager::UnlockWithRewardedVideo(MissionType::Normal, record);
    // Neither the request without a provider nor the video closed early may shorten the wait.
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, second), 180);
    // Watched to the end, and reported twice by a careless provider.
    Tavrin::RewardedVideo::SetProvider([](Tavrin::RewardedVideo::Done done) {
        done(true);
        done(true);
    });
    MissionManager::UnlockWithRewardedVideo(MissionType::Normal, record);
    // Three requests give three answers: the provider's second done(true) must not reach the
    // callback, or a fourth entry would appear here.
    EXPECT_EQ(results, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(MissionType::Normal, second), 0);
    Player::ResetInstance();
    // The test never calls Save itself, so finding the mission unlocked after a reload shows that
    // the unlock wrote the profile to disk.
    ASSERT_NE(Player::Load(Path()), nullptr);
    EXPECT_TRUE(Player::Instance()->IsUnlockedMission(MissionType::Normal, second));
}

// Without a provider of its own the unlock goes through the advertising manager, whose answer
// comes on a later frame.
TEST_F(Missions, TheAdvertisingManagerShowsTheVideoWhenNothingStandsInForIt) {
    ASSERT_TRUE(m_missions->LoadTableText(
        MissionType::Cumulative, R"({"m_missions":[{"m_id":1,"m_condition":3,"m_goalPoints":5},{"m_id":2,"m_condition":3,"m_goalPoints":9}]})", "t"));
    Orvix::ADManager::SetSdkFactory(nullptr);
    // No RewardedVideo provider is set in this test, so the request has to reach this manager.
    Platform::Object::Create("Ads")->AddComponent<Orvix::ADManager>()->Initialize(true, nullptr);
    Player* p = Player::Create(Path());
    p->ClaimMissionReward(MissionType::Cumulative, *m_missions->GetCumulativeMission(1));
    const Mission& second = *m_missions->GetCumulativeMission(2);
    // Makes sure the mission is really locked, since otherwise the unlock checked at the end would
    // prove nothing.
    ASSERT_GT(p->GetWaitingSecondsToUnlock(MissionType::Cumulative, second), 0);
    int answers = 0;
    bool unlocked = false;
    // The callback runs on a later frame and writes to these locals by reference, so they must
    // outlive the loop that steps the host.
    MissionManager::UnlockWithRewardedVideo(MissionType::Cumulative, [&](bool u) {
        ++answers;
        unlocked = u;
    });
    // Stops at the first answer or after 120 frames, so an answer that never comes fails the check
    // below and does not hang the test.
    for (int frame = 0; frame < 120 && answers == 0; ++frame) m_host->Step(1);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(unlocked);
    EXPECT_TRUE(p->IsUnlockedMission(MissionType::Cumulative, second));
}

}  // namespace

namespace {

// The shipped tables: read without a complaint, ids without a gap, every kind of goal on the
// normal track, goals that only grow within a kind, and a text for every mission.
TEST_F(Missions, TheShippedTablesAreWholeAndGrowHarder) {
    // The manager's paths are left as they are here, so this pass reads the tables it uses by
    // default.
    Orvix::Scene::InitializeSingleton();
    // The log is searched line by line so that a failure prints the complaint itself.
    for (const auto& [severity, line] : m_log) EXPECT_NE(severity, Severity::Error) << line;
    EXPECT_FALSE(Logged(Severity::Warning, "never reached"));
    const MissionTable& normal = m_missions->Table(MissionType::Normal);
    const MissionTable& cumulative = m_missions->Table(MissionType::Cumulative);
    EXPECT_GE(normal.Count(), 40u);
    EXPECT_GE(cumulative.Count(), 25u);

    Orvix::Table::TextTable::SetLanguageOverride("en");
    auto texts = Orvix::Table::TextTableFile::LoadAll();
    ASSERT_TRUE(texts);
    texts->Initialize();
    std::map<Condition, int32_t> lastGoal;
    int32_t expectedId = 1;
    for (const auto& [id, mission] : normal.Missions()) {
        // The missions must come in the order 1, 2, 3 and so on; after a gap, the ids that follow
        // fail as well.
        EXPECT_EQ(id, expectedId++);
        EXPECT_TRUE(mission.m_condition == Condition::Score || mission.m_condition == Condition::Perfect ||
                    mission.m_condition == Condition::Combo)
            << id;
        // The map gives 0 for a condition not met before, so the first goal of each kind only has
        // to be above 0. Goals are compared within one kind: a combo of 3 may follow a score of
        // 50.
        EXPECT_GT(mission.m_goalPoints, lastGoal[mission.m_condition]) << id;
        lastGoal[mission.m_condition] = mission.m_goalPoints;
        const std::optional<std::string> text = MissionManager::GetMissionText(mission);
        ASSERT_TRUE(text.has_value()) << id;
        // Only the part below a thousand is searched for, because of the separator: a goal of 1200
        // is printed as "1,200", which contains "200" but not "1200".
        EXPECT_NE(text->find(std::to_string(mission.m_goalPoints % 1000)), std::string::npos) << *text;
    }
    // One entry for each condition met, so all three kinds must occur on the normal track.
    EXPECT_EQ(lastGoal.size(), 3u);
    int32_t lastCumulative = 0;
    expectedId = 1;
    for (const auto& [id, mission] : cumulative.Missions()) {
        EXPECT_EQ(id, expectedId++);
        // Of the three cumulative conditions only this one has a text, so a mission of another
        // kind could not be shown to the player.
        EXPECT_EQ(mission.m_condition, Condition::CumulativeScore) << id;
        // With a single kind of goal, one running value is enough to see that each goal is larger
        // than the one before.
        EXPECT_GT(mission.m_goalPoints, lastCumulative) << id;
        lastCumulative = mission.m_goalPoints;
        EXPECT_TRUE(MissionManager::GetMissionText(mission, 0).has_value()) << id;
    }
}

}  // namespace
