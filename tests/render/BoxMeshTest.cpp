// The box every block stands on: its faces must match the texture layout by vertex index, so the
// cut splits of the stacking code keep the texture continuous.
#include <gtest/gtest.h>

#include <array>

#include "platform/render/Primitives.h"

using namespace Platform;

namespace {

struct FaceCase {
    const char* name;
    std::array<int, 4> vertices;
    Vector3 normal;
    // The local axis along which u, then v, run (0 x, 1 y, 2 z) and whether they grow with it.
    int uAxis;
    bool uGrows;
    int vAxis;
    bool vGrows;
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class BoxFaces : public ::testing::TestWithParam<FaceCase> {
protected:
    std::shared_ptr<Mesh> box = Primitives::CreateBox();
};

TEST_P(BoxFaces, VerticesLieOnTheFaceWithItsNormal) {
    const FaceCase& face = GetParam();
    for (int i : face.vertices) {
        const Vector3 p = box->Vertices()[static_cast<size_t>(i)];
        EXPECT_FLOAT_EQ(glm::dot(p, face.normal), 0.5f) << "vertex " << i;
        EXPECT_EQ(box->Normals()[static_cast<size_t>(i)], face.normal) << "vertex " << i;
    }
}

TEST_P(BoxFaces, TextureCoordinatesRunAlongTheNamedAxes) {
    const FaceCase& face = GetParam();
    for (int i : face.vertices) {
        const Vector3 p = box->Vertices()[static_cast<size_t>(i)];
        const Vector2 uv = box->UV()[static_cast<size_t>(i)];
        // On a unit tile a coordinate is 0 at one end of its axis and 1 at the other.
        const float uExpected = face.uGrows ? p[face.uAxis] + 0.5f : 0.5f - p[face.uAxis];
        const float vExpected = face.vGrows ? p[face.vAxis] + 0.5f : 0.5f - p[face.vAxis];
        EXPECT_FLOAT_EQ(uv.x, uExpected) << "u of vertex " << i;
        EXPECT_FLOAT_EQ(uv.y, vExpected) << "v of vertex " << i;
    }
}

// Faces that span the width have v growing toward -x; faces that span the depth as u have it
// growing toward +z; the height always runs along u.
INSTANTIATE_TEST_SUITE_P(Layout, BoxFaces, ::testing::Values(
    FaceCase{"PlusZ_0to3", {0, 1, 2, 3}, {0, 0, 1}, 1, true, 0, false},
    FaceCase{"PlusY_4_5_8_9", {4, 5, 8, 9}, {0, 1, 0}, 2, true, 0, false},
    FaceCase{"MinusZ_6_7_10_11", {6, 7, 10, 11}, {0, 0, -1}, 1, true, 0, false},
    FaceCase{"MinusY_12to15", {12, 13, 14, 15}, {0, -1, 0}, 2, true, 0, false},
    FaceCase{"MinusX_16to19", {16, 17, 18, 19}, {-1, 0, 0}, 1, true, 2, true},
    FaceCase{"PlusX_20to23", {20, 21, 22, 23}, {1, 0, 0}, 1, true, 2, true}));

TEST(BoxMesh, HasTwentyFourVerticesAndTwelveOutwardTriangles) {
    auto box = Primitives::CreateBox();
    ASSERT_EQ(box->VertexCount(), 24u);
    ASSERT_EQ(box->Triangles().size(), 36u);
    const auto& v = box->Vertices();
    for (size_t t = 0; t < 36; t += 3) {
        const uint32_t a = box->Triangles()[t], b = box->Triangles()[t + 1], c = box->Triangles()[t + 2];
        const Vector3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
        EXPECT_GT(glm::dot(n, box->Normals()[a]), 0.f) << "triangle " << t / 3 << " faces inward";
        EXPECT_FLOAT_EQ(glm::length(n), 1.f) << "triangle " << t / 3 << " is not half a unit face";
    }
    EXPECT_EQ(box->GetBounds().extents, Vector3(0.5f));
}

TEST(BoxMesh, EachCreatedBoxIsIndependent) {
    auto a = Primitives::CreateBox();
    auto b = Primitives::CreateBox();
    a->SetColor(Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(b->Colors()[0], Color(1.f));
    EXPECT_NE(a->Id(), b->Id());
}

}  // namespace
