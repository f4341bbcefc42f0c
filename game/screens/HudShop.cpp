#include "game/screens/HudShop.h"

#include "framework/core/SubsceneManager.h"
#include "framework/table/TextTable.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/progression/SkinManager.h"
#include "game/scenes/ShopSubscene.h"
#include "game/screens/ScreenStyle.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/ui/UIFactory.h"

namespace Tavrin {

using namespace Platform;
using Orvix::Table::TextTable;

void HudShop::RegisterTemplate() {
    Templates::Register(std::string("UI/") + LAYER_NAME, [](Object& root) {
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<AlphaGroup>();
        auto* hud = root.AddComponent<HudShop>();
        hud->m_layerType = UILayer::Type::Hud;
        Transform* top = &root.GetTransform();

        Button* back = UI::CreateIconButton(top, UI::Icons::BACK, 130.f, Color(1.f, 1.f, 1.f, 0.96f), "BackButton");
        back->Rect().Place(Vector2(0.f, 1.f), Vector2(110.f, -110.f), Vector2(130.f));
        back->onClick.AddListener([hud] { hud->Back(); });
        Button* mode = UI::CreateButton(top, TextTable::Localize("skins"), Vector2(360.f, 120.f), ScreenStyle::SECOND, "ModeButton");
        mode->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -120.f), Vector2(360.f, 120.f));
        hud->m_modeText = mode->GetObject().GetComponentInChildren<Label>(true);
        mode->onClick.AddListener([hud] {
            if (hud->m_shop) hud->m_shop->SetShopMode(hud->m_shop->Mode() == ShopMode::Skin ? ShopMode::Pet : ShopMode::Skin);
        });

        hud->m_nameText = ScreenStyle::SkyLabel(top, "", 90.f, Vector2(900.f, 130.f));
        hud->m_nameText->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -320.f), Vector2(900.f, 130.f));
        hud->m_stateText = ScreenStyle::SkyLabel(top, "", 50.f, Vector2(800.f, 80.f));
        hud->m_stateText->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -420.f), Vector2(800.f, 80.f));

        Button* prev = UI::CreateIconButton(top, UI::Icons::BACK, 150.f, Color(1.f, 1.f, 1.f, 0.96f), "PrevButton");
        prev->Rect().Place(Vector2(0.f, 0.f), Vector2(150.f, 420.f), Vector2(150.f));
        prev->onClick.AddListener([hud] {
            if (hud->m_shop) hud->m_shop->OnPrevElement();
        });
        Button* next = UI::CreateIconButton(top, UI::Icons::PLAY, 150.f, Color(1.f, 1.f, 1.f, 0.96f), "NextButton");
        next->Rect().Place(Vector2(1.f, 0.f), Vector2(-150.f, 420.f), Vector2(150.f));
        next->onClick.AddListener([hud] {
            if (hud->m_shop) hud->m_shop->OnNextElement();
        });
        Button* select = UI::CreateButton(top, TextTable::Localize("select"), Vector2(520.f, 160.f), ScreenStyle::ACCENT, "SelectButton");
        select->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 420.f), Vector2(520.f, 160.f));
        hud->m_selectText = select->GetObject().GetComponentInChildren<Label>(true);
        select->onClick.AddListener([hud] {
            if (hud->m_shop) hud->m_shop->OnActivate(hud->m_shop->FocusedIndex());
        });
    });
}

void HudShop::OnSetMode(ShopMode mode) {
    if (m_modeText) m_modeText->SetText(TextTable::Localize(mode == ShopMode::Skin ? "skins" : "pets"));
}

void HudShop::OnSetFocusedElement(int index) {
    if (!m_shop) return;
    const bool skins = m_shop->Mode() == ShopMode::Skin;
    std::string name;
    if (skins && SkinManager::IsValidInstance()) name = SkinManager::Instance()->GetName(index);
    if (!skins && PetManager::IsValidInstance()) name = PetManager::Instance()->GetName(index);
    if (m_nameText) m_nameText->SetText(name);
    const Player* player = Player::Instance();
    const bool inUse = player && (skins ? player->Skin() : player->Pet()) == index;
    const bool owned = m_shop->IsOwned(index);
    if (m_stateText) m_stateText->SetText(TextTable::Localize(inUse ? "in_use" : owned ? "select" : "unlock"));
    if (m_selectText) m_selectText->SetText(TextTable::Localize(inUse ? "in_use" : owned ? "select" : "unlock"));
}

bool HudShop::Back() {
    if (Orvix::SubsceneManager::IsValidInstance()) Orvix::SubsceneManager::Instance()->Activate("lobby");
    return true;
}

}  // namespace Tavrin
