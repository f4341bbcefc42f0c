// The arithmetic of drops: thresholds, the cut, the widening, the alignment and the speed rule.
#include <gtest/gtest.h>

#include "game/stacking/ContentConfigure.h"
#include "game/stacking/DropGeometry.h"

using namespace Tavrin;
using DropGeometry::DropOutcome;

namespace {

struct DecideCase {
    float distance;
    float size;
    DropOutcome expected;
};

class DropDecision : public ::testing::TestWithParam<DecideCase> {};

TEST_P(DropDecision, ClassifiesTheOffset) {
    const DecideCase& c = GetParam();
    EXPECT_EQ(DropGeometry::Decide(c.distance, c.size, 0.05f), c.expected)
        << "distance " << c.distance << " on size " << c.size;
}

INSTANTIATE_TEST_SUITE_P(Thresholds, DropDecision,
                         ::testing::Values(DecideCase{0.f, 2.f, DropOutcome::Perfect},
                                           DecideCase{0.049f, 2.f, DropOutcome::Perfect},
                                           DecideCase{0.05f, 2.f, DropOutcome::Trim},  // strict less-than
                                           DecideCase{0.5f, 2.f, DropOutcome::Trim},
                                           DecideCase{2.f, 2.f, DropOutcome::Trim},  // strict greater-than
                                           DecideCase{2.0001f, 2.f, DropOutcome::Miss},
                                           DecideCase{0.6f, 0.5f, DropOutcome::Miss},
                                           DecideCase{0.04f, 0.01f, DropOutcome::Miss}));

TEST(DropTrim, KeepsTheOverlapAndDropsTheOverhang) {
    // Base 2 wide at 0, block dropped at 0.5: 1.5 kept centred at 0.25, 0.5 piece at 1.25.
    const auto r = DropGeometry::Trim(0.f, 2.f, 0.5f);
    EXPECT_FLOAT_EQ(r.keptSize, 1.5f);
    EXPECT_FLOAT_EQ(r.keptCenter, 0.25f);
    EXPECT_FLOAT_EQ(r.pieceSize, 0.5f);
    EXPECT_FLOAT_EQ(r.pieceCenter, 1.25f);
    EXPECT_FALSE(r.droppedBelow);

    const auto left = DropGeometry::Trim(1.f, 1.f, 0.7f);
    EXPECT_FLOAT_EQ(left.keptSize, 0.7f);
    EXPECT_FLOAT_EQ(left.keptCenter, 0.85f);
    EXPECT_FLOAT_EQ(left.pieceSize, 0.3f);
    EXPECT_FLOAT_EQ(left.pieceCenter, 0.35f);
    EXPECT_TRUE(left.droppedBelow);

    // An offset of the whole width leaves a block of zero width, the piece the whole block.
    const auto edge = DropGeometry::Trim(0.f, 2.f, -2.f);
    EXPECT_FLOAT_EQ(edge.keptSize, 0.f);
    EXPECT_FLOAT_EQ(edge.pieceSize, 2.f);
    EXPECT_FLOAT_EQ(edge.pieceCenter, -2.f);
}

struct ScaleUpCase {
    float sx, sz;
    bool grows;
    float ex, ez;
};

TEST(DropScaleUp, GrowsOneSideCappedAtTheLargest) {
    const ScaleUpCase cases[] = {
        {1.2f, 1.6f, true, 1.4f, 1.6f},  // the smaller grows
        {2.f, 1.9f, true, 2.f, 2.f},     // capped, not 2.1
        {1.5f, 1.5f, true, 1.5f, 1.7f},  // equal: z grows
        {2.f, 2.f, false, 2.f, 2.f},     // already full size
        {2.2f, 1.f, true, 2.2f, 1.2f},   // wider than the largest on x: z grows
        {1.f, 2.5f, true, 1.2f, 2.5f},   // deeper than the largest on z: x grows
    };
    for (const ScaleUpCase& c : cases) {
        float x = c.sx, z = c.sz;
        EXPECT_EQ(DropGeometry::ScaleUp(x, z, 2.f, 2.f, 0.2f), c.grows) << c.sx << "x" << c.sz;
        EXPECT_FLOAT_EQ(x, c.ex) << c.sx << "x" << c.sz;
        EXPECT_FLOAT_EQ(z, c.ez) << c.sx << "x" << c.sz;
    }
}

TEST(DropAlignment, GrowsTowardTheStartBlockSide) {
    using Platform::Vector3;
    const Vector3 start(0.f, 0.f, 0.f);
    // Base level with the start block on both axes: grows toward +x and +z.
    Vector3 p = DropGeometry::Alignment(Vector3(0.f, 1.f, 0.f), Vector3(1.4f, 0.5f, 1.f), Vector3(0.f, 0.5f, 0.f),
                                        Vector3(1.2f, 0.5f, 1.f), start);
    EXPECT_NEAR(p.x, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(p.z, 0.f);
    EXPECT_FLOAT_EQ(p.y, 1.f);
    // Base to the +x side of the start block: the far (+x) edge stays, the block grows toward -x.
    p = DropGeometry::Alignment(Vector3(0.4f, 1.f, 0.f), Vector3(1.4f, 0.5f, 1.f), Vector3(0.4f, 0.5f, 0.f),
                                Vector3(1.2f, 0.5f, 1.f), start);
    EXPECT_NEAR(p.x, 0.3f, 1e-6f);
    EXPECT_NEAR(p.x + 0.7f, 0.4f + 0.6f, 1e-6f);
}

TEST(DropPath, TwoWideBlocksSlideBetweenPlusAndMinus3_4) {
    EXPECT_FLOAT_EQ(DropGeometry::PathHalfSpan(2.f, 2.f), 3.4f);
    EXPECT_FLOAT_EQ(DropGeometry::PathHalfSpan(2.f, 1.f), 2.55f);
}

TEST(DropSpeed, FollowsTheFloorCounterAndFallsBackAtTheThirtiethStep) {
    ContentConfigure tuning;
    int counter = 0;
    // One new block per floor from 0 on, as in a round without continue, fever or scale-up.
    float speedAt[151] = {};
    for (int floor = 0; floor <= 150; ++floor) speedAt[floor] = DropGeometry::BlockSpeed(tuning, floor, 0, counter);
    EXPECT_NEAR(speedAt[0], 7.1f, 1e-5f);
    EXPECT_NEAR(speedAt[4], 7.1f, 1e-5f);
    EXPECT_NEAR(speedAt[5], 7.2f, 1e-5f);
    EXPECT_NEAR(speedAt[140], 9.9f, 1e-5f);
    EXPECT_NEAR(speedAt[144], 9.9f, 1e-5f);
    EXPECT_NEAR(speedAt[145], 7.0f, 1e-5f);
    EXPECT_NEAR(speedAt[150], 7.1f, 1e-5f);
}

TEST(DropSpeed, ScaleUpsAddTheComboBonusAndTheCapHolds) {
    ContentConfigure tuning;
    int counter = 0;
    EXPECT_NEAR(DropGeometry::BlockSpeed(tuning, 1, 1, counter), 7.7f, 1e-5f);
    EXPECT_NEAR(DropGeometry::BlockSpeed(tuning, 1, 2, counter), 8.4f, 1e-5f);
    EXPECT_FLOAT_EQ(DropGeometry::BlockSpeed(tuning, 1, 20, counter), 11.f);
    EXPECT_EQ(counter, 0) << "floor 1 is no multiple of 5";
}

struct PetScaleCase {
    float x, z, expected;
};

TEST(DropPetScale, FollowsTheNarrowerSideClamped) {
    const PetScaleCase cases[] = {{0.5f, 2.f, 0.25f}, {3.f, 3.f, 1.f}, {2.f, 1.5f, 0.6f}, {0.1f, 0.1f, 0.25f}};
    for (const PetScaleCase& c : cases) EXPECT_FLOAT_EQ(DropGeometry::PetScale(c.x, c.z), c.expected);
}

}  // namespace
