/*
 * Shows the player's points as a coin and number, and fades the whole HUD while a dialog is up.
 * Opening registers a listener that both closing and destruction take off again, with m_listening
 * keeping the pair balanced. OnUpdate polls the UI manager, compares the answer with m_popupShown
 * and calls a virtual hook only when it changed.
 */
#include "game/screens/PointsHud.h"

#include <string>

#include "framework/core/EventMessenger.h"
#include "framework/ui/AcquireDisplayer.h"
#include "framework/ui/UIManager.h"
#include "game/progression/Player.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ScreenStyle.h"
#include "platform/core/Object.h"
#include "platform/runtime/Culture.h"
#include "platform/runtime/Format.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UITweenTargets.h"

namespace Tavrin {

using namespace Platform;
using ScreenKit::Present;

// The number is right-aligned, so it grows leftwards, away from the coin: its box ends at -40 +
// 130 = 90 and the coin starts at 140 - 40 = 100.
Transform* PointsHud::BuildPointsCounter(PointsHud& hud, Transform* top) {
    RectTransform* points = UI::CreateRect(top, "GamePoints", Vector2(380.f, 110.f));
    points->Place(Vector2(1.f, 1.f), Vector2(-225.f, -105.f), Vector2(380.f, 110.f));
    hud.m_gamePointsIcon = UI::CreateImage(&points->GetTransform(), ScreenStyle::GOLD, Vector2(80.f), "Coin");
    hud.m_gamePointsIcon->SetSprite(SpriteAtlas::Shared().Circle());
    hud.m_gamePointsIcon->SetRaycastTarget(false);
    hud.m_gamePointsIcon->Rect().SetAnchoredPosition(Vector2(140.f, 0.f));
    hud.m_gamePointsText = ScreenStyle::SkyLabel(&points->GetTransform(), "0", 66.f, Vector2(260.f, 100.f));
    hud.m_gamePointsText->SetAlignment(TextAnchor::MiddleRight);
    hud.m_gamePointsText->Rect().SetAnchoredPosition(Vector2(-40.f, 0.f));
    return &points->GetTransform();
}

void PointsHud::OnOpen() {
    UILayer::OnOpen();
    if (!m_listening) {
        EventMessenger::AddListener(Message::UpdateGamePoints, MessengerAction::Bind<&PointsHud::UpdateGamePoints>(this));
        m_listening = true;
    }
    auto* ui = Present<Orvix::UI::UIManager>();
    // Taking the state here keeps OnUpdate from seeing a change that happened before opening. A
    // HUD opened under a dialog keeps its alpha and is faded in by OnClosedPopup.
    m_popupShown = ui && ui->IsActivatedPopup();
    if (m_canvasGroup && !m_popupShown) m_canvasGroup->SetAlpha(1.f);
    if (auto* acquire = Present<Orvix::UI::AcquireDisplayer>(); acquire && m_gamePointsIcon) {
        Vector3 corners[4];
        m_gamePointsIcon->Rect().GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so their midpoint is the coin's centre.
        acquire->SetCollectPosition((corners[0] + corners[2]) * 0.5f);
    }
    UpdateGamePoints();
}

void PointsHud::OnClose() {
    StopListening();
    UILayer::OnClose();
}

void PointsHud::OnDestroy() {
    StopListening();
    UILayer::OnDestroy();
}

void PointsHud::StopListening() {
    if (!m_listening) return;
    EventMessenger::RemoveListener(Message::UpdateGamePoints, MessengerAction::Bind<&PointsHud::UpdateGamePoints>(this));
    m_listening = false;
}

void PointsHud::OnUpdate() {
    UILayer::OnUpdate();
    auto* ui = Present<Orvix::UI::UIManager>();
    const bool popup = ui && ui->IsActivatedPopup();
    // A second dialog over the first changes nothing here, so no new fade starts.
    if (popup == m_popupShown) return;
    m_popupShown = popup;
    if (popup)
        OnOpenPopup();
    else
        OnClosedPopup();
}

void PointsHud::OnOpenPopup() {
    if (m_canvasGroup) UITween::Fade(*m_canvasGroup, 0.f, POPUP_FADE_SECONDS).SetRealTime();
}

void PointsHud::OnClosedPopup() {
    if (m_canvasGroup) UITween::Fade(*m_canvasGroup, 1.f, POPUP_FADE_SECONDS).SetRealTime();
}

void PointsHud::UpdateGamePoints() {
    // Without a label there is nothing to update; without a player the counter shows 0.
    if (!m_gamePointsText) return;
    const Player* player = Player::Instance();
    std::string text;
    FormatValueTo(text, Culture::Current(), FormatArg(player ? player->GamePoints() : 0), "n0");
    m_gamePointsText->SetText(text);
}

}  // namespace Tavrin
