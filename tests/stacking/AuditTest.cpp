// Outcomes of whole sequences that depend on several tweens and routines meeting in the right
// order: where the pet ends up after fever, and the size a trimmed block keeps once its landing
// punch is over.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "game/stacking/ContentConfigure.h"
#include "platform/core/Object.h"

using namespace Tavrin;
using Platform::Vector3;
using StackTest::BoardTest;

namespace {

TEST_F(BoardTest, AfterFeverThePetRidesTheTopOfTheTower) {
    Start();
    DropAt(0.f);
    ASSERT_TRUE(WaitForSlidingBlock());
    player->IncFeverValue(ContentConfigure::Instance()->m_feverMaxCount);
    DropAt(0.f);
    ASSERT_TRUE(StepUntil([&] { return InState(PlayStack::STATE_FEVER); }, 30));
    ASSERT_TRUE(WaitForSlidingBlock(600));
    ASSERT_EQ(board->CurrentFloor(), 52);
    const float topY = board->BaseBlock()->DeployPosition().y + 0.25f;
    // The next block's first hop starts from the top: a few frames into it the pet has risen
    // only a little, where the fever's fly-up ends 1.75 higher.
    const Platform::Transform& pet = scene.petAnchor->GetTransform();
    float highest = pet.Position().y;
    for (int frame = 0; frame < 4; ++frame) {
        host.Step(1);
        highest = std::max(highest, pet.Position().y);
    }
    EXPECT_GE(highest, topY - 1e-3f);
    EXPECT_LT(highest, topY + 0.5f) << "the pet was left hanging above the tower";
}

struct TrimCase {
    float offset;
    float keptWidth;
    float keptCentre;
};

class TrimAfterPunch : public BoardTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(TrimAfterPunch, TheKeptBlockStaysTrimmedOnceItsPunchEnds) {
    Start();
    DropAt(GetParam().offset);
    ASSERT_TRUE(InState(PlayStack::STATE_TRIM));
    host.Step(40);  // past the 0.3 s landing punch
    const Platform::Transform& t = board->BaseBlock()->GetTransform();
    EXPECT_NEAR(t.LocalScale().x, GetParam().keptWidth, 1e-5f);
    EXPECT_NEAR(t.LocalScale().y, 0.5f, 1e-5f);
    EXPECT_NEAR(t.LocalPosition().x, GetParam().keptCentre, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cuts, TrimAfterPunch,
                         ::testing::Values(TrimCase{0.5f, 1.5f, 0.25f}, TrimCase{-0.5f, 1.5f, -0.25f},
                                           TrimCase{1.25f, 0.75f, 0.625f}));

}  // namespace
