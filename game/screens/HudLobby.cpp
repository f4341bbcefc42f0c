#include "game/screens/HudLobby.h"

#include "framework/core/SubsceneManager.h"
#include "framework/table/TextTable.h"
#include "game/progression/Player.h"
#include "game/screens/ScreenStyle.h"
#include "game/stubs/UIManager.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/runtime/Culture.h"
#include "platform/runtime/Format.h"
#include "platform/ui/UIFactory.h"

namespace Tavrin {

using namespace Platform;
using Orvix::Table::TextTable;

void HudLobby::RegisterTemplate() {
    Templates::Register(std::string("UI/") + LAYER_NAME, [](Object& root) {
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<AlphaGroup>();
        auto* hud = root.AddComponent<HudLobby>();
        hud->m_layerType = UILayer::Type::Hud;
        Transform* top = &root.GetTransform();

        Label* title = ScreenStyle::SkyLabel(top, "TAVRIN", 150.f, Vector2(900.f, 200.f));
        title->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -300.f), Vector2(900.f, 200.f));
        hud->m_bestText = ScreenStyle::SkyLabel(top, "", 60.f, Vector2(800.f, 90.f));
        hud->m_bestText->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -440.f), Vector2(800.f, 90.f));

        RectTransform* points = UI::CreateRect(top, "GamePoints", Vector2(360.f, 100.f));
        points->Place(Vector2(1.f, 1.f), Vector2(-210.f, -90.f), Vector2(360.f, 100.f));
        Image* coin = UI::CreateImage(&points->GetTransform(), ScreenStyle::GOLD, Vector2(72.f), "Coin");
        coin->SetSprite(SpriteAtlas::Shared().Circle());
        coin->SetRaycastTarget(false);
        coin->Rect().SetAnchoredPosition(Vector2(120.f, 0.f));
        hud->m_gamePointsText = ScreenStyle::SkyLabel(&points->GetTransform(), "0", 64.f, Vector2(240.f, 90.f));
        hud->m_gamePointsText->SetAlignment(TextAnchor::MiddleRight);
        hud->m_gamePointsText->Rect().SetAnchoredPosition(Vector2(-50.f, 0.f));

        // The thumb's third: play, and the shop beside it.
        Button* play = UI::CreateButton(top, TextTable::Localize("play"), Vector2(600.f, 180.f), ScreenStyle::ACCENT, "PlayButton");
        play->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 420.f), Vector2(600.f, 180.f));
        Label* icon = UI::CreateLabel(&play->GetTransform(), UI::Icons::PLAY, 90.f, Vector2(110.f), FontStyle::Icon, "PlayIcon");
        icon->SetColor(Color(1.f));
        icon->Rect().SetAnchoredPosition(Vector2(-210.f, 0.f));
        play->onClick.AddListener([hud] { hud->OnPlay(); });
        Button* shop = ScreenStyle::IconButton(top, UI::Icons::SHOP, TextTable::Localize("shop"), "ShopButton", Vector2(0.f, 0.f), false);
        shop->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 190.f), Vector2(150.f));
        shop->onClick.AddListener([hud] { hud->OnShop(); });
    });
}

void HudLobby::OnOpen() {
    UILayer::OnOpen();
    const Player* player = Player::Instance();
    if (m_bestText) {
        std::string text = TextTable::Localize("highest_score");
        text += " ";
        FormatValueTo(text, Culture::Current(), FormatArg(player ? player->HighestScore() : 0), "n0");
        m_bestText->SetText(text);
    }
    if (m_gamePointsText) {
        std::string text;
        FormatValueTo(text, Culture::Current(), FormatArg(player ? player->GamePoints() : 0), "n0");
        m_gamePointsText->SetText(text);
    }
}

void HudLobby::OnPlay() {
    auto* ui = Orvix::UI::UIManager::IsValidInstance() ? Orvix::UI::UIManager::Instance() : nullptr;
    if (IsClosing() || (ui && ui->IsFading())) return;
    if (Orvix::SubsceneManager::IsValidInstance()) Orvix::SubsceneManager::Instance()->Activate("play", PLAY_FADE_SECONDS);
}

void HudLobby::OnShop() {
    auto* ui = Orvix::UI::UIManager::IsValidInstance() ? Orvix::UI::UIManager::Instance() : nullptr;
    if (IsClosing() || (ui && ui->IsFading())) return;
    if (Orvix::SubsceneManager::IsValidInstance()) Orvix::SubsceneManager::Instance()->Activate("shop");
}

}  // namespace Tavrin
