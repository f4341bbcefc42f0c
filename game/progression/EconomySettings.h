#pragma once
// The game's economy as a designer tunes it in assets/economy.json: shop prices of skins and
// pets, the game points of mission claims and of the shop's video, the continue threshold, and
// the weighted daily-bonus table (whose skin and pet entries weigh how often a new skin or pet
// is won). A value that is missing or unusable keeps its default and is logged; a bad bonus
// entry is left out.
#include <cstdint>
#include <string>
#include <vector>

#include "game/progression/Rewards.h"

namespace Tavrin {

struct EconomySettings {
    int32_t m_skinCost = 200;
    int32_t m_petCost = 200;
    int32_t m_minScoreToContinue = 15;
    int32_t m_normalMissionReward = 20;
    int32_t m_cumulativeMissionReward = 20;
    int32_t m_adRewardGamePoints = 20;
    std::vector<RewardSetting> m_dailyBonuses;

    static std::string DefaultPath();
    // The settings of the file at `path`; the defaults (and an empty bonus table) when it
    // cannot be read, with one line saying why.
    static EconomySettings Load(const std::string& path);

    // The settings in force: those given to SetCurrent, else the default file's, read on first use.
    static const EconomySettings& Current();
    static void SetCurrent(const EconomySettings& settings);
    // Back to the default file's (read again on the next use).
    static void ResetCurrent();
};

}  // namespace Tavrin
