#pragma once
// The sub-scene "shop": the skins or the pets one at a time, moved through with previous and
// next. The focused skin is shown on the tower itself (the board wears the equipped skin, and a
// skin is tried on by equipping it only once chosen); choosing an owned element equips it and
// saves the profile.
#include "framework/core/Subscene.h"
#include "game/screens/HudShop.h"

namespace Tavrin {

class ShopSubscene : public Orvix::Subscene {
public:
    void OnActive(const Orvix::SubsceneArgs& args) override;
    void OnInactive() override;

    void SetShopMode(ShopMode mode);
    ShopMode Mode() const { return m_shopMode; }
    void OnPrevElement(bool isContinuing = false);
    void OnNextElement(bool isContinuing = false);
    // Equips the element (owned ones only) and saves.
    void OnActivate(int elementId);
    void FocusToElement(int index);
    int FocusedIndex() const { return m_focusedIndex; }
    int ElementCount() const;
    bool IsOwned(int elementId) const;

private:
    HudShop* m_hudShop = nullptr;
    ShopMode m_shopMode = ShopMode::Pet;
    int m_focusedIndex = -1;
};

}  // namespace Tavrin
