#pragma once
// The shop's HUD over the carousel of skins and pets: the focused element itself (a skin on a few
// blocks, turning when it is the one in use; a pet, cheering when it is the one in use; either
// black when not owned yet), its name, its best score and the owned count, the kind tabs, buttons
// to move the carousel, to make an owned element the active one or buy it with game points, and
// a video for free game points. The shop sub-scene owns the carousel and sets the callbacks on
// every visit.
#include <functional>

#include "game/screens/PointsHud.h"
#include "game/screens/SkinShowcase.h"
#include "platform/core/Ref.h"

namespace Platform {
class Button;
class Image;
class Label;
class Toggle;
class Transform;
}  // namespace Platform

namespace Tavrin {

class ModelView;
class Pet;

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
    ModelView* m_preview = nullptr;
    // Off while the shop's scene shows the row itself in 3D; on for the HUD alone (the screens
    // demo, tests).
    void SetPreviewShown(bool shown);
    SkinShowcase m_showcase;
    // The pet shown, while the pets are.
    Pet* PreviewPet() const;

    void OnUpdate() override;

protected:
    void OnOpen() override;
    void OnClose() override;

private:
    bool UpdateButtonStatus();
    bool Unlock();
    void PopIn(Platform::Button* button);
    // Shows the focused element as it now stands (owned, in use); nothing is rebuilt if that
    // has not changed.
    void ShowPreview(bool owned, bool active);
    void ClearPreview();

    ShopMode m_mode = ShopMode::Pet;
    int32_t m_elementId = 0;
    bool m_videoPending = false;
    Platform::Ref<Pet> m_previewPet;
    struct Shown {
        ShopMode mode;
        int32_t id;
        bool owned;
        bool active;
        bool operator==(const Shown& o) const { return mode == o.mode && id == o.id && owned == o.owned && active == o.active; }
    };
    Shown m_shown{ShopMode::Pet, -1, false, false};
    bool m_spinning = false;
    bool m_previewShown = true;
    Platform::Image* m_previewDisc = nullptr;
};

}  // namespace Tavrin
