#pragma once
// The shop's HUD as far as the flow needs it: the mode (skins or pets), the focused element's
// name and whether it is owned or in use, previous and next, choose, and back to the lobby.
#include "framework/ui/UILayer.h"

namespace Platform {
class Label;
}

namespace Tavrin {

class ShopSubscene;
enum class ShopMode : int32_t;

class HudShop : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "Shop";
    static void RegisterTemplate();

    void OnSetMode(ShopMode mode);
    void OnSetFocusedElement(int index);
    bool Back() override;

    ShopSubscene* m_shop = nullptr;
    Platform::Label* m_modeText = nullptr;
    Platform::Label* m_nameText = nullptr;
    Platform::Label* m_stateText = nullptr;
    Platform::Label* m_selectText = nullptr;
};

}  // namespace Tavrin
