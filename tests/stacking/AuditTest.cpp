// Outcomes of whole sequences that depend on several tweens and routines meeting in the right
// order: where the pet ends up after fever, the size a trimmed block keeps once its landing
// punch is over, and the pet's scale under landings that come faster than its scale tween.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/DropGeometry.h"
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

struct QuickLandingsCase {
    const char* name;
    float offset;   // of every drop, alternating sides
    int gapFrames;  // waited with the next block sliding before it is dropped
    int landings;
};

// Each landing tweens the pet anchor's scale toward the pet scale of the new top over 0.75 s with
// InBack, which first steps away from its target by up to a tenth of the way. Landings closer
// together than that must still keep the scale between its targets, give or take that tenth.
TEST_F(BoardTest, QuickLandingsKeepThePetScaleBetweenItsTargets) {
    const QuickLandingsCase cases[] = {
        {"perfect, at once", 0.f, 0, 30},
        {"perfect, every 20 frames", 0.f, 12, 30},
        {"perfect, every 26 frames", 0.f, 18, 30},
        {"trims, every 20 frames", 0.12f, 12, 14},
    };
    const Platform::Transform& pet = scene.petAnchor->GetTransform();
    for (const QuickLandingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        board->Reset();
        host.Step(1);
        Start();
        // The anchor drops in at scale 1; every later target is a pet scale of the top block.
        float lowest = 1.f, highest = 1.f;
        float seenLow = pet.LocalScale().x, seenHigh = pet.LocalScale().x;
        auto watch = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                host.Step(1);
                seenLow = std::min(seenLow, pet.LocalScale().x);
                seenHigh = std::max(seenHigh, pet.LocalScale().x);
            }
        };
        for (int i = 0; i < c.landings; ++i) {
            for (int guard = 0; guard < 100 && !(InState(PlayStack::STATE_BRING_NEW_BLOCK) && board->EnableTouch()); ++guard) {
                watch(1);
            }
            watch(c.gapFrames);
            DropAt(i % 2 == 0 ? c.offset : -c.offset);
            ASSERT_FALSE(InState(PlayStack::STATE_GAME_OVER));
            const Vector3 top = board->BaseBlock()->DeployScale();
            const float target = DropGeometry::PetScale(top.x, top.z);
            lowest = std::min(lowest, target);
            highest = std::max(highest, target);
            seenLow = std::min(seenLow, pet.LocalScale().x);
            seenHigh = std::max(seenHigh, pet.LocalScale().x);
        }
        const float swing = 0.11f * (highest - lowest) + 1e-3f;
        EXPECT_GE(seenLow, lowest - swing);
        EXPECT_LE(seenHigh, highest + swing);
        // Once the last tween has run, the pet rests at the scale of the top.
        watch(50);
        const Vector3 top = board->BaseBlock()->DeployScale();
        EXPECT_NEAR(pet.LocalScale().x, DropGeometry::PetScale(top.x, top.z), 1e-4f);
    }
}

}  // namespace
