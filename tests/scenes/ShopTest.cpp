#include <gtest/gtest.h>

#include <memory>

#include "framework/core/EventMessenger.h"
#include "framework/core/SubsceneManager.h"
#include "game/progression/Player.h"
#include "game/progression/SkinManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LobbySubscene.h"
#include "game/scenes/ShopSubscene.h"
#include "game/screens/HudShop.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/framework/TempDir.h"

using namespace Tavrin;

namespace {

// Taps the named button (or tab) of the layer where a finger would.
void Press(Platform::HeadlessHost& host, Orvix::UI::UILayer& layer, const char* name) {
    std::vector<Platform::Selectable*> buttons;
    layer.GetObject().GetComponentsInChildren(buttons);
    for (Platform::Selectable* b : buttons) {
        if (b->GetObject().Name() != name) continue;
        Platform::Vector3 c[4];
        b->GetObject().GetComponent<Platform::RectTransform>()->GetWorldCorners(c);
        host.Tap((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
        host.Step(3);
        return;
    }
    ADD_FAILURE() << "no button " << name;
}

int g_skinMessages = 0;
void OnSkin() { ++g_skinMessages; }

TEST(Shop, ThroughTheLobbyTheCarouselStopsAtItsEndsAndEquipsOnlyOwnedSkins) {
    TestSupport::TempDir data;
    Platform::Debug::SetStderrEnabled(false);
    Platform::HeadlessConfig config;
    config.dataDir = data.Path();
    Player::ResetInstance();
    LobbySubscene::ResetFirstOpen();
    Platform::HeadlessHost host(config);
    {
        // A player past the first-run guide (which would cover the lobby).
        Player* returning = Player::Create(data.File("player.dat"));
        returning->AddPet(0);
        returning->SetPet(0);
        ASSERT_TRUE(returning->Save());
        Player::ResetInstance();
    }
    GameScene scene = GameScene::Build();
    host.Step(2);
    auto* ui = Orvix::UI::UIManager::Instance();
    ASSERT_NE(ui->CurrentHud(), nullptr);
    Press(host, *ui->CurrentHud(), "ShopButton");
    auto* shop = dynamic_cast<ShopSubscene*>(Orvix::SubsceneManager::Instance()->Current());
    ASSERT_NE(shop, nullptr) << "the shop button opens the shop";
    Orvix::UI::UILayer* hud = ui->CurrentHud();
    ASSERT_EQ(hud->LayerName(), HudShop::LAYER_NAME);

    Press(host, *hud, "SkinTab");
    ASSERT_EQ(shop->Mode(), ShopMode::Skin);
    EXPECT_EQ(shop->FocusedIndex(), Player::Instance()->Skin()) << "the equipped skin is focused first";
    Press(host, *hud, "PrevButton");
    EXPECT_EQ(shop->FocusedIndex(), 0) << "previous on the first element stays there";
    const int count = shop->ElementCount();
    ASSERT_GT(count, 2);
    for (int i = 0; i < count + 2; ++i) shop->OnNextElement();
    EXPECT_EQ(shop->FocusedIndex(), count - 1) << "next on the last element stays there";

    EventMessenger::AddListener(Message::UpdateSkin, MessengerAction::Bind<&OnSkin>());
    g_skinMessages = 0;
    Player& player = *Player::Instance();
    const int before = player.Skin();
    ASSERT_FALSE(player.HasSkin(count - 1));
    shop->OnActivate(count - 1);
    EXPECT_EQ(player.Skin(), before) << "an unowned skin is not equipped";
    EXPECT_EQ(g_skinMessages, 0);
    player.AddSkin(count - 1);
    // The HUD learns of the gift on the next focus, as after a purchase.
    Press(host, *hud, "PrevButton");
    Press(host, *hud, "NextButton");
    Press(host, *hud, "SelectButton");
    EXPECT_EQ(player.Skin(), count - 1);
    EXPECT_EQ(g_skinMessages, 1) << "one broadcast per choice";
    Player::ResetInstance();
    Player* saved = Player::Load(data.File("player.dat"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Skin(), count - 1) << "the choice is saved";
    EventMessenger::RemoveListener(Message::UpdateSkin, MessengerAction::Bind<&OnSkin>());

    Press(host, *hud, "BackButton");
    EXPECT_EQ(Orvix::SubsceneManager::Instance()->Current(), scene.lobby);
    Player::ResetInstance();
    Platform::Debug::SetStderrEnabled(true);
}

}  // namespace
