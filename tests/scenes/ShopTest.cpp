/*
 * Plays the shop in the built game scene through a headless host, entering from the lobby by its
 * button and leaving by the back button. The first test follows focus, ownership and equipping
 * down to the saved profile; the second looks at the row of elements, the camera rig and the
 * tweens on the same path. Buttons are pressed through the HUD, while some calls go straight to
 * the ShopSubscene to pass an index directly. The current player and the message listeners are
 * reached through static calls, so each test resets the player at its end, and the first removes
 * its listener.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "framework/core/EventMessenger.h"
#include "framework/core/SubsceneManager.h"
#include "game/progression/Player.h"
#include "game/progression/SkinManager.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LobbySubscene.h"
#include "game/scenes/ShopSubscene.h"
#include "game/screens/HudShop.h"
#include "game/screens/ModelView.h"
#include "framework/ui/UIManager.h"
#include "game/progression/Pet.h"
#include "game/stacking/ColorController.h"
#include "game/stacking/Entity.h"
#include "platform/core/Debug.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/core/HeadlessHost.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/framework/TempDir.h"
#include "tests/scenes/SceneTestKit.h"

using namespace Tavrin;
using SceneTest::Press;
using SceneTest::ReturningPlayer;

namespace {

int g_skinMessages = 0;
void OnSkin() { ++g_skinMessages; }

TEST(Shop, ThroughTheLobbyTheCarouselStopsAtItsEndsAndEquipsOnlyOwnedSkins) {
    TestSupport::TempDir data;
    Platform::HeadlessHost host(ReturningPlayer(data));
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
    // The count comes from the running shop, so the end checks hold for a table of another length
    // as long as it has more than two skins.
    const int count = shop->ElementCount();
    ASSERT_GT(count, 2);
    // Two steps more than there are elements, so the end is passed from whatever index the focus
    // had. With 5 skins and focus 0, four steps reach index 4 and the other three push against the
    // end.
    for (int i = 0; i < count + 2; ++i) shop->OnNextElement();
    EXPECT_EQ(shop->FocusedIndex(), count - 1) << "next on the last element stays there";

    EventMessenger::AddListener(Message::UpdateSkin, MessengerAction::Bind<&OnSkin>());
    // The counter is a global and keeps its value between tests, so it is zeroed just before the
    // choices it has to count.
    g_skinMessages = 0;
    Player& player = *Player::Instance();
    const int before = player.Skin();
    // The refusal below means something only if the last skin is not owned yet.
    ASSERT_FALSE(player.HasSkin(count - 1));
    // Called directly with the index, so the refusal is tested in the shop itself and does not
    // depend on what the select button offers.
    shop->OnActivate(count - 1);
    EXPECT_EQ(player.Skin(), before) << "an unowned skin is not equipped";
    EXPECT_EQ(g_skinMessages, 0);
    player.AddSkin(count - 1);
    // The HUD learns of the gift on the next focus, as after a purchase.
    Press(host, *hud, "PrevButton");
    // Back to the last skin after one step away: with 5 skins the focus goes 4, 3, 4, and arriving
    // there refreshes the HUD before select is pressed.
    Press(host, *hud, "NextButton");
    Press(host, *hud, "SelectButton");
    EXPECT_EQ(player.Skin(), count - 1);
    EXPECT_EQ(g_skinMessages, 1) << "one broadcast per choice";
    Player::ResetInstance();
    // With the instance dropped first, the skin compared here comes from player.dat and not from
    // memory. The reference `player` is not used after the reset.
    Player* saved = Player::Load(data.File("player.dat"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Skin(), count - 1) << "the choice is saved";
    EventMessenger::RemoveListener(Message::UpdateSkin, MessengerAction::Bind<&OnSkin>());

    Press(host, *hud, "BackButton");
    EXPECT_EQ(Orvix::SubsceneManager::Instance()->Current(), scene.lobby);
    Player::ResetInstance();
    Platform::Debug::SetStderrEnabled(true);
}

// The profile is prepared before the scene is built: pet 2 and skin 3 are equipped, and skin 10 is
// owned but put away. Pet 0 is expected in colour too although the lambda does not add it.
TEST(Shop, TheCarouselStandsInARowTheCameraGlidesToTheFocusAndEquippingMovesTheSpin) {
    TestSupport::TempDir data;
    Platform::HeadlessHost host(ReturningPlayer(data, [](Player& p) {
        p.AddPet(2);
        p.SetPet(2);
        p.AddSkin(3);
        p.AddSkin(10);
        p.SetSkin(3);
    }));
    GameScene scene = GameScene::Build();
    host.Step(2);
    auto* ui = Orvix::UI::UIManager::Instance();
    // Fetched while the lobby shows and kept, so the same camera can be checked when the shop
    // opens and after it closes.
    Platform::Camera* board = Platform::Camera::Main();
    ASSERT_NE(board, nullptr);
    Press(host, *ui->CurrentHud(), "ShopButton");
    auto* shop = dynamic_cast<ShopSubscene*>(Orvix::SubsceneManager::Instance()->Current());
    ASSERT_NE(shop, nullptr);
    Orvix::UI::UILayer* hud = ui->CurrentHud();
    EXPECT_FALSE(board->Enabled()) << "the board's camera rests while the shop shows";
    auto* hudShop = dynamic_cast<HudShop*>(hud);
    ASSERT_NE(hudShop, nullptr);
    ASSERT_NE(hudShop->m_preview, nullptr);
    EXPECT_FALSE(hudShop->m_preview->GetObject().ActiveSelf()) << "the row is in the scene: no second picture in the HUD";
    EXPECT_EQ(hudShop->PreviewPet(), nullptr);
    ASSERT_NE(shop->ShopCamera(), nullptr);

    // Pets first: owned in colour and cheering, the rest black; the equipped one is in front.
    ASSERT_EQ(shop->Mode(), ShopMode::Pet);
    ASSERT_EQ(static_cast<int>(shop->Elements().size()), shop->ElementCount());
    for (int i = 0; i < shop->ElementCount(); ++i) {
        Platform::Object* element = shop->Elements()[static_cast<size_t>(i)].Get();
        ASSERT_NE(element, nullptr);
        // The row runs towards negative x while the rig is checked at positive x: for index 2
        // these are -2 and +2 distances. Both are local positions, each relative to its own
        // parent, so their signs are not directly comparable.
        EXPECT_FLOAT_EQ(element->GetTransform().LocalPosition().x, -ShopSubscene::ELEMENT_DISTANCE * static_cast<float>(i));
        const Pet* pet = element->GetComponent<Pet>();
        ASSERT_NE(pet, nullptr);
        // The red channel alone tells the two apart: 1 for an owned pet, 0 for a black one.
        EXPECT_EQ(pet->GetColor().r, i == 0 || i == 2 ? 1.f : 0.f) << "pet " << i << ": owned ones in colour";
        EXPECT_EQ(pet->IsActivated(), i == 2) << "only the equipped pet in front is live";
    }
    EXPECT_EQ(shop->FocusedIndex(), 2);
    EXPECT_FLOAT_EQ(shop->CameraRig()->LocalPosition().x, 2.f * ShopSubscene::ELEMENT_DISTANCE) << "placed at once";

    // Skins: the equipped one spins, owned ones wear their block colour, the rest are black.
    Press(host, *hud, "SkinTab");
    ASSERT_EQ(shop->Mode(), ShopMode::Skin);
    EXPECT_EQ(shop->FocusedIndex(), 3);
    EXPECT_FLOAT_EQ(shop->CameraRig()->LocalPosition().x, 3.f * ShopSubscene::ELEMENT_DISTANCE);
    const std::vector<Platform::Color>& colors = ColorController::Instance()->m_blockColors;
    ASSERT_FALSE(colors.empty());
    // Gives the colour of the first block found under an element. An element without blocks gives
    // a colour of -1, which matches neither black nor a block colour, so the comparison fails
    // instead of reading an empty list.
    auto topColor = [&](int id) {
        std::vector<Entity*> blocks;
        shop->Elements()[static_cast<size_t>(id)].Get()->GetComponentsInChildren(blocks);
        return blocks.empty() ? Platform::Color(-1.f) : blocks.front()->GetColor();
    };
    // Index 10 is used directly below, so the row must have at least eleven elements.
    ASSERT_GT(shop->ElementCount(), 10);
    // The colour list is shorter than the skin list may be, so the index wraps: with 7 colours
    // skin 10 would take colour 3.
    EXPECT_EQ(topColor(10), colors[10 % colors.size()]) << "skin 10 takes the block colour of its index";
    EXPECT_EQ(topColor(4), Platform::Color(0.f, 0.f, 0.f, 1.f)) << "an unowned skin is a black sample";
    // Tweens are looked up by the transform's address. Both references stay in use until the shop
    // is left, so the row must not be rebuilt in between.
    Platform::Transform& three = shop->Elements()[3].Get()->GetTransform();
    Platform::Transform& ten = shop->Elements()[10].Get()->GetTransform();
    EXPECT_TRUE(Platform::Tween::IsTweening(&three));
    EXPECT_FALSE(Platform::Tween::IsTweening(&ten));

    // The camera glides: a few frames after next it is between the two, then at the new one.
    Press(host, *hud, "NextButton");
    EXPECT_EQ(shop->FocusedIndex(), 4);
    EXPECT_FLOAT_EQ(shop->CameraTarget().x, 4.f * ShopSubscene::ELEMENT_DISTANCE);
    host.Step(120);
    EXPECT_NEAR(shop->CameraRig()->LocalPosition().x, 4.f * ShopSubscene::ELEMENT_DISTANCE, 0.01f);

    host.Step(30);
    // Skin 10 is equipped while the focus is still on 4: activation goes by the index passed in,
    // not by the focus.
    shop->OnActivate(10);
    EXPECT_EQ(Player::Instance()->Skin(), 10);
    EXPECT_FALSE(Platform::Tween::IsTweening(&three)) << "the skin put away stops turning";
    // Stopping the tween is not enough; the skin must also be turned back to face the front, not
    // left at the angle it had reached.
    EXPECT_NEAR(three.LocalEulerAngles().y, 0.f, 0.01f);
    EXPECT_TRUE(Platform::Tween::IsTweening(&ten));

    Press(host, *hud, "BackButton");
    EXPECT_EQ(Orvix::SubsceneManager::Instance()->Current(), scene.lobby);
    EXPECT_TRUE(board->Enabled()) << "the board's camera is back in the lobby";
    EXPECT_TRUE(shop->Elements().empty()) << "the carousel goes with the shop";
    Player::ResetInstance();
    Platform::Debug::SetStderrEnabled(true);
}

}  // namespace
