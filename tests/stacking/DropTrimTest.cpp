// Drops on the board: miss, perfect and trim thresholds, the cut and its texture, combos, the
// widening of long runs and its speed bonus.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "framework/core/ObjectPoolManager.h"
#include "framework/services/SystemConfigure.h"
#include "game/stacking/Piece.h"
#include "game/progression/PetManager.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/ScriptedSystemSdk.h"

using namespace Tavrin;
using Platform::Vector2;
using Platform::Vector3;
using StackTest::BoardTest;

namespace {

// One drop and the landing it should give. The offset is measured from the block below, and the
// state is the name that InState looks for on the board.
struct OffsetCase {
    const char* name;
    float offset;
    const char* state;
    float keptWidth;  // negative: not checked
};

class DropOffset : public BoardTest, public ::testing::WithParamInterface<OffsetCase> {};

// The first block slides along x, so a single drop is enough to read both the verdict and the
// width left on that axis. A missed block has no kept width, so those rows skip the last check.
TEST_P(DropOffset, DecidesTheLanding) {
    const OffsetCase& c = GetParam();
    Start();
    DropAt(c.offset);
    EXPECT_TRUE(InState(c.state)) << "expected " << c.state;
    if (c.keptWidth >= 0.f) { EXPECT_NEAR(board->CurrentBlock()->DeployScale().x, c.keptWidth, 1e-5f); }
}

// The base is 2 wide, so a trim keeps 2 - |offset|: -0.5 keeps 1.5, and 2 keeps 0, which still
// counts as a trim because the edges just meet. Below 0.05 the drop is perfect and keeps the full
// 2, while 0.05 itself already cuts. Past 2 nothing overlaps, so 2.0625 and -3 end the game.
INSTANTIATE_TEST_SUITE_P(
    Offsets, DropOffset,
    ::testing::Values(OffsetCase{"Centre", 0.f, "STATE_PERFECT", 2.f}, OffsetCase{"JustInside", 0.04f, "STATE_PERFECT", 2.f},
                      OffsetCase{"AtTolerance", 0.05f, "STATE_TRIM", 1.95f},
                      OffsetCase{"Tolerance", 0.0625f, "STATE_TRIM", 2.f - 0.0625f},
                      OffsetCase{"Half", -0.5f, "STATE_TRIM", 1.5f}, OffsetCase{"WholeWidth", 2.f, "STATE_TRIM", 0.f},
                      OffsetCase{"Beyond", 2.0625f, "STATE_GAME_OVER", -1.f}, OffsetCase{"Far", -3.f, "STATE_GAME_OVER", -1.f}),
    [](const ::testing::TestParamInfo<OffsetCase>& info) { return info.param.name; });

// 0.03 lies inside the 0.05 tolerance, so the offset is dropped and the block takes the base's x.
// Target and present position are both checked, since a tween could leave them apart.
TEST_F(BoardTest, APerfectDropIsSnappedOverTheBase) {
    Start();
    DropAt(0.03f);
    ASSERT_TRUE(InState(PlayStack::STATE_PERFECT));
    EXPECT_FLOAT_EQ(board->CurrentBlock()->DeployPosition().x, 0.f);
    EXPECT_FLOAT_EQ(board->CurrentBlock()->Position().x, 0.f);
    EXPECT_EQ(board->PerfectCount(), 1);
    EXPECT_EQ(board->ComboCount(), 1);
}

// The base spans x from -1 to 1 and the block lands from -0.5 to 1.5. The overlap, -0.5 to 1, is
// 1.5 wide with its centre at 0.25; the overhang, 1 to 1.5, is 0.5 wide with its centre at 1.25.
TEST_F(BoardTest, TheTrimKeepsTheOverlapAndDropsTheOverhangWithTheTextureRunningOn) {
    Start();
    DropAt(0.5f);
    ASSERT_TRUE(InState(PlayStack::STATE_TRIM));
    Block* block = board->CurrentBlock();
    EXPECT_FLOAT_EQ(block->DeployScale().x, 1.5f);
    EXPECT_FLOAT_EQ(block->DeployPosition().x, 0.25f);
    ASSERT_EQ(board->Pieces().size(), 1u);
    Piece* piece = board->Pieces()[0].Get();
    EXPECT_FLOAT_EQ(piece->DeployScale().x, 0.5f);
    EXPECT_FLOAT_EQ(piece->DeployPosition().x, 1.25f);
    EXPECT_FLOAT_EQ(piece->DeployScale().z, 2.f);
    EXPECT_EQ(piece->GetColor(), block->GetColor());

    // Across the width v runs from 0 at +x to 2/3 at -x; the overhang on +x keeps [0, 1/6],
    // the block [1/6, 2/3]: the cut is the same v on both sides.
    const auto& pieceUV = piece->GetMeshFilter()->SharedMesh()->UV();
    const auto& blockUV = block->GetMeshFilter()->SharedMesh()->UV();
    // The overhang is 0.5 of the old width 2, a quarter of it, so it takes a quarter of the 2/3
    // span: 1/6.
    const float cut = (2.f / 3.f) * 0.25f;
    EXPECT_NEAR(pieceUV[4].y, 0.f, 1e-6f);
    EXPECT_NEAR(pieceUV[5].y, cut, 1e-6f);
    EXPECT_NEAR(blockUV[4].y, cut, 1e-6f);
    EXPECT_NEAR(blockUV[5].y, 2.f / 3.f, 1e-6f);
    // Another pair of vertices must span the new width at the same texture density, so the picture
    // is cut and not squeezed.
    EXPECT_NEAR(blockUV[1].y - blockUV[0].y, 1.5f / Entity::scaleFactor, 1e-6f);
}

// The same cut on the other axis with the sign turned: the block lands from -1.5 to 0.5, keeps -1
// to 0.5 with its centre at -0.25, and loses -1.5 to -1 with its centre at -1.25.
TEST_F(BoardTest, ACutAlongZSplitsTheDepthSpan) {
    Start();
    DropAt(0.f);
    DropAt(-0.5f);  // the second block slides along z and overhangs on -z
    ASSERT_TRUE(InState(PlayStack::STATE_TRIM));
    Block* block = board->CurrentBlock();
    EXPECT_FLOAT_EQ(block->DeployScale().z, 1.5f);
    EXPECT_FLOAT_EQ(block->DeployPosition().z, -0.25f);
    Piece* piece = board->Pieces().back().Get();
    EXPECT_FLOAT_EQ(piece->DeployPosition().z, -1.25f);
    // u grows toward +z: the overhang on -z takes the start of the span, the block the rest.
    const auto& pieceUV = piece->GetMeshFilter()->SharedMesh()->UV();
    const auto& blockUV = block->GetMeshFilter()->SharedMesh()->UV();
    const float cut = (2.f / 3.f) * 0.25f;
    EXPECT_NEAR(pieceUV[4].x, 0.f, 1e-6f);
    EXPECT_NEAR(pieceUV[8].x, cut, 1e-6f);
    EXPECT_NEAR(blockUV[4].x, cut, 1e-6f);
    EXPECT_NEAR(blockUV[8].x, 2.f / 3.f, 1e-6f);
}

TEST_F(BoardTest, AMissHidesTheBlockAndAddsNoFloorNorRecord) {
    int gameOvers = 0;
    board->onGameOver += [&] { ++gameOvers; };
    Start();
    DropAt(0.2f);
    ASSERT_TRUE(WaitForSlidingBlock());
    // Taken once the second block slides, because until then CurrentBlock can still be the one
    // that landed at 0.2.
    Block* missed = board->CurrentBlock();
    DropAt(4.f);
    EXPECT_TRUE(InState(PlayStack::STATE_GAME_OVER));
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(board->CurrentFloor(), 1);
    EXPECT_EQ(board->StackDataList().size(), 1u);
    EXPECT_FALSE(missed->GetObject().ActiveSelf());
    // The missed block is hidden but stays last in the list, although it has neither a floor nor a
    // record.
    EXPECT_EQ(board->Blocks().back().Get(), missed);
    EXPECT_FALSE(board->EnableTouch());
    EXPECT_FALSE(board->IsGameRunning());
    // The falling copy of the missed block.
    ASSERT_EQ(board->Pieces().size(), 2u);
    EXPECT_EQ(board->Pieces().back()->GetTransform().LocalScale(), missed->GetTransform().LocalScale());
}

// The opening trim is not part of the run, so the seven perfect drops after it bring the combo to
// 7 and the next one is the eighth. Offsets count from the block below, so 0 stays perfect
// although the tower now stands at x 0.25.
TEST_F(BoardTest, TheEighthPerfectInARowWidensAndSpeedsUpTheNextBlock) {
    Start();
    DropAt(0.5f);  // x shrinks to 1.5: a block that can widen again
    DropPerfect(7);
    EXPECT_EQ(board->ComboCount(), 7);
    EXPECT_EQ(board->ScaleUpCount(), 0);
    EXPECT_FLOAT_EQ(board->BaseBlock()->DeployScale().x, 1.5f);
    ASSERT_TRUE(WaitForSlidingBlock());
    const float before = board->CurrentBlock()->Speed();
    DropAt(0.f);
    EXPECT_EQ(board->ScaleUpCount(), 1);
    // One widening adds 0.2 to the trimmed 1.5. With the +x edge held at 1, the centre moves from
    // 0.25 to 0.15.
    EXPECT_NEAR(board->BaseBlock()->DeployScale().x, 1.7f, 1e-5f);
    // The block sits on the +x side of the start block: its +x edge (0.25 + 0.75) stays and it
    // grows toward the start block.
    EXPECT_NEAR(board->BaseBlock()->DeployPosition().x + 0.85f, 0.25f + 0.75f, 1e-5f);
    ASSERT_TRUE(WaitForSlidingBlock());
    EXPECT_NEAR(board->CurrentBlock()->Speed() - before, 0.7f, 1e-4f);
    // An ordinary trim ends the run and clears both counters.
    DropAt(0.3f);
    EXPECT_EQ(board->ComboCount(), 0);
    EXPECT_EQ(board->ScaleUpCount(), 0);
}

// The eighth perfect drop still counts as a scale-up, yet the size stays at its limit and a single
// log line says why.
TEST_F(BoardTest, AFullSizeBlockCannotWiden) {
    StackTest::LogLines log;
    Start();
    DropPerfect(8);
    EXPECT_EQ(board->ScaleUpCount(), 1);
    EXPECT_EQ(board->BaseBlock()->DeployScale(), Vector3(2.f, 0.5f, 2.f));
    EXPECT_EQ(log.Count("Can't scale up. The size is already maximum."), 1);
}

TEST_F(BoardTest, ComboLayersPickBiggerEffectsUpToTheLast) {
    const int expected[] = {0, 0, 0, 1, 2, 2, 2};
    Start();
    // Reads how many copies of a layer's effect are out of the pool. A template with no cache yet
    // counts as zero.
    auto handedOut = [&](int layer) -> size_t {
        const auto* cache = Orvix::ObjectPoolManager::Instance()->FindCache(board->m_perfectFxTemplates[layer]);
        return cache ? cache->UsedCount() : 0;
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        DropAt(0.f);
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_EQ(handedOut(layer), layer == expected[i] ? 1u : 0u) << "perfect drop " << i + 1 << ", layer " << layer;
        }
        // The effect plays out and goes back to the pool before the next drop.
        host.Step(60);
        // An effect still out here would be added to the count after the next drop and spoil the
        // comparison with 1.
        for (int layer = 0; layer < 3; ++layer) EXPECT_EQ(handedOut(layer), 0u);
    }
}

}  // namespace

namespace {

// The board's system configuration gets scripted device services, so its pulses can be counted.
struct ScriptedDeviceServices {
    // The factory gives ownership of the new SDK to its caller and keeps a plain pointer for the
    // test, which stays null until the factory has run.
    ScriptedDeviceServices() {
        Orvix::SystemConfigure::SetSdkFactory([this] {
            auto made = std::make_unique<Platform::ScriptedSystemSdk>();
            sdk = made.get();
            return made;
        });
    }
    // The factory holds this object's address, so it must be removed before the object goes.
    ~ScriptedDeviceServices() { Orvix::SystemConfigure::SetSdkFactory(nullptr); }
    Platform::ScriptedSystemSdk* sdk = nullptr;
};

// The order of the bases matters: the factory is installed before BoardTest is constructed and
// removed after it is destroyed.
class HapticsBoardTest : public ScriptedDeviceServices, public BoardTest {};

TEST_F(HapticsBoardTest, LandingsAskForALightPulseAndEveryFifthFloorForAPetLine) {
    auto* pets = PetManager::Instance();
    ASSERT_NE(sdk, nullptr);
    Start();
    DropAt(0.f);
    DropAt(0.3f);
    EXPECT_EQ(sdk->m_haptics, (std::vector<Platform::HapticType>{Platform::HapticType::LightImpact, Platform::HapticType::LightImpact}));
    for (int i = 0; i < 3; ++i) DropAt(0.f);
    // Right after the fifth landing there is no bubble yet; it has appeared by the time the next
    // block slides.
    EXPECT_FALSE(pets->IsVisibleSpeechBubble());
    ASSERT_TRUE(WaitForSlidingBlock());
    EXPECT_EQ(board->CurrentFloor(), 5);
    EXPECT_TRUE(pets->IsVisibleSpeechBubble());
    ASSERT_TRUE(pets->m_speechBubbleText);
    EXPECT_FALSE(pets->m_speechBubbleText->Text().empty()) << "a line of the kind Playing";
}

}  // namespace
