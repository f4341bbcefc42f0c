// Reward draws over the daily-bonus table and the unowned skins and pets, the daily bonus given
// to the profile, and the economy settings they come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "framework/core/EventMessenger.h"
#include "game/progression/EconomySettings.h"
#include "game/progression/Rewards.h"
#include "game/progression/SkinManager.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "tests/progression/ProfileFixture.h"

using Tavrin::EconomySettings;
using Tavrin::Player;
using Tavrin::RewardDraw;
using Tavrin::RewardSetting;
using Tavrin::RewardType;
using Tavrin::UnownedItems;
using Severity = Platform::Debug::Severity;

namespace {

constexpr int DRAWS = 20000;

RewardSetting Points(float weight, int32_t value) { return {RewardType::GamePoints, weight, value}; }
RewardSetting Skin(float weight, int32_t value = -1) { return {RewardType::Skin, weight, value}; }
RewardSetting Pet(float weight) { return {RewardType::Pet, weight, -1}; }

// Unowned items of a pretend profile that owns skins [0, ownedSkins) of `skins` and pets
// [0, ownedPets) of `pets`.
UnownedItems Unowned(int32_t skins, int32_t ownedSkins, int32_t pets, int32_t ownedPets) {
    UnownedItems u;
    u.skin = [=] { return RewardDraw::RandomUnowned(skins, [=](int32_t id) { return id < ownedSkins; }); };
    u.pet = [=] { return RewardDraw::RandomUnowned(pets, [=](int32_t id) { return id < ownedPets; }); };
    return u;
}

TEST(RewardDraws, AnUnownedIdIsEachOfTheUnownedEquallyOften) {
    Platform::Random::Seed(5);
    const std::set<int32_t> owned = {0, 2};
    std::map<int32_t, int> seen;
    for (int i = 0; i < DRAWS; ++i) ++seen[RewardDraw::RandomUnowned(4, [&](int32_t id) { return owned.count(id) > 0; })];
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[1], DRAWS / 2, DRAWS / 25);
    EXPECT_NEAR(seen[3], DRAWS / 2, DRAWS / 25);
    EXPECT_EQ(RewardDraw::RandomUnowned(3, [](int32_t) { return true; }), -1);
    EXPECT_EQ(RewardDraw::RandomUnowned(0, [](int32_t) { return false; }), -1);
}

TEST(RewardDraws, GamePointsFollowTheirWeightsAndSkipOtherKinds) {
    Platform::Random::Seed(6);
    const std::vector<RewardSetting> table = {Skin(1000), Points(1, 10), Pet(1000), Points(3, 40)};
    std::map<int32_t, int> seen;
    for (int i = 0; i < DRAWS; ++i) ++seen[RewardDraw::GetRandomReward(table, RewardType::GamePoints)];
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[10], DRAWS / 4, DRAWS / 50);
    EXPECT_NEAR(seen[40], DRAWS * 3 / 4, DRAWS / 50);
    EXPECT_EQ(RewardDraw::GetRandomReward({Skin(1)}, RewardType::GamePoints), 0);
    EXPECT_EQ(RewardDraw::GetRandomReward({}, RewardType::GamePoints), 0);
    // All weights 0: the draw lands on the boundary of the first entry.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(RewardDraw::GetRandomReward({Points(0, 7), Points(0, 8)}, RewardType::GamePoints), 7);
}

struct DailyCase {
    const char* name;
    int32_t ownedSkins;  // of 6 skins
    int32_t ownedPets;   // of 4 pets
    double points, skins, pets;  // expected shares of the draws
};

class DailyBonusDraw : public ::testing::TestWithParam<DailyCase> {};

// Table: 100 points at weight 40, a skin at 35, a pet at 25.
TEST_P(DailyBonusDraw, SharesFollowTheWeightsOfWhatIsLeftToWin) {
    const DailyCase& c = GetParam();
    Platform::Random::Seed(7);
    const std::vector<RewardSetting> table = {Points(40, 100), Skin(35, 5), Pet(25)};
    const UnownedItems unowned = Unowned(6, c.ownedSkins, 4, c.ownedPets);
    std::map<RewardType, int> kinds;
    for (int i = 0; i < DRAWS; ++i) {
        int32_t value = -7;
        const RewardType type = RewardDraw::GetRandomDailyBonus(table, unowned, value);
        ++kinds[type];
        switch (type) {
            case RewardType::GamePoints: ASSERT_EQ(value, 100); break;
            // The skin entry's own value (5) means nothing: the skin is one not yet owned.
            case RewardType::Skin: ASSERT_TRUE(value >= c.ownedSkins && value < 6) << value; break;
            case RewardType::Pet: ASSERT_TRUE(value >= std::max(1, c.ownedPets) && value < 4) << value; break;
        }
    }
    EXPECT_NEAR(kinds[RewardType::GamePoints], c.points * DRAWS, DRAWS / 50);
    EXPECT_NEAR(kinds[RewardType::Skin], c.skins * DRAWS, DRAWS / 50);
    EXPECT_NEAR(kinds[RewardType::Pet], c.pets * DRAWS, DRAWS / 50);
}

INSTANTIATE_TEST_SUITE_P(Owned, DailyBonusDraw,
                         ::testing::Values(// A fresh profile owns no pet, but id 0 reads as "nothing left", so a
                                           // pet draw that picks it pays points instead.
                                           DailyCase{"fresh_profile", 1, 0, 0.40 + 0.25 / 4, 0.35, 0.25 * 3 / 4},
                                           DailyCase{"only_pets_left", 6, 1, 0.75, 0.0, 0.25},
                                           DailyCase{"only_skins_left", 3, 4, 0.65, 0.35, 0.0},
                                           DailyCase{"everything_owned", 6, 4, 1.0, 0.0, 0.0}),
                         [](const ::testing::TestParamInfo<DailyCase>& info) { return std::string(info.param.name); });

TEST(RewardDraws, ADailyBonusFromAnEmptyTableIsNoGamePoints) {
    int32_t value = -7;
    EXPECT_EQ(RewardDraw::GetRandomDailyBonus({}, Unowned(3, 1, 3, 0), value), RewardType::GamePoints);
    EXPECT_EQ(value, 0);
    // No source of unowned items: nothing of that kind is left to win.
    EXPECT_EQ(RewardDraw::GetRandomDailyBonus({Skin(1), Points(0, 9)}, UnownedItems{}, value), RewardType::GamePoints);
    EXPECT_EQ(value, 9);
}

class DailyBonus : public ProfileTest::Fixture {
public:
    void OnSkin() { ++m_skinMessages; }
    void OnPoints() { ++m_pointMessages; }
    int m_skinMessages = 0;
    int m_pointMessages = 0;
};

TEST_F(DailyBonus, IsGrantedWithItsMessageAndTheDayRecordedButNotEquippedOrSaved) {
    Platform::Random::Seed(8);
    Player* p = Player::Create(Path());
    const auto onSkin = MessengerAction::Bind<&DailyBonus::OnSkin>(this);
    const auto onPoints = MessengerAction::Bind<&DailyBonus::OnPoints>(this);
    Tavrin::EventMessenger::AddListener(Tavrin::Message::UpdateSkin, onSkin);
    Tavrin::EventMessenger::AddListener(Tavrin::Message::UpdateGamePoints, onPoints);
    ASSERT_TRUE(p->IsNewDailyCheck());

    int32_t value = 0;
    const UnownedItems unowned{[p] { return RewardDraw::RandomUnowned(3, [p](int32_t id) { return p->HasSkin(id); }); }, {}};
    EXPECT_EQ(RewardDraw::GiveDailyBonus({Skin(1)}, unowned, value), RewardType::Skin);
    EXPECT_TRUE(value == 1 || value == 2) << value;
    EXPECT_TRUE(p->HasSkin(value));
    EXPECT_EQ(p->Skin(), 0);
    EXPECT_EQ(m_skinMessages, 1);
    EXPECT_FALSE(p->IsNewDailyCheck());
    EXPECT_EQ(p->LatestRewardedDay(), m_day);
    EXPECT_EQ(ReadFile(), "<missing>");

    // Both skins won: the next skin entry pays the points entry instead.
    EXPECT_EQ(RewardDraw::GiveDailyBonus({Skin(1)}, unowned, value), RewardType::Skin);
    EXPECT_EQ(RewardDraw::GiveDailyBonus({Skin(1), Points(0, 25)}, unowned, value), RewardType::GamePoints);
    EXPECT_EQ(value, 25);
    EXPECT_EQ(p->GamePoints(), 25);
    EXPECT_EQ(p->SkinList().Count(), 3u);
    EXPECT_EQ(m_pointMessages, 1);
    Tavrin::EventMessenger::RemoveListener(Tavrin::Message::UpdateSkin, onSkin);
    Tavrin::EventMessenger::RemoveListener(Tavrin::Message::UpdateGamePoints, onPoints);
}

// The scene's managers answer for what is left to win: the skins the profile lacks, and no pet
// while there is no pet manager.
TEST_F(DailyBonus, TheManagersSayWhatIsLeftToWin) {
    Platform::Random::Seed(9);
    Platform::HeadlessHost host;
    auto* skins = Platform::Object::Create("Skins")->AddComponent<Tavrin::SkinManager>();
    skins->m_textures.resize(4);
    Player* p = Player::Create(Path());
    p->AddSkin(2);
    const UnownedItems unowned = UnownedItems::FromManagers();
    std::set<int32_t> won;
    for (int i = 0; i < 200; ++i) {
        int32_t value = 0;
        const RewardType type = RewardDraw::GetRandomDailyBonus({Skin(1), Pet(1), Points(0, 5)}, unowned, value);
        if (type == RewardType::Skin) won.insert(value);
        if (type == RewardType::GamePoints) {
            EXPECT_EQ(value, 5);
        }
        EXPECT_NE(type, RewardType::Pet);
    }
    EXPECT_EQ(won, (std::set<int32_t>{1, 3}));
}

// The bonus is due whenever the local day of the month differs from the day it was last taken.
TEST_F(DailyBonus, IsDueAgainAfterMidnightAndFollowsTheDayNumberWhenTheClockIsSetBack) {
    Player* p = Player::Create(Path());
    m_day = 31;
    p->DailyCheck();
    EXPECT_FALSE(p->IsNewDailyCheck());
    m_day = 1;  // midnight into the next month
    EXPECT_TRUE(p->IsNewDailyCheck());
    p->DailyCheck();
    EXPECT_FALSE(p->IsNewDailyCheck());
    // Set back within the same day: nothing new.
    m_now -= 3600;
    EXPECT_FALSE(p->IsNewDailyCheck());
    // Set back to the day before: that day number was not the last one taken, so it is due.
    m_day = 31;
    EXPECT_TRUE(p->IsNewDailyCheck());
    // And the taken day survives a restart.
    p->DailyCheck();
    ASSERT_TRUE(p->Save());
    Player::ResetInstance();
    ASSERT_NE(Player::Load(Path()), nullptr);
    EXPECT_FALSE(Player::Instance()->IsNewDailyCheck());
    m_day = 1;
    EXPECT_TRUE(Player::Instance()->IsNewDailyCheck());
}

class Economy : public ProfileTest::Fixture {};

TEST_F(Economy, TheShippedSettingsReadWithoutAComplaint) {
    const EconomySettings e = EconomySettings::Load(EconomySettings::DefaultPath());
    EXPECT_TRUE(m_log.empty()) << m_log.front().second;
    EXPECT_GT(e.m_skinCost, 0);
    EXPECT_GT(e.m_petCost, 0);
    std::set<RewardType> kinds;
    for (const RewardSetting& r : e.m_dailyBonuses) {
        kinds.insert(r.m_rewardType);
        EXPECT_GT(r.m_probability, 0.f);
        if (r.m_rewardType == RewardType::GamePoints) { EXPECT_GT(r.m_rewardValue, 0); }
    }
    EXPECT_EQ(kinds.size(), 3u) << "the daily bonus can give points, a skin and a pet";
}

TEST_F(Economy, BadValuesKeepTheirDefaultsAndBadEntriesAreLeftOut) {
    WriteFile(R"({"m_skinCost": -5, "m_petCost": "many", "m_normalMissionReward": 45, "m_adRewardGamePoints": 1.5,
                  "m_dailyBonuses": [{"m_rewardType": 0, "m_probability": 2, "m_rewardValue": 70},
                                     {"m_rewardType": 3, "m_probability": 1},
                                     {"m_rewardType": 1, "m_probability": -1},
                                     {"m_rewardType": 2, "m_probability": 4}, "x"]})",
              "economy.json");
    const EconomySettings e = EconomySettings::Load(Path("economy.json"));
    EXPECT_EQ(e.m_skinCost, 200);
    EXPECT_EQ(e.m_petCost, 200);
    EXPECT_EQ(e.m_normalMissionReward, 45);
    EXPECT_EQ(e.m_adRewardGamePoints, 20);
    ASSERT_EQ(e.m_dailyBonuses.size(), 2u);
    EXPECT_EQ(e.m_dailyBonuses[0].m_rewardValue, 70);
    EXPECT_EQ(e.m_dailyBonuses[1].m_rewardType, RewardType::Pet);
    EXPECT_EQ(e.m_dailyBonuses[1].m_rewardValue, -1);
    EXPECT_TRUE(Logged(Severity::Warning, "m_skinCost = -5 is not a whole number of at least 0; 200 is used"));
    EXPECT_TRUE(Logged(Severity::Warning, "daily bonus 2 is left out: m_rewardType"));
    EXPECT_TRUE(Logged(Severity::Warning, "daily bonus 3 is left out: m_probability"));
    EXPECT_TRUE(Logged(Severity::Warning, "daily bonus 5 is left out: it is not an object"));
}

TEST_F(Economy, AnUnreadableFileGivesTheDefaultsAndAnEmptyBonusTable) {
    for (const char* text : {"", "[1,2]", "{\"m_skinCost\": 5"}) {
        WriteFile(text, "economy.json");
        const EconomySettings e = EconomySettings::Load(Path("economy.json"));
        EXPECT_EQ(e.m_skinCost, 200) << text;
        EXPECT_TRUE(e.m_dailyBonuses.empty()) << text;
    }
    EXPECT_EQ(CountLogged("are not used"), 3);
    const EconomySettings missing = EconomySettings::Load(Path("none.json"));
    EXPECT_TRUE(Logged(Severity::Error, "none.json are not used: the file does not exist"));
    EXPECT_EQ(missing.m_cumulativeMissionReward, 20);
}

}  // namespace
