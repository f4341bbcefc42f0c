#pragma once
// The lobby's HUD as far as the round needs it: the game's name, the best score, the player's
// game points, and the buttons that start a round (behind a short fade) and open the shop.
#include "game/stubs/UILayer.h"

namespace Platform {
class Label;
}

namespace Tavrin {

class HudLobby : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "Lobby";
    static constexpr float PLAY_FADE_SECONDS = 0.5f;
    static void RegisterTemplate();

    void OnPlay();
    void OnShop();

    Platform::Label* m_bestText = nullptr;
    Platform::Label* m_gamePointsText = nullptr;

protected:
    void OnOpen() override;
};

}  // namespace Tavrin
