#pragma once
// The controller of the game's main scene: after the scene's managers are initialised it
// registers the sub-scenes, starts the sound, loads (or creates and saves) the player's profile
// and enters the lobby. It holds the economy settings of assets/economy.json, saves the record
// towers at the end of a round and rebuilds them in the lobby, and is the one place that asks
// the advertising manager for a rewarded video.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/Scene.h"
#include "platform/core/Routine.h"
#include "game/progression/EconomySettings.h"
#include "game/progression/Rewards.h"
#include "game/stacking/StackBoard.h"

namespace Platform {
class Object;
}

namespace Orvix {
class SubsceneManager;
}

namespace Tavrin {

class PlayStack;
class RecordStack;

class MainScene : public Orvix::Scene {
public:
    static MainScene* Instance() { return s_instance; }

    std::string PlayerDataPath() const;
    void LoadPlayerData();
    // Rebuilds the record towers marked for it, one a frame from the next frame on; hides both
    // while the quality option is off.
    void LoadRecords();
    // Saves the board's tower as "highest" (when it beats the profile's best) and "recent".
    void SaveLatestScore(int score);
    // `callback` learns whether the video was watched to its end.
    void ShowRewardAdvertising(std::function<void(bool rewarded)> callback);
    int32_t GetRandomReward(RewardType filter) const;
    RewardType GiveDailyBonus(int32_t& rewardValue) const;

    const EconomySettings& Economy() const { return m_economy; }
    // The floors of the round that ended last (the result dialog shows them).
    int LastRoundScore() const { return m_lastRoundScore; }
    void SetLastRoundScore(int score) { m_lastRoundScore = score; }

    Orvix::SubsceneManager* m_subsceneManager = nullptr;
    Platform::Object* m_environment = nullptr;
    PlayStack* m_playBoard = nullptr;
    RecordStack* m_highestStack = nullptr;
    RecordStack* m_recentStack = nullptr;
    // The board's scene, whose look follows the quality option from the start and at every change.
    StackBoard m_board;
    // Set when the lobby is first entered (start-up is over).
    std::function<void()> onReady;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    static constexpr const char* LOAD_RECORDS = "LoadRecords";
    void OnUpdateQuality();
    Platform::Routine RebuildRecords();

    static inline MainScene* s_instance = nullptr;
    EconomySettings m_economy = EconomySettings::Current();
    int m_lastRoundScore = 0;
    bool m_listening = false;
};

}  // namespace Tavrin
