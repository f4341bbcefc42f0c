// The texture layout of the block box and its split across a cut.
#include <gtest/gtest.h>

#include "game/stacking/BoxUVs.h"

using Platform::Vector2;
using Platform::Vector3;
using namespace Tavrin;

namespace {

// Checks the 24 texture coordinates of a block's box, four for each of its six faces, and how a
// cut shares them between two parts. A coordinate is an edge length divided by this factor, so a
// tile covers 3 units. Layout fills a vector that the caller owns; the split functions read such a
// vector and fill two more. The split tests compare both parts with the uncut layout, vertex by
// vertex.
constexpr float SCALE_FACTOR = 3.f;

// The index isn't checked here, so a test has to assert the vector's size first. The small
// tolerance absorbs the rounding of thirds.
void ExpectUV(const std::vector<Vector2>& uv, int index, float u, float v) {
    EXPECT_NEAR(uv[index].x, u, 1e-6f) << "u of vertex " << index;
    EXPECT_NEAR(uv[index].y, v, 1e-6f) << "v of vertex " << index;
}

TEST(BoxUVsLayout, SpansEachFaceByItsOwnEdgesInTiles) {
    // A block of scale (3, 0.5, 1.5): faces across y run u 0..0.5 and v 0..1; faces across z
    // run u 0..1/6 and v 0..1.
    std::vector<Vector2> uv;
    // Divided by 3, the edges 3, 0.5 and 1.5 become 1, 1/6 and 0.5 tiles.
    BoxUVs::Layout(Vector3(3.f, 0.5f, 1.5f), SCALE_FACTOR, uv);
    ASSERT_EQ(uv.size(), 24u);
    // The vertices of the two faces across y are not in one run: they are 4, 5, 8, 9 and 12 to 15.
    for (int i : {4, 5, 8, 9, 12, 13, 14, 15}) {
        EXPECT_GE(uv[i].x, 0.f);
        EXPECT_LE(uv[i].x, 0.5f + 1e-6f);
        EXPECT_GE(uv[i].y, 0.f);
        EXPECT_LE(uv[i].y, 1.f + 1e-6f);
    }
    ExpectUV(uv, 8, 0.5f, 0.f);
    ExpectUV(uv, 9, 0.5f, 1.f);
    ExpectUV(uv, 14, 0.5f, 1.f);
    ExpectUV(uv, 15, 0.f, 1.f);
    for (int i : {0, 1, 2, 3, 6, 7, 10, 11}) EXPECT_LE(uv[i].x, 1.f / 6.f + 1e-6f);
    ExpectUV(uv, 3, 1.f / 6.f, 1.f);
    ExpectUV(uv, 11, 1.f / 6.f, 1.f);
    // Vertices 16 to 23 belong to the faces across x, where u follows the height up to 1/6 and v
    // the depth up to 0.5.
    ExpectUV(uv, 16, 0.f, 0.5f);
    ExpectUV(uv, 17, 1.f / 6.f, 0.5f);
    ExpectUV(uv, 22, 1.f / 6.f, 0.5f);
    ExpectUV(uv, 19, 0.f, 0.f);
}

TEST(BoxUVsLayout, ReusesTheCallersStorage) {
    std::vector<Vector2> uv;
    BoxUVs::Layout(Vector3(2.f, 0.5f, 2.f), SCALE_FACTOR, uv);
    const Vector2* storage = uv.data();
    BoxUVs::Layout(Vector3(1.f, 0.5f, 1.5f), SCALE_FACTOR, uv);
    // Both layouts have 24 entries, so writing in place keeps the address. Building a new vector
    // and moving it in would change it.
    EXPECT_EQ(uv.data(), storage);
}

// One cut: its axis and the share of the block that goes to the first part. The name becomes part
// of the test's name, so it has to be unique and free of spaces.
struct SplitCase {
    const char* name;
    bool fromX;
    float ratio;
};

class BoxUVsSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(BoxUVsSplit, PartsShareTheCutAndKeepTheOtherFaces) {
    const SplitCase& c = GetParam();
    std::vector<Vector2> source, first, second;
    BoxUVs::Layout(Vector3(2.f, 0.5f, 2.f), SCALE_FACTOR, source);
    if (c.fromX) {
        BoxUVs::SplitFromX(source, c.ratio, first, second);
    } else {
        BoxUVs::SplitFromZ(source, c.ratio, first, second);
    }
    ASSERT_EQ(first.size(), 24u);
    ASSERT_EQ(second.size(), 24u);
    const float span = 2.f / SCALE_FACTOR;
    // For a ratio of 0.25 the span of 2/3 is cut at about 0.167: the first part covers 0 to 0.167,
    // the second 0.167 to 0.667.
    const float cut = span * c.ratio;
    if (c.fromX) {
        // Across the width the v range [0, X] is split at the cut: the first part keeps [0, cut].
        for (int i : {5, 15, 9, 14, 1, 7, 3, 11}) EXPECT_NEAR(first[i].y, cut, 1e-6f) << i;
        for (int i : {4, 12, 8, 13, 0, 6, 2, 10}) EXPECT_NEAR(first[i].y, source[i].y, 1e-6f) << i;
        // The second part's low edge moves up to the cut and its high edge stays, so the texture
        // runs on across the two parts.
        for (int i : {4, 12, 8, 13, 0, 6, 2, 10}) EXPECT_NEAR(second[i].y, cut, 1e-6f) << i;
        for (int i : {5, 15, 9, 14, 1, 7, 3, 11}) EXPECT_NEAR(second[i].y, source[i].y, 1e-6f) << i;
        // The u coordinates and the faces across x are those of the source in both parts.
        for (int i = 0; i < 16; ++i) {
            EXPECT_FLOAT_EQ(first[i].x, source[i].x) << i;
            EXPECT_FLOAT_EQ(second[i].x, source[i].x) << i;
        }
        for (int i = 16; i < 24; ++i) {
            EXPECT_EQ(first[i], source[i]) << i;
            EXPECT_EQ(second[i], source[i]) << i;
        }
    } else {
        // A cut along the depth shows in u on the faces across y but in v on those across x,
        // because the depth runs along different texture axes there.
        for (int i : {8, 13, 9, 14}) EXPECT_NEAR(first[i].x, cut, 1e-6f) << i;
        for (int i : {17, 22, 16, 23}) EXPECT_NEAR(first[i].y, cut, 1e-6f) << i;
        for (int i : {4, 12, 5, 15}) EXPECT_NEAR(second[i].x, cut, 1e-6f) << i;
        for (int i : {18, 21, 19, 20}) EXPECT_NEAR(second[i].y, cut, 1e-6f) << i;
        for (int i : {4, 12, 5, 15}) EXPECT_EQ(first[i], source[i]) << i;
        for (int i : {8, 13, 9, 14}) EXPECT_EQ(second[i], source[i]) << i;
        // Faces across z are not crossed by a cut along the depth.
        for (int i : {0, 1, 2, 3, 6, 7, 10, 11}) {
            EXPECT_EQ(first[i], source[i]) << i;
            EXPECT_EQ(second[i], source[i]) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, BoxUVsSplit,
                         ::testing::Values(SplitCase{"XQuarter", true, 0.25f}, SplitCase{"XHalf", true, 0.5f},
                                           SplitCase{"ZQuarter", false, 0.25f}, SplitCase{"ZThreeQuarters", false, 0.75f}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// Four entries stand in for the 24 of a full layout. Only the sizes are checked, so the values
// used as padding stay open.
TEST(BoxUVsSplit, AShortSourceIsPaddedInsteadOfReadPastItsEnd) {
    std::vector<Vector2> source(4, Vector2(0.5f, 0.5f)), first, second;
    BoxUVs::SplitFromX(source, 0.5f, first, second);
    EXPECT_EQ(first.size(), 24u);
    EXPECT_EQ(second.size(), 24u);
}

}  // namespace
