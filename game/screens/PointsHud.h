#pragma once
// What the lobby's and the shop's HUDs share: the player's game points, kept current through
// Message::UpdateGamePoints while the HUD is open and made the target that collected items fly
// to; and stepping back while dialogs cover it (fading out under the first, back after the last).
#include "framework/ui/UILayer.h"

namespace Platform {
class Image;
class Label;
class Transform;
}  // namespace Platform

namespace Tavrin {

class PointsHud : public Orvix::UI::UILayer {
public:
    static constexpr float POPUP_FADE_SECONDS = 0.25f;

    PointsHud() : UILayer(UPDATE) {}

    void UpdateGamePoints();
    // The counter in the top right corner (coin and number), for a template to place; gives its
    // anchor.
    static Platform::Transform* BuildPointsCounter(PointsHud& hud, Platform::Transform* top);

    Platform::Label* m_gamePointsText = nullptr;
    Platform::Image* m_gamePointsIcon = nullptr;

    void OnUpdate() override;
    // The messenger outlives the scene; a HUD destroyed while open must not be called again.
    void OnDestroy() override;

protected:
    void OnOpen() override;
    void OnClose() override;
    virtual void OnOpenPopup();
    virtual void OnClosedPopup();
    bool IsPopupShown() const { return m_popupShown; }

private:
    void StopListening();

    bool m_listening = false;
    bool m_popupShown = false;
};

}  // namespace Tavrin
