// The reward dialog: the box falls, opens and shows what was won; the back key waits until the
// confirm button has been up for a moment; game points fly to the counter exactly once.
#include "framework/ui/AcquireDisplayer.h"
#include "game/screens/UIReward.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"
#include "tests/screens/ScreenFixture.h"

using namespace Platform;
using namespace Tavrin;

namespace {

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
    Object::Create("Acquire")->AddComponent<Orvix::UI::AcquireDisplayer>();
    UIReward* reward = OpenReward(RewardType::GamePoints, 1234);
    ASSERT_NE(reward, nullptr);
    int closed = 0;
    reward->OnClosedCallback = [&closed] { ++closed; };
    EXPECT_EQ(reward->CurrentStage(), UIReward::Stage::Dropping);
    EXPECT_FALSE(reward->m_confirmButton->GetObject().ActiveSelf());
    Settle(1.2f);
    EXPECT_NE(reward->CurrentStage(), UIReward::Stage::Dropping);
    host.TapKey(Key::Escape);
    host.Step(2);
    EXPECT_TRUE(ui->IsOpen(UIReward::LAYER_NAME)) << "the back key is locked while the box opens";
    Settle(1.5f);
    EXPECT_EQ(reward->CurrentStage(), UIReward::Stage::Shown);
    EXPECT_TRUE(reward->m_confirmButton->GetObject().ActiveSelf());
    EXPECT_EQ(reward->m_rewardNameText->Text(), "1,234");
    Settle(0.6f);
    EXPECT_TRUE(reward->m_closeByBackkey);

    // Two ways to close at once: the confirm button and the back key in the same frame.
    const Vector2 confirm = Centre(Control(reward, "ConfirmButton"));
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
    std::vector<Image*> blocks;
    reward->m_skinBodyObject->GetComponentsInChildren(blocks, true);
    ASSERT_EQ(blocks.size(), 3u);
    // Without a board the four fallback colours: 99 wraps to the fourth.
    const Color top = blocks[0]->GetColor();
    EXPECT_NEAR(top.r, 0.9f, 1e-4f);
    EXPECT_NEAR(blocks[1]->GetColor().r, 0.9f * 0.8f, 1e-4f) << "each lower block darker";
    Settle(3.f);
    EXPECT_EQ(reward->CurrentStage(), UIReward::Stage::Shown) << "the dialog still runs";
}

TEST_F(Reward, EachBoxDrawsItsColourFromTheBlockColours) {
    std::vector<Color> seen;
    for (int i = 0; i < 24; ++i) {
        UIReward* reward = OpenReward(RewardType::Pet, 0);
        seen.push_back(reward->BoxColor());
        reward->OnClosedCallback = nullptr;
        ui->OnClose(reward);
        host.Step();
    }
    int different = 0;
    for (const Color& c : seen) different += (c.r != seen[0].r || c.g != seen[0].g || c.b != seen[0].b) ? 1 : 0;
    EXPECT_GT(different, 0) << "a new draw for every dialog";
}
