#include "game/scenes/ShopSubscene.h"

#include "framework/core/EventMessenger.h"
#include "framework/core/Log.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/progression/SkinManager.h"
#include "game/screens/HudShop.h"
#include "game/stacking/BoardServices.h"

namespace Tavrin {

void ShopSubscene::OnActive(const Orvix::SubsceneArgs& args) {
    Subscene::OnActive(args);
    m_hudShop = dynamic_cast<HudShop*>(Hud());
    if (!m_hudShop) {
        SetShopMode(m_shopMode);
        return;
    }
    m_hudShop->OnToggleShopModeCallback = [this](ShopMode mode) { SetShopMode(mode); };
    m_hudShop->OnPrevCallback = [this](bool isContinuing) { OnPrevElement(isContinuing); };
    m_hudShop->OnNextCallback = [this](bool isContinuing) { OnNextElement(isContinuing); };
    m_hudShop->OnActivate = [this](int32_t elementId) { OnActivate(elementId); };
    // The HUD hands the mode back through its callback, which builds the row.
    m_hudShop->SetMode(m_shopMode);
}

void ShopSubscene::OnInactive() {
    m_focusedIndex = -1;
    if (m_hudShop) {
        m_hudShop->OnToggleShopModeCallback = nullptr;
        m_hudShop->OnPrevCallback = nullptr;
        m_hudShop->OnNextCallback = nullptr;
        m_hudShop->OnActivate = nullptr;
    }
    m_hudShop = nullptr;
    Subscene::OnInactive();
}

int ShopSubscene::ElementCount() const {
    if (m_shopMode == ShopMode::Skin) return SkinManager::IsValidInstance() ? SkinManager::Instance()->Count() : 0;
    return PetManager::IsValidInstance() ? PetManager::Instance()->Count() : 0;
}

bool ShopSubscene::IsOwned(int elementId) const {
    const Player* player = Player::Instance();
    if (!player) return false;
    return m_shopMode == ShopMode::Skin ? player->HasSkin(elementId) : player->HasPet(elementId);
}

void ShopSubscene::SetShopMode(ShopMode mode) {
    Orvix::Log::Trace(std::string("Set shop mode - ") + (mode == ShopMode::Skin ? "Skin" : "Pet"));
    m_focusedIndex = -1;
    m_shopMode = mode;
    const Player* player = Player::Instance();
    const int equipped = player ? (mode == ShopMode::Skin ? player->Skin() : player->Pet()) : 0;
    if (ElementCount() > 0) FocusToElement(equipped >= 0 && equipped < ElementCount() ? equipped : 0);
}

void ShopSubscene::FocusToElement(int index) {
    if (index == m_focusedIndex) return;
    m_focusedIndex = index;
    if (m_hudShop) m_hudShop->OnSetFocusedElement(index);
}

void ShopSubscene::OnPrevElement(bool) {
    int index = m_focusedIndex - 1;
    if (index < 0) {
        index = 0;
    } else {
        BoardServices::PlaySfx("page_transitions");
    }
    FocusToElement(index);
}

void ShopSubscene::OnNextElement(bool) {
    int index = m_focusedIndex + 1;
    if (index < ElementCount()) {
        BoardServices::PlaySfx("page_transitions");
    } else {
        index = ElementCount() - 1;
    }
    FocusToElement(index);
}

void ShopSubscene::OnActivate(int elementId) {
    Player* player = Player::Instance();
    if (!player || !IsOwned(elementId)) return;
    if (m_shopMode == ShopMode::Skin) {
        player->SetSkin(elementId);
        player->Save();
        EventMessenger::Broadcast(Message::UpdateSkin);
    } else {
        player->SetPet(elementId);
        player->Save();
        EventMessenger::Broadcast(Message::UpdatePet);
    }
}

}  // namespace Tavrin
