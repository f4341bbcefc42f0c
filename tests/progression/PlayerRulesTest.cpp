/*
 * Checks the rules a player profile keeps in memory: its starting values and how scores, perfects,
 * fever, points, the daily check and owned skins and pets change. Each test makes a profile with
 * Player::Create on the fixture's path, drives it through its mutators and reads the getters back.
 * Player keeps one current instance for the process, which the fixture drops after each test. The
 * two parameterised suites run one body over a table, with a new profile for each row, and the
 * last test also loads the profile back from disk.
 */
#include <filesystem>

#include "game/stacking/ContentConfigure.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "tests/progression/ProfileFixture.h"

using Tavrin::Player;

namespace {

class PlayerRules : public ProfileTest::Fixture {};

TEST_F(PlayerRules, FreshProfileHasTheFirstStartValuesAndIsNotSaved) {
    Player* p = Player::Create(Path());
    ASSERT_EQ(Player::Instance(), p);
    EXPECT_EQ(p->Version(), Player::VERSION);
    EXPECT_EQ(p->Pet(), -1);
    EXPECT_EQ(p->CurPetAsset(), nullptr);
    ASSERT_EQ(p->SkinList().Count(), 1u);
    EXPECT_EQ(p->SkinList()[0]->m_id, Player::DEFAULT_SKIN);
    EXPECT_EQ(p->SkinList()[0]->m_score, 0);
    EXPECT_EQ(p->Skin(), 0);
    // Compares addresses: the current skin is the very entry in the list, so a score written
    // through one is seen through the other.
    EXPECT_EQ(p->CurSkinAsset(), p->SkinList()[0].get());
    EXPECT_EQ(p->PetList().Count(), 0u);
    EXPECT_EQ(p->NormalMission(), 1);
    EXPECT_EQ(p->CumulativeMission(), 1);
    // No ContentConfigure is created here, so this is the start value without a scene; with one,
    // m_initFever takes its place.
    EXPECT_EQ(p->FeverValue(), 50);
    EXPECT_EQ(p->GamePoints(), 0);
    EXPECT_FALSE(p->IsRated());
    EXPECT_TRUE(p->IsNewDailyCheck());
    EXPECT_EQ(p->GetWaitingSecondsToUnlock(Tavrin::MissionType::Normal, Tavrin::Mission{2}), 0);
    EXPECT_EQ(p->FilePathName(), Path());
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

struct ScoreCase {
    const char* name;
    int32_t earlier;  // a round recorded before, 0 for none
    int32_t score;
    bool newRecord;
    int32_t recent, cumulative, highest, skinScore;
};

class UpdateScore : public PlayerRules, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(UpdateScore, RecordsOnlyRoundsAboveTheMinimumFloor) {
    const ScoreCase& c = GetParam();
    Player* p = Player::Create(Path());
    // The highest score starts at 0, so an earlier round above the floor must itself be a record.
    if (c.earlier > 0) {
        ASSERT_TRUE(p->UpdateScore(c.earlier));
    }
    EXPECT_EQ(p->UpdateScore(c.score), c.newRecord);
    EXPECT_EQ(p->RecentScore(), c.recent);
    EXPECT_EQ(p->CumulativeScore(), c.cumulative);
    EXPECT_EQ(p->HighestScore(), c.highest);
    EXPECT_EQ(p->CurSkinAsset()->m_score, c.skinScore);
}

// Without a ContentConfigure the floor is 5. A round at or below it leaves even the recent score
// alone: 40 then 3 keeps recent and cumulative at 40, while 40 then 12 gives recent 12 and
// cumulative 52. The default skin is worn in both rounds, so its score equals the highest one in
// each row.
INSTANTIATE_TEST_SUITE_P(
    Rounds, UpdateScore,
    ::testing::Values(ScoreCase{"equal_to_min_floor_counts_not", 0, 5, false, 0, 0, 0, 0},
                      ScoreCase{"one_above_min_floor_counts", 0, 6, true, 6, 6, 6, 6},
                      ScoreCase{"short_round_after_a_record", 40, 3, false, 40, 40, 40, 40},
                      ScoreCase{"equal_to_record_is_no_record", 40, 40, false, 40, 80, 40, 40},
                      ScoreCase{"below_record_updates_recent", 40, 12, false, 12, 52, 40, 40},
                      ScoreCase{"above_record", 40, 41, true, 41, 81, 41, 41}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerRules, RoundScoreRaisesTheEquippedPetAndSkinOnlyWhenBetter) {
    Player* p = Player::Create(Path());
    p->AddPet(3);
    p->SetPet(3);
    p->AddSkin(7);
    ASSERT_TRUE(p->UpdateScore(30));
    EXPECT_EQ(p->CurPetAsset()->m_score, 30);
    p->SetSkin(7);
    // 20 is no overall record, yet it is the best for skin 7, which starts at 0. The pet was
    // equipped in both rounds and keeps 30; skin 0 is no longer worn and is left alone.
    EXPECT_FALSE(p->UpdateScore(20));
    EXPECT_EQ(p->CurPetAsset()->m_score, 30);
    EXPECT_EQ(p->FindOwnedSkin(7)->m_score, 20);
    EXPECT_EQ(p->FindOwnedSkin(0)->m_score, 30);
}

TEST_F(PlayerRules, MinimumFloorComesFromTheSceneConfiguration) {
    Platform::HeadlessHost host;
    auto* config = Platform::Object::Create("Config")->AddComponent<Tavrin::ContentConfigure>();
    config->m_minSaveFloor = 10;
    config->m_feverMaxCount = 60;
    config->m_initFever = 7;
    // The fields are set before this step and the profile is made after it, because the starting
    // fever is already 7 when Create returns.
    host.Step(1);
    ASSERT_TRUE(Tavrin::ContentConfigure::IsValidInstance());
    Player* p = Player::Create(Path());
    EXPECT_EQ(p->FeverValue(), 7);
    EXPECT_FALSE(p->UpdateScore(10));
    EXPECT_TRUE(p->UpdateScore(11));
    // 7 + 100 is cut to m_feverMaxCount, so the gauge ends at 60 and reports full.
    EXPECT_TRUE(p->IncFeverValue(100));
    EXPECT_EQ(p->FeverValue(), 60);
}

TEST_F(PlayerRules, IncPerfectSumsAndKeepsTheBestRound) {
    Player* p = Player::Create(Path());
    const int32_t rounds[] = {4, 9, 2};
    // The result is true even for the 2, which is below the best round of 9, so it does not signal
    // a record.
    for (int32_t r : rounds) EXPECT_TRUE(p->IncPerfect(r));
    EXPECT_EQ(p->CumulativePerfect(), 15);
    EXPECT_EQ(p->HighestPerfect(), 9);
}

struct FeverCase {
    int32_t start, add, value;
    bool full;
};

class Fever : public PlayerRules, public ::testing::WithParamInterface<FeverCase> {};

TEST_P(Fever, GaugeClampsAtTheMaximumAndReportsFull) {
    const FeverCase& c = GetParam();
    Player* p = Player::Create(Path());
    // A fresh gauge starts at 50; without this reset a start of 50 would already fill it.
    p->ResetFever();
    p->IncFeverValue(c.start);
    EXPECT_EQ(p->IncFeverValue(c.add), c.full);
    EXPECT_EQ(p->FeverValue(), c.value);
    EXPECT_EQ(p->IsFullFever(), c.full);
}

// 98 + 2 reaches the maximum exactly and is full, 99 + 2 is cut from 101 to 100, and 97 + 2 stops
// one short. A gauge already at 100 reports full again on the next addition.
INSTANTIATE_TEST_SUITE_P(Gauge, Fever,
                         ::testing::Values(FeverCase{50, 1, 51, false}, FeverCase{99, 2, 100, true}, FeverCase{98, 2, 100, true},
                                           FeverCase{97, 2, 99, false}, FeverCase{100, 1, 100, true}, FeverCase{0, 0, 0, false}));

TEST_F(PlayerRules, ConsumingMoreThanTheTotalChangesNothing) {
    Player* p = Player::Create(Path());
    EXPECT_EQ(p->AddGamePoints(10), 10);
    // A refused purchase takes nothing, not even the 10 that are there; spending the exact total
    // is allowed and leaves 0.
    EXPECT_FALSE(p->ConsumeGamePoints(11));
    EXPECT_EQ(p->GamePoints(), 10);
    EXPECT_TRUE(p->ConsumeGamePoints(10));
    EXPECT_EQ(p->GamePoints(), 0);
    EXPECT_EQ(p->AddGamePoints(2000000000), 2000000000);
}

TEST_F(PlayerRules, DailyBonusFollowsTheDayNumberNotTheDate) {
    Player* p = Player::Create(Path());
    EXPECT_TRUE(p->IsNewDailyCheck());
    p->DailyCheck();
    EXPECT_EQ(p->LatestRewardedDay(), 15);
    EXPECT_FALSE(p->IsNewDailyCheck());
    // The fixture's clock callback reads m_day at each call, so assigning it is enough to change
    // the day.
    m_day = 16;
    EXPECT_TRUE(p->IsNewDailyCheck());
    m_day = 15;  // the same day number of the next month
    EXPECT_FALSE(p->IsNewDailyCheck());
}

TEST_F(PlayerRules, AddingDoesNotEquipAndEquippingFindsTheOwnedEntry) {
    Player* p = Player::Create(Path());
    p->AddSkin(3);
    EXPECT_EQ(p->Skin(), 0);
    EXPECT_TRUE(p->HasSkin(3));
    EXPECT_FALSE(p->HasPet(3));
    p->SetSkin(3);
    EXPECT_EQ(p->CurSkinAsset(), p->SkinList()[1].get());
    // Equipping an id that is not owned is accepted: the id changes but the asset is null, so code
    // using CurSkinAsset must allow for null.
    p->SetSkin(8);
    EXPECT_EQ(p->Skin(), 8);
    EXPECT_EQ(p->CurSkinAsset(), nullptr);
    // Nothing stops a second entry of one id; the first one is the owned one.
    p->AddPet(2);
    p->AddPet(2);
    p->SetPet(2);
    EXPECT_EQ(p->PetList().Count(), 2u);
    EXPECT_EQ(p->CurPetAsset(), p->PetList()[0].get());
    EXPECT_EQ(p->FindOwnedPet(2), p->PetList()[0].get());
}

TEST_F(PlayerRules, ListsGrowLikeTheRuntimeList) {
    Player* p = Player::Create(Path());
    EXPECT_EQ(p->SkinList().Capacity(), 4);
    EXPECT_EQ(p->SkinList().Version(), 1);
    EXPECT_EQ(p->PetList().Capacity(), 0);
    // The first addition gives room for 4, and a full list doubles: the fifth pet brings 8, the
    // ninth 16. The version rises by one for each addition.
    const int32_t expectedCapacity[] = {4, 4, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 9; ++i) {
        p->AddPet(i);
        EXPECT_EQ(p->PetList().Capacity(), expectedCapacity[i]);
        EXPECT_EQ(p->PetList().Version(), i + 1);
    }
}

TEST_F(PlayerRules, RateCompletedSavesAtOnce) {
    Player::Create(Path())->RateCompleted();
    // Drops the instance in memory, so the rated flag below can come only from the file that
    // RateCompleted wrote.
    Player::ResetInstance();
    Player* loaded = Player::Load(Path());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsRated());
}

}  // namespace
