// The pause dialog over a round in fever: the burst stops where it is while the dialog animates
// on real time, and goes on to its end after resuming.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/SubsceneManager.h"
#include "framework/ui/UIManager.h"
#include "game/progression/Player.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LobbySubscene.h"
#include "game/screens/SmallDialogs.h"
#include "game/stacking/PlayStack.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessHost.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/framework/TempDir.h"
#include "tests/scenes/SceneTestKit.h"

using namespace Tavrin;
using SceneTest::Press;

namespace {

TEST(Pause, DuringFeverTheBurstHoldsWhileTheDialogAnimatesAndGoesOnAfterResuming) {
    TestSupport::TempDir data;
    // A returning player whose gauge is full: the first perfect drop starts fever.
    Platform::HeadlessHost host(SceneTest::ReturningPlayer(data, [](Player& p) {
        p.IncFeverValue(1000);
        EXPECT_TRUE(p.IsFullFever());
    }));
    GameScene scene = GameScene::Build();
    host.Step(2);
    auto* ui = Orvix::UI::UIManager::Instance();
    Press(host, *ui->CurrentHud(), "PlayButton");
    PlayStack& board = *scene.board.board;
    for (int i = 0; i < 600 && !board.EnableTouch(); ++i) host.Step(1);
    ASSERT_TRUE(board.EnableTouch()) << "the round waits for a tap";

    // Shift held makes the board drop the block itself, exactly in place: a perfect drop.
    host.PressKey(Platform::Key::LeftShift);
    for (int i = 0; i < 300 && !board.IsState(PlayStack::STATE_FEVER); ++i) host.Step(1);
    host.ReleaseKey(Platform::Key::LeftShift);
    ASSERT_TRUE(board.IsState(PlayStack::STATE_FEVER));
    const int atFever = board.CurrentFloor();
    host.Step(90);  // into the burst
    const int before = board.CurrentFloor();

    host.TapKey(Platform::Key::Escape);
    host.Step(2);
    auto* pause = dynamic_cast<UIPause*>(ui->TopDialog());
    ASSERT_NE(pause, nullptr) << "the back key in a round opens the pause";
    host.Step(120);
    EXPECT_TRUE(pause->IsShown()) << "the dialog faded in on real time";
    EXPECT_EQ(board.CurrentFloor(), before) << "no floor rises while paused";
    EXPECT_TRUE(board.IsState(PlayStack::STATE_FEVER));

    Press(host, *pause, "ResumeButton");
    for (int i = 0; i < 1200 && board.IsState(PlayStack::STATE_FEVER); ++i) host.Step(1);
    EXPECT_FALSE(board.IsState(PlayStack::STATE_FEVER)) << "the burst ends after resuming";
    EXPECT_GT(before, atFever) << "paused in the middle of the burst";
    EXPECT_EQ(board.CurrentFloor(), atFever + 50) << "all fifty floors, none lost or doubled by the pause";
    Player::ResetInstance();
    Platform::Debug::SetStderrEnabled(true);
}

}  // namespace
