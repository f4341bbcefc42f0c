// The shop's HUD through taps on its buttons: which of select and buy shows for the focused
// element, buying with too few points or something already owned, a purchase whose save fails,
// two buttons in one frame, the video for free points watched and skipped, and the back keys.
#include "framework/core/Subscene.h"
#include "framework/core/SubsceneManager.h"
#include "game/progression/EconomySettings.h"
#include "game/progression/PetCatalog.h"
#include "game/progression/PetManager.h"
#include "game/progression/SkinManager.h"
#include "game/progression/SkinTextures.h"
#include "game/screens/ModelView.h"
#include "game/stacking/Entity.h"
#include "platform/anim/Animator.h"
#include "game/progression/RewardedVideo.h"
#include "game/screens/ConsentDialogs.h"
#include "game/screens/HudShop.h"
#include "game/screens/SmallDialogs.h"
#include "game/screens/UIReward.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"
#include "tests/screens/ScreenFixture.h"

using namespace Platform;
using namespace Tavrin;

namespace {

// Fixture for the shop tests. SetUp pins the prices and the owned skins, OpenShop opens the HUD
// with callbacks that write into the vectors below, and a test then taps controls by name and
// compares the player, the top dialog and those vectors.
class Shop : public ScreenTest::Fixture {
protected:
    // The base fixture goes first because the lines after it use its player. The prices are pinned
    // so that the tests can expect exact sums: 200 for a skin, 300 for a pet, 25 for a video.
    void SetUp() override {
        ScreenTest::Fixture::SetUp();
        EconomySettings settings;
        settings.m_skinCost = 200;
        settings.m_petCost = 300;
        settings.m_adRewardGamePoints = 25;
        EconomySettings::SetCurrent(settings);
        // Skins 0 and 2 are owned and 0 is in use, which gives the tests three kinds of focus: 0
        // is in use, 2 is owned but idle, 5 is not owned.
        player->AddSkin(0);
        player->SetSkin(0);
        player->AddSkin(2);
        Object* root = Object::Create("Subscenes");
        // The sub-scene objects have to hang under the root before the manager is initialised.
        // They are named with capitals, while the back key test activates and compares them in
        // lower case.
        for (const char* name : {"Lobby", "Shop"}) Object::Create(name, &root->GetTransform())->AddComponent<Orvix::Subscene>();
        subscenes = root->AddComponent<Orvix::SubsceneManager>();
        subscenes->Initialize();
    }
    // Provider and settings are set through static calls and would outlive the test, so they are
    // taken back here. One test's provider holds a reference to a local counter, which is gone
    // once that test's body ends.
    void TearDown() override {
        RewardedVideo::SetProvider(nullptr);
        EconomySettings::ResetCurrent();
        ScreenTest::Fixture::TearDown();
    }
    // The shop as its sub-scene opens it: the HUD, its callbacks, the mode and a focus.
    HudShop* OpenShop(ShopMode mode, int32_t focus) {
        auto* hud = Open<HudShop>(HudShop::LAYER_NAME);
        // Both callbacks are attached before the mode and the focus are set, so whatever the HUD
        // reports while opening would be recorded as well. The mode check reads the last entry and
        // does not depend on that.
        hud->OnActivate = [this](int32_t id) { activated.push_back(id); };
        hud->OnToggleShopModeCallback = [this](ShopMode m) { modes.push_back(m); };
        hud->SetMode(mode);
        hud->OnSetFocusedElement(focus);
        // Waits out the pop-in of the buttons. Centres and resting positions read after OpenShop
        // are then final ones.
        Settle(0.6f);
        return hud;
    }
    // Reads the control's own active flag, so the answer is about being switched on and not about
    // opacity or place.
    bool Shown(HudShop* hud, const char* name) { return Control(hud, name)->GetObject().ActiveSelf(); }
    // Closes from the top down and asks for the top dialog again after each one, so a dialog that
    // opens because another closed is closed too. The wait lets the closing finish before the next
    // look.
    void CloseDialogs() {
        for (Orvix::UI::UILayer* top = ui->TopDialog(); top; top = ui->TopDialog()) {
            top->Close();
            Settle(0.5f);
        }
    }
    // Where a jumping control stands now against where it rests.
    static float Lift(Transform* t, const Vector3& rest) { return glm::length(t->LocalPosition() - rest); }

    // Ids passed to OnActivate in the order of the calls; an element activated twice would show as
    // an extra entry.
    std::vector<int32_t> activated;
    std::vector<ShopMode> modes;
    // Set by SetUp; the back key test is the one that uses it.
    Orvix::SubsceneManager* subscenes = nullptr;
};

}  // namespace

TEST_F(Shop, TheFocusedElementShowsSelectOrBuyOrNeither) {
    struct Case {
        int32_t focus;
        bool select;
        bool unlock;
    };
    HudShop* hud = OpenShop(ShopMode::Skin, 0);
    // The walk ends on 0 again, so hiding both buttons is also checked after the buy button was up
    // for 5, not just on a HUD that has not shown one yet.
    for (const Case c : {Case{0, false, false}, Case{2, true, false}, Case{5, false, true}, Case{0, false, false}}) {
        hud->OnSetFocusedElement(c.focus);
        Settle(0.6f);
        EXPECT_EQ(Shown(hud, "SelectButton"), c.select) << c.focus;
        EXPECT_EQ(Shown(hud, "UnlockButton"), c.unlock) << c.focus;
    }
    // There is no Settle between this focus and the tap below. The texts must be right at once,
    // and the tap must land while the button is still animating.
    hud->OnSetFocusedElement(5);
    EXPECT_EQ(hud->m_scoreText->Text(), Orvix::Table::TextTable::Localize("highest_score") + ":" + Orvix::Table::TextTable::Localize("none"))
        << "an unowned element: the label, a colon and none";
    // The price follows the mode with the focus left alone: 200 for a skin here, 300 once the tab
    // has switched to pets.
    EXPECT_EQ(hud->m_unlockCostText->Text(), "200");
    // The buy button is popping in from nothing here; it must not take the tap meant for the tab.
    Tap(hud, "PetTab");
    EXPECT_EQ(hud->Mode(), ShopMode::Pet);
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back(), ShopMode::Pet);
    EXPECT_EQ(hud->m_unlockCostText->Text(), "300");
}

TEST_F(Shop, BuyingWithTooFewPointsChangesNothingAndABuyBecomesActiveWhenTheRewardCloses) {
    // 150 points against a price of 200, so the first tap is refused.
    player->AddGamePoints(150);
    HudShop* hud = OpenShop(ShopMode::Skin, 5);
    // Resting places are taken after OpenShop has settled and before the refused tap; any later
    // they would include the jump.
    const Vector3 buttonRest = hud->m_unlockButton->GetTransform().LocalPosition();
    const Vector3 pointsRest = hud->m_gamePointsAnchor->LocalPosition();
    Tap(hud, "UnlockButton");
    EXPECT_FALSE(player->HasSkin(5));
    EXPECT_EQ(player->GamePoints(), 150);
    EXPECT_FALSE(ui->IsOpen(UIReward::LAYER_NAME));
    // Five frames in, the jump is still under way. Measured only after it had ended, the lift
    // would be near zero and prove nothing.
    host.Step(5);
    EXPECT_GT(Lift(&hud->m_unlockButton->GetTransform(), buttonRest), 1.f) << "the button jumps";
    EXPECT_GT(Lift(hud->m_gamePointsAnchor, pointsRest), 1.f) << "the points jump";
    Settle(0.6f);
    EXPECT_LT(Lift(hud->m_gamePointsAnchor, pointsRest), 0.01f) << "and come back to rest";

    // 150 + 100 = 250, which covers the 200 and leaves the 50 checked below and again after
    // loading.
    player->AddGamePoints(100);
    Tap(hud, "UnlockButton");
    EXPECT_TRUE(player->HasSkin(5));
    EXPECT_EQ(player->GamePoints(), 50);
    // The cast gives null both for no dialog and for a dialog of another kind, so the assertion
    // stops the test before the pointer is used.
    auto* reward = dynamic_cast<UIReward*>(ui->TopDialog());
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->Type(), RewardType::Skin);
    EXPECT_TRUE(activated.empty()) << "active only when the reward dialog closes";
    Settle(0.5f);
    EXPECT_FLOAT_EQ(hud->GetObject().GetComponent<AlphaGroup>()->Alpha(), 0.f) << "the HUD steps back under the dialog";
    CloseDialogs();
    Settle(0.3f);
    EXPECT_FLOAT_EQ(hud->GetObject().GetComponent<AlphaGroup>()->Alpha(), 1.f);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], 5);
    // Drops the player in memory and reads the file back, so the skin and the 50 points have to
    // have been written by the purchase itself.
    Player::ResetInstance();
    Player* saved = Player::Load(dir + "/player.dat");
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->HasSkin(5));
    EXPECT_EQ(saved->GamePoints(), 50);
    // The fixture's pointer still names the player that was dropped, so it has to move to the
    // loaded one before anything uses it again.
    player = saved;
}

TEST_F(Shop, APurchaseWhoseSaveFailsIsKeptPaidOnceAndTold) {
    Player::ResetInstance();
    // /dev/null is a device and not a directory, so no file can be made beneath it and saving to
    // this path fails.
    player = Player::Create("/dev/null/player.dat");
    player->AddGamePoints(1000);
    HudShop* hud = OpenShop(ShopMode::Pet, 3);
    const Vector2 unlock = Centre(Control(hud, "UnlockButton"));
    // Two touches 10 apart, both on the button, in one frame. Paying for both would leave 1000 -
    // 600 = 400 points instead of 700.
    TapTogether(unlock, Vector2(unlock.x + 10.f, unlock.y));
    host.Step(3);
    EXPECT_TRUE(player->HasPet(3));
    EXPECT_EQ(player->GamePoints(), 700) << "paid once";
    EXPECT_TRUE(ui->IsOpen(UIMessageBox::LAYER_NAME)) << "the player is told the save failed";
    CloseDialogs();
    EXPECT_FALSE(Shown(hud, "UnlockButton"));
    // Comparing the whole vector catches a second activation as well as a wrong id.
    EXPECT_EQ(activated, std::vector<int32_t>{3}) << "the purchase becomes the active pet once";
}

TEST_F(Shop, AnElementThatBecameOwnedMeanwhileIsNotPaidForAgain) {
    player->AddGamePoints(500);
    HudShop* hud = OpenShop(ShopMode::Skin, 5);
    ASSERT_TRUE(Shown(hud, "UnlockButton"));
    player->AddSkin(5);  // a gift elsewhere while the shop still offers it
    // The focus is not set again after the gift, so the button is stale and the tap gets as far as
    // the purchase. The log line proves that: a tap that missed would leave the points at 500 too,
    // but write nothing.
    Tap(hud, "UnlockButton");
    EXPECT_EQ(player->GamePoints(), 500);
    EXPECT_EQ(Logged("Already unlocked skin - 5"), 1u);
    EXPECT_FALSE(ui->IsOpen(UIReward::LAYER_NAME));
    EXPECT_TRUE(activated.empty());
}

TEST_F(Shop, BuyAndATabInOneFrameBuyOnlyWhatWasShown) {
    player->AddGamePoints(1000);
    HudShop* hud = OpenShop(ShopMode::Skin, 5);
    // Both centres are read before either tap, since switching the tab changes what the HUD shows.
    const Vector2 unlock = Centre(Control(hud, "UnlockButton"));
    const Vector2 tab = Centre(Control(hud, "PetTab"));
    TapTogether(unlock, tab);
    host.Step(3);
    EXPECT_TRUE(player->HasSkin(5));
    EXPECT_EQ(player->PetList().Count(), 0u) << "no pet bought by a tap meant for a skin";
    // A pet in place of the skin would leave 700, and both together 500.
    EXPECT_EQ(player->GamePoints(), 800) << "paid once, the skin's price";
}

TEST_F(Shop, TheVideoButtonPaysOnceAndGoesUntilTheNextVisit) {
    // The provider answers inside the call, before a frame has passed, so payment, dialog and
    // hidden button have to cope with a result that comes back at once.
    RewardedVideo::SetProvider([](RewardedVideo::Done done) { done(true); });
    HudShop* hud = OpenShop(ShopMode::Skin, 0);
    ASSERT_TRUE(Shown(hud, "AdButton"));
    // The sum is compared with what the player had before, so the check does not depend on the
    // starting points.
    const int32_t before = player->GamePoints();
    Tap(hud, "AdButton");
    EXPECT_EQ(player->GamePoints(), before + 25);
    EXPECT_FALSE(Shown(hud, "AdButton"));
    auto* reward = dynamic_cast<UIReward*>(ui->TopDialog());
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->Value(), 25);
    CloseDialogs();
    // The old pointer is not used after Close; the second OpenShop replaces it.
    hud->Close();
    Settle(0.3f);
    // Without a provider there is no video to offer, so on the second visit it is availability
    // that decides about the button.
    RewardedVideo::SetProvider(nullptr);
    hud = OpenShop(ShopMode::Skin, 0);
    EXPECT_FALSE(Shown(hud, "AdButton")) << "no video ready, no button";
}

TEST_F(Shop, ASkippedVideoPaysNothingAndKeepsTheButton) {
    int shown = 0;
    // The counter is captured by reference and lives in this body, so the provider must not be
    // called after the test has ended; TearDown removes it.
    RewardedVideo::SetProvider([&shown](RewardedVideo::Done done) {
        ++shown;
        done(false);
    });
    HudShop* hud = OpenShop(ShopMode::Skin, 0);
    const int32_t before = player->GamePoints();
    Tap(hud, "AdButton");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(player->GamePoints(), before);
    EXPECT_TRUE(Shown(hud, "AdButton"));
    EXPECT_EQ(ui->TopDialog(), nullptr);
    // The second tap reaches the provider only if the skipped video left no request pending and
    // the button still works.
    Tap(hud, "AdButton");
    EXPECT_EQ(shown, 2) << "another try is offered";
}

TEST_F(Shop, TheBackKeyAsksToQuitAndTheBackButtonGoesToTheLobby) {
    subscenes->Activate("shop");
    // Skin 2 is focused and owned but not in use. If leaving selected the focused element, the
    // last check would find 2 instead of 0.
    HudShop* hud = OpenShop(ShopMode::Skin, 2);
    host.TapKey(Key::Escape);
    host.Step(2);
    EXPECT_TRUE(ui->IsOpen(UIQuit::LAYER_NAME));
    EXPECT_EQ(subscenes->Current()->Name(), "shop");
    // The same key means something else now: the first press opened the question, this one has to
    // close it and leave the shop where it is.
    host.TapKey(Key::Escape);
    Settle(0.5f);
    EXPECT_FALSE(ui->IsOpen(UIQuit::LAYER_NAME)) << "the back key closes the question again";
    Tap(hud, "BackButton");
    // Read straight after the tap with no Settle, so a change that waited for a fade would still
    // report the shop.
    EXPECT_EQ(subscenes->Current()->Name(), "lobby") << "at once, without a fade";
    EXPECT_EQ(player->Skin(), 0) << "leaving chooses nothing";
}

TEST_F(Shop, TheFocusedElementStandsInTheMiddleAsItselfAndBlackUntilOwned) {
    host.GetEngine().System<UISystem>().KeepStatistics();  // the preview's triangles are those of a drawn frame
    Object* content = Object::Create("Content");
    auto* skins = content->AddComponent<SkinManager>();
    // The position in the list is the skin's id. Six textures cover ids 0 to 5, and 5 is the
    // highest skin focused below.
    for (int id = 0; id < 6; ++id) skins->m_textures.push_back(SkinTextures::Generate(id));
    auto* pets = content->AddComponent<PetManager>();
    PetCatalog::Load().Configure(*pets);
    // The pets mirror the skins: 1 is in use, 2 is owned but idle, 4 is not owned.
    player->AddPet(1);
    player->SetPet(1);
    player->AddPet(2);
    struct Case {
        ShopMode mode;
        int32_t focus;
        bool black;
        bool lively;  // turning (a skin) or cheering (a pet): the one in use
    };
    HudShop* hud = OpenShop(ShopMode::Skin, 0);
    // Three skins and then three pets, each time in use, owned, not owned. The last case is a pet,
    // which the check after the loop needs.
    for (const Case c : {Case{ShopMode::Skin, 0, false, true}, Case{ShopMode::Skin, 2, false, false}, Case{ShopMode::Skin, 5, true, false},
                         Case{ShopMode::Pet, 1, false, true}, Case{ShopMode::Pet, 2, false, false}, Case{ShopMode::Pet, 4, true, false}}) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " " << c.focus);
        hud->SetMode(c.mode);
        hud->OnSetFocusedElement(c.focus);
        Settle(0.5f);
        EXPECT_GT(hud->m_preview->DrawnTriangles(), 6u);
        if (c.mode == ShopMode::Skin) {
            ASSERT_NE(hud->m_preview->Model(), nullptr);
            EXPECT_EQ(hud->m_preview->Model(), hud->m_showcase.Root());
            // The red channel alone stands for black here. That works as long as the owned skins
            // in the table have some red in them.
            EXPECT_EQ(hud->m_showcase.Blocks()[0]->GetColor().r == 0.f, c.black);
            // The angle is read twice, half a second apart. A skin in use must have turned; the
            // others must give exactly the same value, with no tolerance.
            const float yaw = hud->m_showcase.Root()->GetTransform().LocalEulerAngles().y;
            Settle(0.5f);
            EXPECT_EQ(hud->m_showcase.Root()->GetTransform().LocalEulerAngles().y != yaw, c.lively);
        } else {
            Pet* pet = hud->PreviewPet();
            ASSERT_NE(pet, nullptr);
            EXPECT_EQ(hud->m_preview->Model(), &pet->GetObject());
            EXPECT_EQ(pet->GetColor().r == 0.f, c.black);
            EXPECT_EQ(pet->GetAnimator()->IsActiveAndEnabled(), !c.black) << "a silhouette stands still";
            // The state is compared for owned pets alone, since the animator of a silhouette is
            // switched off.
            if (!c.black) {
                EXPECT_EQ(pet->GetAnimator()->CurrentStateName(), c.lively ? "Rewarded" : "Idle");
            }
        }
    }
    EXPECT_EQ(pets->CurrentPet(), nullptr) << "the shop's pet is not the one on the tower";
    // A Ref reads as null once its object is destroyed, which a plain pointer could not tell. It
    // has to be taken before Close, while the HUD still has its pet.
    Ref<Pet> shown(hud->PreviewPet());
    hud->Close();
    Settle(0.5f);
    EXPECT_EQ(shown.Get(), nullptr) << "nothing is left behind when the shop closes";
}
