// Fever, continue, bonus blocks, game points and the score markers on the board.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/Item.h"
#include "platform/core/Object.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Culture.h"

using namespace Tavrin;
using Platform::Vector3;
using StackTest::BoardTest;

namespace {

// The play sub-scene's rule for the gauge: 2 for a perfect drop, 1 for any other call.
class SubsceneRules : public BoardTest {
protected:
    // The handlers are added before a test calls Start, so the lists begin with the first floor.
    // The gauge is stored after each increase, and the points that come with a score are ignored.
    SubsceneRules() {
        board->onDropBlock += [this](bool isPerfect) {
            player->IncFeverValue(isPerfect ? 2 : 1);
            gauge.push_back(player->FeverValue());
        };
        board->onUpdateScore += [this](int score, int) { scores.push_back(score); };
    }
    std::vector<int> gauge;
    std::vector<int> scores;
};

TEST_F(SubsceneRules, FeverAtFloorThirtyEndsAtEightyWithPointsEveryFourFloors) {
    player->ResetFever();
    Start();
    // Trims give 1 point each: 29 drops leave the gauge at 29, then fill it to one short.
    for (int i = 0; i < 29; ++i) DropAt(i % 2 == 0 ? 0.06f : -0.06f);
    // Lifts the gauge to one below its maximum, whatever that is set to, so the single point of
    // the next trim fills it exactly at floor 30.
    player->IncFeverValue(ContentConfigure::Instance()->m_feverMaxCount - player->FeverValue() - 1);
    DropAt(0.06f);
    ASSERT_EQ(board->CurrentFloor(), 30);
    ASSERT_TRUE(player->IsFullFever());
    ASSERT_TRUE(StepUntil([&] { return InState(PlayStack::STATE_FEVER); }, 20));
    EXPECT_EQ(player->FeverValue(), 1) << "emptied, then one point for the call at fever's start";

    std::vector<float> floors;
    std::vector<Item*> items;
    board->GetItems(items);
    // Floors are 0.5 high, so dividing an item's height by 0.5 gives its floor.
    for (Item* item : items) floors.push_back(item->GetTransform().LocalPosition().y / 0.5f);
    std::sort(floors.begin(), floors.end());
    std::vector<float> feverFloors;
    for (float f : floors) {
        // Leaves out the points at floor 40 and below, so the list can be compared with the
        // fever's own row.
        if (f > 40.f) feverFloors.push_back(f);
    }
    const std::vector<float> expected = {42, 46, 50, 54, 58, 62, 66, 70, 74, 78};
    EXPECT_EQ(feverFloors, expected);
    EXPECT_FALSE(board->EnableTouch());

    ASSERT_TRUE(WaitForSlidingBlock(600));
    EXPECT_EQ(board->CurrentFloor(), 80);
    // The second point comes from one more drop call, made between the fever's start and the next
    // sliding block.
    EXPECT_EQ(player->FeverValue(), 2);
    EXPECT_TRUE(board->IsGameRunning());
    EXPECT_EQ(board->SpeedIncrease(), 1) << "reset after fever, stepped once for the block at floor 80";
    EXPECT_EQ(board->StackDataList().size(), 80u);
    // Every fever floor was reported, one by one.
    ASSERT_GE(scores.size(), 80u);
    // Scores start at floor 1 with one report for each, so floor f stands at index f - 1. A
    // skipped or doubled report would shift the rest.
    for (int f = 31; f <= 80; ++f) EXPECT_EQ(scores[static_cast<size_t>(f - 1)], f);
    // The pet anchor flew through the fever's game points and collected them.
    board->GetItems(items);
    for (Item* item : items) EXPECT_GT(item->GetTransform().LocalPosition().y / 0.5f, 80.f);
    // Ten points lie on the fever floors; a lower bound is used because ordinary points may have
    // been collected too.
    EXPECT_GE(board->CurrentPoints(), 10);
}

// Three perfect drops and a trim make four floors, and the miss adds none, so the seven bonus
// floors are reported as 5 to 11. Since 11 is not a multiple of five, the speed step is expected
// to be 0.
TEST_F(SubsceneRules, AContinueAddsSevenFloorsOneByOneThenResumes) {
    Start();
    for (int i = 0; i < 3; ++i) DropAt(0.f);
    DropAt(0.5f);  // narrows x to 1.5
    ASSERT_TRUE(WaitForSlidingBlock());
    DropAt(5.f);
    ASSERT_TRUE(InState(PlayStack::STATE_GAME_OVER));
    const int before = board->CurrentFloor();
    const size_t records = board->StackDataList().size();
    // Cleared so that the comparison below sees the bonus floors alone.
    scores.clear();
    const double started = Now();
    board->ContinueGame();
    EXPECT_TRUE(InState(PlayStack::STATE_CONTINUE));
    ASSERT_TRUE(WaitForSlidingBlock(400));
    const double waited = Now() - started;
    // The wait should total 2.8 seconds; the tolerance is two and a half steps of a sixtieth.
    EXPECT_NEAR(waited, 0.7 + 2.1, 2.5 / 60.0);
    EXPECT_EQ(board->CurrentFloor(), before + 7);
    EXPECT_EQ(scores, (std::vector<int>{before + 1, before + 2, before + 3, before + 4, before + 5, before + 6, before + 7}));
    EXPECT_EQ(board->StackDataList().size(), records + 7);
    EXPECT_EQ(board->SpeedIncrease(), (board->CurrentFloor() % 5 == 0) ? 1 : 0);
    EXPECT_FALSE(board->IsGameRunning()) << "a continue does not set the running flag again";
}

// The x width that the first drop leaves, and the x width expected on the last bonus block.
struct BonusCase {
    float baseWidth;
    float lastWidth;
};

class BonusWidths : public BoardTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BonusWidths, GrowEvenlyTowardTheContinueScaleButNeverNarrow) {
    Start();
    // Narrow x to the wanted width, then miss the z block.
    DropAt(2.f - GetParam().baseWidth);
    ASSERT_TRUE(WaitForSlidingBlock());
    DropAt(4.f);
    ASSERT_TRUE(InState(PlayStack::STATE_GAME_OVER));
    board->ContinueGame();
    // One step is enough for the seven bonus records to join the first one, before the floors have
    // been counted up.
    host.Step(1);
    const auto& records = board->StackDataList();
    ASSERT_EQ(records.size(), 8u);
    for (size_t i = 1; i < records.size(); ++i) {
        // The small allowance covers float rounding between records of equal width.
        EXPECT_GE(records[i].m_scale.x, records[i - 1].m_scale.x - 1e-6f);
        EXPECT_NEAR(records[i].m_position.y - records[i - 1].m_position.y, 0.5f, 1e-6f) << "one floor apart";
    }
    EXPECT_NEAR(records.back().m_scale.x, GetParam().lastWidth, 1e-5f);
    EXPECT_NEAR(records.back().m_scale.z, 2.f, 1e-6f);
}

// Widths of 1 and 1.5 both end at 1.7. A base of 2 is already wider than that and keeps its width,
// since a bonus must not take any away.
INSTANTIATE_TEST_SUITE_P(Widths, BonusWidths, ::testing::Values(BonusCase{1.f, 1.7f}, BonusCase{2.f, 2.f}, BonusCase{1.5f, 1.7f}));

// The contact is called directly, so no movement or physics is needed. The stranger leaves the
// item untriggered and in place; the pet anchor then takes the same item, which gives one point
// and empties the list.
TEST_F(BoardTest, AnItemTouchedOffThePetLayerIsNotCollected) {
    Start();
    std::vector<Item*> items;
    board->GetItems(items);
    ASSERT_EQ(items.size(), 1u);
    Item* item = items[0];
    Platform::Object* other = Platform::Object::Create("Other");
    item->OnTriggerContact(*other);
    EXPECT_FALSE(item->IsTriggered());
    EXPECT_EQ(board->ItemCount(), 1u);
    item->OnTriggerContact(*scene.petAnchor);
    EXPECT_EQ(board->CurrentPoints(), 1);
    EXPECT_EQ(board->ItemCount(), 0u);
}

TEST_F(BoardTest, ThePetCollectsThePointAtFloorTenAsTheTowerReachesIt) {
    int reportedPoints = 0;
    board->onUpdateScore += [&](int, int points) { reportedPoints = points; };
    Start();
    for (int i = 0; i < 9; ++i) DropAt(0.f);
    EXPECT_EQ(board->CurrentPoints(), 0);
    DropAt(0.f);
    // Gives the pet anchor a second and a half to reach the item after the tenth landing.
    host.Step(90);
    EXPECT_EQ(board->CurrentPoints(), 1);
    // Points travel with the score event, so another floor is needed before the handler can hear
    // of the one collected.
    DropAt(0.f);
    EXPECT_EQ(reportedPoints, 1) << "reported with the next floor";
}

// With no score recorded there is no floor to rise to, so the marker stays at its resting height
// through the first drop.
TEST_F(BoardTest, MarkersWithoutScoresStayDownAndShowADash) {
    Start();
    Platform::Transform& marker = board->m_highScoreAnchor->GetTransform();
    EXPECT_FLOAT_EQ(marker.Position().y, 0.255f);
    EXPECT_EQ(board->m_highScoreText->Text(), "highest_score\n-");
    DropAt(0.f);
    host.Step(200);
    EXPECT_FLOAT_EQ(marker.Position().y, 0.255f);
}

// The second score is lower, so it replaces the recent one and leaves the highest at 1234. Both
// are recorded before Reset so that the texts show them, and the culture is fixed because the
// comma in 1,234 depends on it.
TEST_F(BoardTest, MarkersRiseToTheRecordedFloorsOnTheFirstDrop) {
    Platform::Culture::SetCurrent("en-US");
    player->UpdateScore(1234);
    player->UpdateScore(12);
    board->Reset();
    Platform::Transform& high = board->m_highScoreAnchor->GetTransform();
    Platform::Transform& latest = board->m_latestScoreAnchor->GetTransform();
    EXPECT_FLOAT_EQ(high.Position().y, 5.f);
    EXPECT_EQ(board->m_highScoreText->Text(), "highest_score\n1,234");
    EXPECT_EQ(board->m_latestScoreText->Text(), "recent_score\n12");
    Start();
    // Start brings the marker down from 5 to its resting height, from which the first drop sends
    // it up.
    EXPECT_FLOAT_EQ(high.Position().y, 0.255f);
    DropAt(0.f);
    host.Step(200);
    // Half a unit for each floor on top of the resting height: 617.255 for the highest score and
    // 6.255 for the recent one.
    EXPECT_FLOAT_EQ(high.Position().y, 1234 * 0.5f + 0.255f);
    EXPECT_FLOAT_EQ(latest.Position().y, 12 * 0.5f + 0.255f);
}

}  // namespace
