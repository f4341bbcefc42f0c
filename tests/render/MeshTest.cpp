/*
 * Checks that mesh data stays consistent through edits, merging and sharing. Setters refuse
 * channels that do not fit the vertex count, and accepted edits raise a version. CombineMeshes
 * transforms and appends its inputs, shifting indices and keeping faces outward, and Closed is
 * judged from the resulting geometry. A MeshFilter hands out the shared mesh until GetMesh asks
 * for one to edit, which gives that object its own copy.
 */
#include <gtest/gtest.h>

#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

using namespace Platform;

namespace {

// The box has 24 vertices and 36 indices. Lengths 23 and 25 each miss by one, 24 is the first
// index out of range, and two indices do not make a triangle. A refused call must leave the old
// data in place.
TEST(Mesh, ChannelsOfTheWrongLengthAreRefused) {
    auto box = Primitives::CreateBox();
    const auto uvBefore = box->UV();
    EXPECT_FALSE(box->SetUV(std::vector<Vector2>(23)));
    EXPECT_EQ(box->UV(), uvBefore);
    EXPECT_FALSE(box->SetColors(std::vector<Color>(25)));
    EXPECT_FALSE(box->SetTriangles({0, 1, 24}));
    EXPECT_FALSE(box->SetTriangles({0, 1}));
    EXPECT_EQ(box->Triangles().size(), 36u);
}

TEST(Mesh, RewritingTheSameChannelBumpsTheVersionButKeepsItsStorage) {
    auto box = Primitives::CreateBox();
    const uint64_t version = box->Version();
    const Vector2* storage = box->UV().data();
    std::vector<Vector2> uv = box->UV();
    uv[3] = Vector2(7.f, 8.f);
    ASSERT_TRUE(box->SetUV(uv));
    EXPECT_GT(box->Version(), version);
    // The same data pointer means the values were copied into the existing buffer, so rewriting a
    // channel often does not allocate each time.
    EXPECT_EQ(box->UV().data(), storage);
    EXPECT_EQ(box->UV()[3], Vector2(7.f, 8.f));
}

TEST(Mesh, CombiningPlacesEveryInstanceAndOffsetsItsIndices) {
    auto box = Primitives::CreateBox();
    auto red = box->Clone();
    red->SetColor(Color(1.f, 0.f, 0.f, 1.f));
    // The matrix on the right acts first, so the box is widened about its own centre and then
    // raised by 2.
    const Matrix4 up = glm::translate(Matrix4(1.f), Vector3(0.f, 2.f, 0.f)) * glm::scale(Matrix4(1.f), Vector3(2.f, 1.f, 2.f));

    Mesh merged;
    merged.CombineMeshes({{box.get(), Matrix4(1.f)}, {red.get(), up}});
    ASSERT_EQ(merged.VertexCount(), 48u);
    ASSERT_EQ(merged.Triangles().size(), 72u);
    EXPECT_EQ(merged.Vertices()[24 + 2], Vector3(1.f, 2.5f, 1.f));  // vertex 2 (+x,+y,+z) doubled in x and z, raised 2
    EXPECT_EQ(merged.Colors()[0], Color(1.f));
    EXPECT_EQ(merged.Colors()[24], Color(1.f, 0.f, 0.f, 1.f));
    // The second box starts after the first one's 36 indices and 24 vertices, so its indices have
    // to be raised by 24.
    EXPECT_EQ(merged.Triangles()[36], box->Triangles()[0] + 24);
    EXPECT_EQ(merged.UV()[24 + 5], box->UV()[5]);
    EXPECT_EQ(merged.GetBounds().Max(), Vector3(1.f, 2.5f, 1.f));
    // The lower corner mixes both boxes: x and z come from the doubled one, -0.5 * 2 = -1, and y
    // from the one left in place, -0.5.
    EXPECT_EQ(merged.GetBounds().Min(), Vector3(-1.f, -0.5f, -1.f));
}

// Mirroring one axis reverses the winding of each triangle, so combining has to turn the index
// order back. The cross product gives the side the winding faces, and its dot product with the
// stored normal is positive when the two agree.
TEST(Mesh, CombiningThroughAMirrorKeepsFacesPointingOut) {
    auto box = Primitives::CreateBox();
    Mesh merged;
    merged.CombineMeshes({{box.get(), glm::scale(Matrix4(1.f), Vector3(-1.f, 1.f, 1.f))}});
    const auto& v = merged.Vertices();
    for (size_t t = 0; t < merged.Triangles().size(); t += 3) {
        const uint32_t a = merged.Triangles()[t], b = merged.Triangles()[t + 1], c = merged.Triangles()[t + 2];
        EXPECT_GT(glm::dot(glm::cross(v[b] - v[a], v[c] - v[a]), merged.Normals()[a]), 0.f) << "triangle " << t / 3;
    }
}

TEST(Mesh, CombiningIntoAFreshMeshIgnoresWhatAnOldMeshHeld) {
    auto box = Primitives::CreateBox();
    Mesh target;
    target.CombineMeshes({{box.get(), Matrix4(1.f)}});
    target.Clear();
    // An entry with a null mesh is skipped, so the count stays at one box's 24 vertices.
    target.CombineMeshes({{box.get(), Matrix4(1.f)}, {nullptr, Matrix4(1.f)}});
    EXPECT_EQ(target.VertexCount(), 24u);
}

// Closed meshes may have their faces turned from the light culled in the shadow pass; a mesh
// wrongly called closed would lose part of its shadow, so every way of opening one must show.
TEST(Mesh, OnlyAMeshEnclosingSpaceWithItsFacesOutwardIsClosed) {
    auto box = Primitives::CreateBox();
    // Each change is made to a clone, so the cases cannot disturb each other or the box they start
    // from.
    auto edited = [&](auto change) {
        auto mesh = box->Clone();
        change(*mesh);
        return mesh;
    };
    auto withTriangles = [&](auto change) {
        return edited([&](Mesh& m) {
            std::vector<uint32_t> tris = m.Triangles();
            change(tris);
            // A failed ASSERT leaves just this lambda, which is allowed because it returns
            // nothing.
            ASSERT_TRUE(m.SetTriangles(tris));
        });
    };
    Mesh twoBoxes;
    // The boxes are one unit high, so the top of the first lies exactly on the bottom of the
    // second. Touching faces must not make the result count as open.
    twoBoxes.CombineMeshes({{box.get(), Matrix4(1.f)}, {box.get(), glm::translate(Matrix4(1.f), Vector3(0.f, 1.f, 0.f))}});
    Mesh mirrored;
    mirrored.CombineMeshes({{box.get(), glm::scale(Matrix4(1.f), Vector3(-1.f, 1.f, 1.f))}});
    struct Case {
        const char* what;
        std::shared_ptr<const Mesh> mesh;
        bool closed;
    };
    const Case cases[] = {
        {"a box", box, true},
        {"two boxes combined", std::make_shared<Mesh>(twoBoxes), true},
        {"a box combined through a mirror", std::make_shared<Mesh>(mirrored), true},
        {"a box with new texture coordinates", edited([](Mesh& m) { m.SetUV(std::vector<Vector2>(24, Vector2(0.5f))); }), true},
        {"a quad", Primitives::CreateQuad(), false},
        {"a box without its last triangle", withTriangles([](std::vector<uint32_t>& t) { t.resize(t.size() - 3); }), false},
        {"a box inside out", withTriangles([](std::vector<uint32_t>& t) {
             // Swapping two corners of each triangle turns its face inward. No edge is left open,
             // so this case fails on direction alone.
             for (size_t i = 0; i < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
         }), false},
        {"a box with one corner vertex moved", edited([](Mesh& m) {
             std::vector<Vector3> v = m.Vertices();
             // A box has 8 corners but 24 vertices, one per face at each corner. Moving a single
             // one tears its face away from the two neighbours.
             v[0] += Vector3(0.f, 0.f, 0.25f);
             m.SetVertices(v);
         }), false},
        {"an empty mesh", std::make_shared<Mesh>(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.mesh->Closed(), c.closed) << c.what;

    // Worked out again after an edit, not kept from before it.
    auto reopened = box->Clone();
    // Asking before the edit gives the mesh an answer it could wrongly hold on to.
    ASSERT_TRUE(reopened->Closed());
    std::vector<uint32_t> tris = reopened->Triangles();
    tris.resize(tris.size() - 3);
    ASSERT_TRUE(reopened->SetTriangles(tris));
    EXPECT_FALSE(reopened->Closed());
}

TEST(MeshFilter, AnObjectsOwnMeshNeverChangesAnotherObjects) {
    HeadlessHost host;
    auto shared = Primitives::CreateBox();
    auto* a = Object::Create("a")->AddComponent<MeshFilter>(shared);
    auto* b = Object::Create("b")->AddComponent<MeshFilter>(shared);

    // GetMesh makes the private copy on its first call, whereas SharedMesh, used for b below, only
    // looks.
    Mesh* own = a->GetMesh();
    own->SetColor(Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a->GetMesh(), own) << "the instance is made once";
    EXPECT_EQ(b->SharedMesh()->Colors()[0], Color(1.f));
    EXPECT_EQ(shared->Colors()[0], Color(1.f));
    EXPECT_TRUE(a->HasOwnMesh());
    EXPECT_FALSE(b->HasOwnMesh());
}

}  // namespace
