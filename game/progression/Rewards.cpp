/*
 * Draws rewards by weight and grants the daily bonus to the current profile. GiveDailyBonus draws
 * through GetRandomDailyBonus, which asks the UnownedItems functions for a skin or pet and falls
 * back to GetRandomReward for points. Both weighted draws sum the weights, take a random number up
 * to that sum and walk the table again until the running sum reaches it.
 */
#include "game/progression/Rewards.h"

#include "framework/core/EventMessenger.h"
#include "framework/core/Log.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/progression/SkinManager.h"
#include "platform/core/Random.h"

namespace Tavrin {

UnownedItems UnownedItems::FromManagers() {
    UnownedItems items;
    // The manager is looked up when the draw runs, not here, so one that appears or goes away in
    // between is respected.
    items.skin = [] { return SkinManager::IsValidInstance() ? SkinManager::Instance()->GetRandomFromUnownedList() : -1; };
    items.pet = [] { return PetManager::IsValidInstance() ? PetManager::Instance()->GetRandomFromUnownedList() : -1; };
    return items;
}

int32_t RewardDraw::RandomUnowned(int32_t count, const std::function<bool(int32_t id)>& owned) {
    // Counted first and picked in a second walk, so a draw allocates nothing.
    int32_t unowned = 0;
    for (int32_t id = 0; id < count; ++id) unowned += owned(id) ? 0 : 1;
    if (unowned == 0) return -1;
    int32_t pick = Platform::Random::Range(0, unowned);
    for (int32_t id = 0; id < count; ++id) {
        if (owned(id)) continue;
        // Counts down over unowned ids only. Of five ids with 1 and 3 owned, a pick of 1 passes 0
        // and returns 2.
        if (pick-- == 0) return id;
    }
    return -1;
}

int32_t RewardDraw::GetRandomReward(const std::vector<RewardSetting>& table, RewardType filter) {
    float total = 0.f;
    for (const RewardSetting& e : table) {
        if (e.m_rewardType == filter) total += e.m_probability;
    }
    const float r = Platform::Random::Range(0.f, total);
    float sum = 0.f;
    for (const RewardSetting& e : table) {
        if (e.m_rewardType != filter) continue;
        sum += e.m_probability;
        // With weights 1 and 3, a number of 2.5 passes the first entry and lands in the second,
        // whose running sum is 4.
        if (r <= sum) return e.m_rewardValue;
    }
    return 0;
}

RewardType RewardDraw::GetRandomDailyBonus(const std::vector<RewardSetting>& table, const UnownedItems& unowned,
                                           int32_t& rewardValue) {
    float total = 0.f;
    for (const RewardSetting& e : table) total += e.m_probability;
    rewardValue = 0;
    RewardType type = RewardType::GamePoints;
    const float r = Platform::Random::Range(0.f, total);
    float sum = 0.f;
    for (const RewardSetting& e : table) {
        sum += e.m_probability;
        if (r > sum) continue;
        type = e.m_rewardType;
        rewardValue = e.m_rewardValue;
        if (type == RewardType::Skin) rewardValue = unowned.skin ? unowned.skin() : -1;
        if (type == RewardType::Pet) rewardValue = unowned.pet ? unowned.pet() : -1;
        break;
    }
    if (rewardValue > 0) return type;
    // This draw takes a new random number, and its result is not checked again: a table without
    // points entries gives 0 points.
    rewardValue = GetRandomReward(table, RewardType::GamePoints);
    return RewardType::GamePoints;
}

RewardType RewardDraw::GiveDailyBonus(const std::vector<RewardSetting>& table, const UnownedItems& unowned,
                                      int32_t& rewardValue) {
    const RewardType type = GetRandomDailyBonus(table, unowned, rewardValue);
    Player* player = Player::Instance();
    if (!player) {
        Orvix::Log::Error("A daily bonus was drawn with no profile to give it to");
        return type;
    }
    switch (type) {
        case RewardType::Pet:
            // The profile changes before the message goes out, so listeners that read it find the
            // new reward.
            player->AddPet(rewardValue);
            EventMessenger::Broadcast(Message::UpdatePet);
            break;
        case RewardType::Skin:
            player->AddSkin(rewardValue);
            EventMessenger::Broadcast(Message::UpdateSkin);
            break;
        case RewardType::GamePoints:
            player->AddGamePoints(rewardValue);
            EventMessenger::Broadcast(Message::UpdateGamePoints);
            break;
    }
    player->DailyCheck();
    return type;
}

}  // namespace Tavrin
