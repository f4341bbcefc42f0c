#pragma once
// The lobby's HUD, the title screen between rounds: the player's game points, quick switches for
// graphics quality and sound, the daily gift box with its countdown to midnight, and the buttons
// that play, open the shop, the missions, the settings and the leaderboards, rate the game and
// open the fan page and more games. On the very first run it opens the tutorial and starts a
// round when the tutorial closes.
#include "game/progression/Rewards.h"
#include "game/screens/PointsHud.h"

namespace Platform {
class Button;
class Image;
class Label;
class Toggle;
}  // namespace Platform

namespace Orvix::UI {
class DailyRewardController;
}

namespace Tavrin {

class HudLobby : public PointsHud {
public:
    static constexpr const char* LAYER_NAME = "Lobby";
    static constexpr float PLAY_FADE_SECONDS = 0.5f;
    static void RegisterTemplate();

    void OnPlay();
    void OnShop();
    // On means low quality / sound off.
    void OnQualityToggle(bool isOn);
    void OnSoundToggle(bool isOn);
    void OnFanpage();
    void OnReview();
    void OnOpenLeaderboard();
    void OnMoreGames();
    void OnOpenGiftBox();

    // Shows the gift box exactly when it can be used or counts down to the next one.
    void UpdateDailyRewardStatus();
    bool IsGiftBoxShown() const;

    Platform::Label* m_bestText = nullptr;
    Platform::Toggle* m_qualityToggle = nullptr;
    Platform::Toggle* m_soundToggle = nullptr;
    Orvix::UI::DailyRewardController* m_dailyRewardController = nullptr;
    Platform::Label* m_giftCountdownText = nullptr;

    void OnUpdate() override;

protected:
    void OnOpen() override;
    void OnOpenPopup() override;
    void OnClosedPopup() override;

private:
    void GiveDailyBonus();
    bool Busy() const;

    bool m_giftPending = false;
};

}  // namespace Tavrin
