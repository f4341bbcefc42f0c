#pragma once
// What a reward is (a type and a value: game points, a skin id or a pet id), the weighted table
// entry of the daily bonus, and the draws over that table.
#include <cstdint>
#include <functional>
#include <vector>

namespace Tavrin {

enum class RewardType : int32_t { GamePoints = 0, Skin = 1, Pet = 2 };

struct RewardSetting {
    RewardType m_rewardType = RewardType::GamePoints;
    // The entry's weight; a draw normalises by the sum of the weights it walks.
    float m_probability = 0.f;
    // Game points of a GamePoints entry; skins and pets are drawn among the unowned ones.
    int32_t m_rewardValue = -1;
};

// Where a draw finds a random skin or pet the player does not own: an id, or a value <= 0 when
// every one is owned. Without one, nothing of that kind is left to win.
struct UnownedItems {
    std::function<int32_t()> skin;
    std::function<int32_t()> pet;

    // The scene's skin and pet managers' draws (nothing of a kind whose manager is missing).
    static UnownedItems FromManagers();
};

class RewardDraw {
public:
    // One id in [0, count) that `owned` says no to, each equally likely; -1 when all are owned.
    static int32_t RandomUnowned(int32_t count, const std::function<bool(int32_t id)>& owned);

    // The value of one entry of type `filter`, drawn by weight; 0 when the table has none.
    static int32_t GetRandomReward(const std::vector<RewardSetting>& table, RewardType filter);
    // One entry of the whole table drawn by weight. A skin or pet entry yields an unowned id;
    // when nothing of that kind is left (or the entry is game points of value <= 0), the
    // reward is game points drawn among the game-points entries instead.
    static RewardType GetRandomDailyBonus(const std::vector<RewardSetting>& table, const UnownedItems& unowned,
                                          int32_t& rewardValue);
    // Draws a daily bonus and grants it to the current profile: the skin or pet is added (not
    // equipped) or the points are paid, the matching update message goes out, and today is
    // recorded as the day of the bonus. The caller saves once the player has seen the reward.
    static RewardType GiveDailyBonus(const std::vector<RewardSetting>& table, const UnownedItems& unowned,
                                     int32_t& rewardValue);
};

}  // namespace Tavrin
