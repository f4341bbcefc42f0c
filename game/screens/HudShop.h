#pragma once
// The shop's HUD over the carousel of skins and pets: the focused element's name, its best score
// and the owned count, the kind tabs, buttons to move the carousel, to make an owned element the
// active one or buy it with game points, and a video for free game points. The shop sub-scene
// owns the carousel and sets the callbacks on every visit.
#include <functional>

#include "game/screens/PointsHud.h"

namespace Platform {
class Button;
class Image;
class Label;
class Toggle;
class Transform;
}  // namespace Platform

namespace Tavrin {

enum class ShopMode : int32_t { Skin = 0, Pet = 1 };

class HudShop : public PointsHud {
public:
    static constexpr const char* LAYER_NAME = "Shop";
    static void RegisterTemplate();

    std::function<void(ShopMode)> OnToggleShopModeCallback;
    std::function<void(bool)> OnPrevCallback;
    std::function<void(bool)> OnNextCallback;
    std::function<void(int32_t)> OnActivate;

    void SetMode(ShopMode mode);
    void OnSetFocusedElement(int32_t elementId);

    void OnSkinPanel(bool isOn);
    void OnPetPanel(bool isOn);
    void OnPrevElement();
    void OnNextElement();
    void OnSelect();
    void OnUnlock();
    void OnAdvertising();
    void OnBack();

    ShopMode Mode() const { return m_mode; }
    int32_t ElementId() const { return m_elementId; }

    Platform::Label* m_nameText = nullptr;
    Platform::Label* m_scoreText = nullptr;
    Platform::Label* m_countText = nullptr;
    Platform::Transform* m_gamePointsAnchor = nullptr;
    Platform::Button* m_adButton = nullptr;
    Platform::Button* m_selectButton = nullptr;
    Platform::Button* m_unlockButton = nullptr;
    Platform::Label* m_unlockCostText = nullptr;
    Platform::Toggle* m_skinTab = nullptr;
    Platform::Toggle* m_petTab = nullptr;

protected:
    void OnOpen() override;

private:
    bool UpdateButtonStatus();
    bool Unlock();
    void PopIn(Platform::Button* button);

    ShopMode m_mode = ShopMode::Pet;
    int32_t m_elementId = 0;
    bool m_videoPending = false;
};

}  // namespace Tavrin
