// A round on the board: its start, the path and speed of new blocks, taps at any moment of the
// slide, the floors and callbacks, the cap of 80 blocks, and what is carried into the next round.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "framework/core/ObjectPoolManager.h"
#include "game/stacking/Entity.h"
#include "game/stacking/Item.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/render/Renderer.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "framework/core/EventMessenger.h"
#include "game/progression/SkinManager.h"

using namespace Tavrin;
using StackTest::BoardTest;

namespace {

TEST_F(BoardTest, TheFirstBlockComesOneSecondAfterStartAtFloorZeroWithAGamePointAtFloorTen) {
    const double started = Now();
    board->StartGame();
    ASSERT_TRUE(WaitForSlidingBlock());
    EXPECT_NEAR(Now() - started, 1.0, 1.5 / 60.0);
    EXPECT_EQ(board->CurrentFloor(), 0);
    std::vector<Item*> items;
    board->GetItems(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0]->GetTransform().LocalPosition().y, 10 * 0.5f);
}

TEST_F(BoardTest, StartGameWhileStartingIsRefusedAndWhileRunningDoesNothing) {
    StackTest::LogLines log;
    board->StartGame();
    host.Step(10);
    board->StartGame();
    EXPECT_EQ(log.Count("Already set start - STATE_START"), 1);
    ASSERT_TRUE(WaitForSlidingBlock());
    board->StartGame();
    EXPECT_TRUE(InState(PlayStack::STATE_BRING_NEW_BLOCK));
    EXPECT_EQ(log.Count("Already set start"), 1);
}

// Every frame of two passes, turns included, with the key and with the pointer: the tap drops
// the block in the frame it arrives.
TEST_F(BoardTest, ATapAtAnyMomentOfTheSlideDropsTheBlock) {
    Start();
    for (int wait = 0; wait < 125; ++wait) {
        SCOPED_TRACE(testing::Message() << wait << " frames into the slide");
        if (InState(PlayStack::STATE_GAME_OVER)) {
            board->Reset();
            host.Step(1);
            Start();
        }
        ASSERT_TRUE(WaitForSlidingBlock());
        host.Step(wait);
        ASSERT_TRUE(InState(PlayStack::STATE_BRING_NEW_BLOCK));
        const int floor = board->CurrentFloor();
        if (wait % 2 == 0) {
            host.TapKey(Platform::Key::Space);
        } else {
            host.Tap(360.f, 640.f);
        }
        host.Step(1);
        EXPECT_FALSE(InState(PlayStack::STATE_BRING_NEW_BLOCK));
        EXPECT_TRUE(InState(PlayStack::STATE_GAME_OVER) || board->CurrentFloor() == floor + 1);
    }
}

// A missed block stays hidden on the board until the reset returns it to the pool, from which
// the next round's first block may well be that very object.
TEST_F(BoardTest, AfterAMissTheNextRoundBringsAVisibleSlidingBlockThatDrops) {
    Start();
    DropAt(0.f);
    DropAt(3.f);
    ASSERT_TRUE(InState(PlayStack::STATE_GAME_OVER));
    board->Reset();
    host.Step(1);
    Start();
    Block* block = board->CurrentBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->GetObject().ActiveInHierarchy());
    EXPECT_TRUE(block->Enabled());
    const Platform::Vector3 before = block->Position();
    host.Step(3);
    EXPECT_NE(block->Position(), before);
    DropAt(0.f);
    EXPECT_EQ(board->CurrentFloor(), 1);
    EXPECT_TRUE(board->BaseBlock()->GetObject().ActiveInHierarchy());
}

TEST_F(BoardTest, TwoWideBlocksSlideBetweenPlusAndMinus3_4) {
    Start();
    Block* block = board->CurrentBlock();
    ASSERT_TRUE(board->IsFromX());
    EXPECT_FLOAT_EQ(block->Target().x, 3.4f);
    EXPECT_FLOAT_EQ(block->Position().x, -3.4f);
    // The block turns once it is within 0.1 of an end, and never passes one.
    std::vector<float> targets;
    for (int i = 0; i < 240; ++i) {
        host.Step(1);
        EXPECT_LE(std::fabs(block->Position().x), 3.4f + 1e-5f);
        if (targets.empty() || targets.back() != block->Target().x) targets.push_back(block->Target().x);
    }
    ASSERT_GE(targets.size(), 3u);
    EXPECT_FLOAT_EQ(targets[0], 3.4f);
    EXPECT_FLOAT_EQ(targets[1], -3.4f);
    EXPECT_FLOAT_EQ(targets[2], 3.4f);
    EXPECT_FLOAT_EQ(block->Duration(), 6.8f / 7.1f);
}

TEST_F(BoardTest, SpeedFollowsTheFloorsAndFallsBackAtFloor145) {
    Start();
    struct Expect {
        int floor;
        float speed;
    };
    const Expect expected[] = {{0, 7.1f}, {5, 7.2f}, {140, 9.9f}, {145, 7.0f}, {150, 7.1f}};
    size_t next = 0;
    while (next < std::size(expected)) {
        ASSERT_TRUE(WaitForSlidingBlock());
        if (board->CurrentFloor() == expected[next].floor) {
            EXPECT_NEAR(board->CurrentBlock()->Speed(), expected[next].speed, 1e-4f) << "floor " << expected[next].floor;
            ++next;
        }
        // Every seventh drop trims, so no combo reaches a scale-up.
        DropAt(board->CurrentFloor() % 7 == 6 ? 0.06f : 0.f);
    }
}

TEST_F(BoardTest, FirstLandingReportsFloorOneWithNoPoints) {
    std::vector<std::pair<int, int>> scores;
    board->onUpdateScore += [&](int score, int points) { scores.emplace_back(score, points); };
    Start();
    DropAt(0.3f);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0], std::make_pair(1, 0));
}

TEST_F(BoardTest, AfterEightyOnePlacedBlocksTheOldestGoesBackToThePool) {
    Start();
    DropPerfect(80);
    ASSERT_TRUE(WaitForSlidingBlock());
    // 80 landed plus the sliding one: the first landed block has just been returned.
    EXPECT_EQ(board->Blocks().size(), 80u);
    EXPECT_TRUE(board->m_startBlock->GetObject().ActiveInHierarchy());
    EXPECT_TRUE(board->m_firstBaseBlock->GetObject().ActiveInHierarchy());
    EXPECT_FLOAT_EQ(board->Blocks().front()->DeployPosition().y, 2 * 0.5f);
    const auto* cache = Orvix::ObjectPoolManager::Instance()->FindCache(board->m_normalBlockTemplate);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->UsedCount(), 80u);
    EXPECT_EQ(cache->AvailableCount(), 1u);
}

TEST_F(BoardTest, OnlyTheTopBlocksTakePartInShadows) {
    Start();
    DropPerfect(6);
    ASSERT_TRUE(WaitForSlidingBlock());
    const auto& blocks = board->Blocks();
    const size_t n = blocks.size();
    for (size_t i = 0; i < n; ++i) {
        const auto* r = blocks[i]->GetObject().GetComponentInChildren<Platform::Renderer>(true);
        // The sliding block casts; it and the block it will land on receive.
        EXPECT_EQ(r->CastShadows(), i + 1 == n) << i;
        EXPECT_EQ(r->ReceiveShadows(), i + 2 >= n) << i;
    }
}

TEST_F(BoardTest, ANewRoundAfterAnXBlockStartsWithAZBlock) {
    Start();
    DropAt(0.f);  // x
    DropAt(0.f);  // z
    ASSERT_TRUE(WaitForSlidingBlock());
    ASSERT_TRUE(board->IsFromX());
    DropAt(5.f);  // the third block, along x, misses
    ASSERT_TRUE(InState(PlayStack::STATE_GAME_OVER));
    board->GameEnd();
    board->Reset();
    host.Step(1);
    Start();
    EXPECT_FALSE(board->IsFromX());
    EXPECT_EQ(board->CurrentFloor(), 0);
}

}  // namespace

namespace {

TEST_F(BoardTest, AnUpdateSkinMessageDressesTheBlocksInTheEquippedSkin) {
    auto skin = std::make_shared<Platform::Texture>(2, 2, Platform::Color(1.f, 0.f, 0.f, 1.f));
    const int id = SkinManager::Instance()->Count();
    SkinManager::Instance()->m_textures.push_back(skin);
    player->AddSkin(id);
    player->SetSkin(id);
    EventMessenger::Broadcast(Message::UpdateSkin);
    EXPECT_EQ(board->m_refMaterial->MainTexture(), skin);
    // A skin without a texture leaves the blocks as they are.
    player->AddSkin(id + 1);
    player->SetSkin(id + 1);
    EventMessenger::Broadcast(Message::UpdateSkin);
    EXPECT_EQ(board->m_refMaterial->MainTexture(), skin);
    player->SetSkin(0);
    EventMessenger::Broadcast(Message::UpdateSkin);
    EXPECT_NE(board->m_refMaterial->MainTexture(), skin);
    EXPECT_EQ(board->m_refMaterial->MainTexture(), SkinManager::Instance()->GetSkin(0));
}

}  // namespace
