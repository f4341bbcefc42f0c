// The reward dialog: the box falls, opens and shows what was won; the back key waits until the
// confirm button has been up for a moment; game points fly to the counter exactly once; a skin
// stands on real blocks wearing its texture and a pet is the pet itself, animating.
#include "framework/ui/AcquireDisplayer.h"
#include "game/progression/PetCatalog.h"
#include "game/progression/PetManager.h"
#include "game/progression/SkinManager.h"
#include "game/progression/SkinTextures.h"
#include "game/screens/ModelView.h"
#include "game/screens/UIReward.h"
#include "game/stacking/Entity.h"
#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"
#include "tests/screens/ScreenFixture.h"

using namespace Platform;
using namespace Tavrin;

namespace {

// Opens the reward dialog with its two arguments, the type and a value that is an amount for game
// points and an id for a skin or a pet. OpenReward runs a single frame, so the caller still finds
// the box dropping and moves it on with Settle. There is no skin or pet manager here, which is
// what the tests of the fallbacks need.
class Reward : public ScreenTest::Fixture {
protected:
    UIReward* OpenReward(RewardType type, int32_t value) {
        auto* reward = ui->Open<UIReward>(UIReward::LAYER_NAME, {std::any(type), std::any(value)});
        host.Step();
        return reward;
    }
};

}  // namespace

TEST_F(Reward, TheBoxDropsOpensAndRevealsThenTheBackKeyCloses) {
    // Game points fly through this displayer, which has no items set up, so each flight leaves a
    // line in the log that can be counted.
    Object::Create("Acquire")->AddComponent<Orvix::UI::AcquireDisplayer>();
    UIReward* reward = OpenReward(RewardType::GamePoints, 1234);
    ASSERT_NE(reward, nullptr);
    int closed = 0;
    reward->OnClosedCallback = [&closed] { ++closed; };
    EXPECT_EQ(reward->CurrentStage(), UIReward::Stage::Dropping);
    EXPECT_FALSE(reward->m_confirmButton->GetObject().ActiveSelf());
    // 1.2 seconds are enough for the drop but not for the whole opening, so the back key below
    // arrives while it is still locked.
    Settle(1.2f);
    EXPECT_NE(reward->CurrentStage(), UIReward::Stage::Dropping);
    host.TapKey(Key::Escape);
    host.Step(2);
    EXPECT_TRUE(ui->IsOpen(UIReward::LAYER_NAME)) << "the back key is locked while the box opens";
    Settle(1.5f);
    EXPECT_EQ(reward->CurrentStage(), UIReward::Stage::Shown);
    EXPECT_TRUE(reward->m_confirmButton->GetObject().ActiveSelf());
    EXPECT_EQ(reward->m_rewardNameText->Text(), "1,234");
    // The button is already up, but the back key is released a moment later, hence the extra 0.6
    // seconds.
    Settle(0.6f);
    EXPECT_TRUE(reward->m_closeByBackkey);

    // Two ways to close at once: the confirm button and the back key in the same frame.
    const Vector2 confirm = Centre(Control(reward, "ConfirmButton"));
    // The tap and the key are both queued before the next step, so they reach the dialog in the
    // same frame.
    host.Tap(confirm.x, confirm.y);
    host.TapKey(Key::Escape);
    host.Step(3);
    Settle();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ui->IsOpen(UIReward::LAYER_NAME));
    // No item called "gamepoints" is set up here, so each flight asked for says so once.
    EXPECT_EQ(Logged("Item not found - name: gamepoints"), static_cast<size_t>(UIReward::GAME_POINT_ITEMS));
}

TEST_F(Reward, ASkinWithoutATextureIsLoggedAndTheBodyColourWrapsAround) {
    UIReward* reward = OpenReward(RewardType::Skin, 99);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(Logged("Invalid skin: 99"), 1u);
    EXPECT_EQ(reward->m_rewardNameText->Text(), "") << "no name for a skin that is not there";
    const std::vector<Entity*>& blocks = reward->m_skinShowcase.Blocks();
    ASSERT_EQ(blocks.size(), 3u);
    // Without a board the four fallback colours: 99 wraps to the fourth.
    EXPECT_NEAR(blocks[0]->GetColor().r, 0.9f, 1e-4f);
    EXPECT_NEAR(blocks[1]->GetColor().r, 0.9f * 0.8f, 1e-4f) << "each lower block darker";
    Settle(3.f);
    EXPECT_EQ(reward->CurrentStage(), UIReward::Stage::Shown) << "the dialog still runs";
}

TEST_F(Reward, EachBoxDrawsItsColourFromTheBlockColours) {
    std::vector<Color> seen;
    // A draw may repeat a colour, so the test asks only that at least one of the later 23 boxes
    // differs from the first.
    for (int i = 0; i < 24; ++i) {
        UIReward* reward = OpenReward(RewardType::Pet, 0);
        seen.push_back(reward->BoxColor());
        reward->OnClosedCallback = nullptr;
        // Tells the manager directly that the dialog has closed, so that no closing animation has
        // to be waited for in each round.
        ui->OnClose(reward);
        host.Step();
    }
    int different = 0;
    for (const Color& c : seen) different += (c.r != seen[0].r || c.g != seen[0].g || c.b != seen[0].b) ? 1 : 0;
    EXPECT_GT(different, 0) << "a new draw for every dialog";
}

namespace {

// Adds the skin and pet managers, so that the dialog finds real content. Skins 0 to 2 are
// generated and the pets come from the catalog; the pet test uses id 1, hence the check for more
// than one. An id of 99 is still unknown here.
class LiveReward : public Reward {
protected:
    void SetUp() override {
        Reward::SetUp();
        Object* content = Object::Create("Content");
        skins = content->AddComponent<SkinManager>();
        for (int id = 0; id < 3; ++id) skins->m_textures.push_back(SkinTextures::Generate(id));
        pets = content->AddComponent<PetManager>();
        PetCatalog::Load().Configure(*pets);
        ASSERT_GT(pets->Count(), 1);
    }
    // The picture the view hands the canvas now, in its local units.
    std::vector<UIVertex> Picture(ModelView& view) {
        // The layout is refreshed first, so that the geometry reflects the frames just run.
        host.GetEngine().System<UISystem>().Refresh();
        return view.Geometry(1.f);
    }
    SkinManager* skins = nullptr;
    PetManager* pets = nullptr;
};

}  // namespace

TEST_F(LiveReward, ASkinStandsOnRealBlocksWearingItsTextureAndTurns) {
    UIReward* reward = OpenReward(RewardType::Skin, 2);
    ASSERT_NE(reward, nullptr);
    const std::shared_ptr<Texture> texture = skins->GetSkin(2);
    for (Entity* block : reward->m_skinShowcase.Blocks()) {
        auto* renderer = block->GetObject().GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->SharedMaterial()->MainTexture(), texture) << "each block wears the skin";
        EXPECT_EQ(block->GetObject().Layer(), Layers::NameToLayer("UI")) << "drawn by the dialog, not by a camera";
    }
    Settle(2.6f);
    ASSERT_EQ(reward->CurrentStage(), UIReward::Stage::Shown);
    ModelView& view = *reward->m_skinView;
    const std::vector<UIVertex> first = Picture(view);
    // At two triangles to a square face, one visible face on each of three blocks would give 6, so
    // more than that means that further sides are seen.
    ASSERT_GT(view.DrawnTriangles(), 6u) << "the faces turned to the viewer of three blocks";
    // The faces sample the skin's tile where the atlas keeps it.
    const Sprite* tile = SpriteAtlas::Shared().Find("model:" + texture->Name());
    ASSERT_NE(tile, nullptr);
    for (const UIVertex& v : first) {
        // The tile's rectangle is held as x, y for the low corner and z, w for the high one. The
        // small margin allows for float rounding.
        ASSERT_GE(v.u, tile->uv.x - 1e-5f);
        ASSERT_LE(v.u, tile->uv.z + 1e-5f);
        ASSERT_GE(v.v, tile->uv.y - 1e-5f);
        ASSERT_LE(v.v, tile->uv.w + 1e-5f);
    }
    const float yaw = reward->m_skinBodyObject->GetTransform().LocalEulerAngles().y;
    Settle(1.f);
    float turned = yaw - reward->m_skinBodyObject->GetTransform().LocalEulerAngles().y;
    // Angles wrap at 360, so the difference is brought back to the nearest turn. From 5 to 355
    // degrees gives 5 - 355 = -350, which rounds to -1 turn, and -350 + 360 = 10.
    turned -= 360.f * std::round(turned / 360.f);
    // Settle(1) runs 61 frames, slightly over a second, which the tolerance of one degree covers.
    EXPECT_NEAR(turned, 10.f, 1.f) << "ten degrees a second about the vertical";
    EXPECT_NE(Picture(view)[0].x, first[0].x) << "and the picture turns with it";
}

TEST_F(LiveReward, APetIsThePetItselfAnimatingAndGoesWithTheDialog) {
    UIReward* reward = OpenReward(RewardType::Pet, 1);
    ASSERT_NE(reward, nullptr);
    Pet* pet = reward->RewardPet();
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->GetTransform().Parent(), reward->m_rewardAnchor);
    EXPECT_EQ(reward->m_rewardNameText->Text(), Orvix::Table::TextTable::Localize(pets->GetName(1)));
    Settle(2.6f);
    ASSERT_EQ(reward->CurrentStage(), UIReward::Stage::Shown);
    Animator* animator = pet->GetAnimator();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->IsActiveAndEnabled());
    EXPECT_EQ(animator->CurrentStateName(), "Rewarded");
    ModelView& view = *reward->m_petView;
    const std::vector<UIVertex> before = Picture(view);
    ASSERT_GT(view.DrawnTriangles(), 20u);
    const double clock = animator->CurrentStateTime();
    Settle(0.25f);
    EXPECT_GT(animator->CurrentStateTime(), clock) << "the animation runs";
    const std::vector<UIVertex> after = Picture(view);
    // Turning parts can change how many triangles are drawn, so a different vertex count already
    // means movement. It also keeps the loop below from reading past the end of `after`.
    bool moved = before.size() != after.size();
    for (size_t i = 0; !moved && i < before.size(); ++i) moved = before[i].x != after[i].x || before[i].y != after[i].y;
    EXPECT_TRUE(moved) << "and the picture shows it moving";
    EXPECT_EQ(pets->CurrentPet(), nullptr) << "the pet on the tower is another one";

    // A Ref turns null when its object is destroyed, whereas the plain `pet` pointer would be left
    // dangling after the close.
    Ref<Pet> shown(pet);
    reward->Close();
    Settle(1.f);
    EXPECT_EQ(shown.Get(), nullptr) << "the pet goes with the dialog";
}

TEST_F(LiveReward, APetIdWithoutATemplateIsLoggedAndTheDialogStillRuns) {
    UIReward* reward = OpenReward(RewardType::Pet, 99);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(Logged("Invalid pet: 99"), 1u);
    EXPECT_EQ(reward->RewardPet(), nullptr);
    Settle(3.f);
    // A missing pet must not hold up the stages: the box still opens and reaches Shown with
    // nothing on the anchor.
    EXPECT_EQ(reward->CurrentStage(), UIReward::Stage::Shown);
}
