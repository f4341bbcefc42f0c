/*
 * Checks how materials store named colours and compare for batching, and how renderers share them
 * or take a copy. A material is created from a shader name, and its batch key follows its look, so
 * equal clones match until one is changed. A renderer starts on the shared material and swaps in
 * its own on the first GetMaterial call. The renderer tests need a HeadlessHost alive before they
 * create objects.
 */
#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/render/MeshRenderer.h"

using namespace Platform;

namespace {

TEST(Material, NamedColoursReadBackAndDefaultSensibly) {
    auto m = Material::Create("Tavrin/SkyGradient");
    // _Color reads as white when unset, while another name reads as zero, and reading does not add
    // it.
    EXPECT_EQ(m->GetColor("_Color"), Color(1.f));
    EXPECT_EQ(m->GetColor("_TopColor"), Color(0.f));
    EXPECT_FALSE(m->HasColor("_TopColor"));
    m->SetColor("_TopColor", Color(0.1f, 0.2f, 0.3f, 1.f));
    m->SetColor("_BottomColor", Color(0.9f, 0.8f, 0.7f, 1.f));
    m->SetColor("_TopColor", Color(0.4f, 0.5f, 0.6f, 1.f));
    EXPECT_EQ(m->GetColor("_TopColor"), Color(0.4f, 0.5f, 0.6f, 1.f));
    EXPECT_EQ(m->GetColor("_BottomColor"), Color(0.9f, 0.8f, 0.7f, 1.f));
    // Three calls leave two entries: setting _TopColor again overwrites its value in place, so it
    // also keeps the first slot.
    ASSERT_EQ(m->ColorProperties().size(), 2u);
    EXPECT_EQ(m->ColorProperties()[0].uniform, "u_TopColor");
}

TEST(Material, AnUnknownShaderIsLoggedAndDrawsUnlit) {
    std::vector<std::string> errors;
    const int sink = Debug::AddSink([&](Debug::Severity s, std::string_view text) {
        if (s == Debug::Severity::Error) errors.emplace_back(text);
    });
    auto m = Material::Create("No/Such");
    // The sink writes to a local vector, so it is removed before that vector goes out of scope.
    Debug::RemoveSink(sink);
    EXPECT_EQ(m->GetShader().name, "Tavrin/Unlit");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("No/Such"), std::string::npos);
}

TEST(Material, BatchKeyFollowsWhatIsDrawnNotWhichInstance) {
    auto a = Material::Create("Tavrin/Lit");
    auto texture = std::make_shared<Texture>(4, 4);
    a->SetMainTexture(texture);
    auto b = a->Clone();
    EXPECT_EQ(a->BatchKey(), b->BatchKey());
    b->SetColor(Color(0.5f, 0.5f, 0.5f, 1.f));
    EXPECT_NE(a->BatchKey(), b->BatchKey());
    // Giving both the same colour again makes the keys equal, so the key depends on current values
    // and not on the history of edits.
    a->SetColor(Color(0.5f, 0.5f, 0.5f, 1.f));
    EXPECT_EQ(a->BatchKey(), b->BatchKey());
    // Same size, different texture object: that alone must split the batch.
    b->SetMainTexture(std::make_shared<Texture>(4, 4));
    EXPECT_NE(a->BatchKey(), b->BatchKey());
}

TEST(Renderer, OwnMaterialIsCopiedOnceAndLeavesTheSharedOneAlone) {
    HeadlessHost host;
    auto shared = Material::Create("Tavrin/Lit");
    auto* r1 = Object::Create("a")->AddComponent<MeshRenderer>(shared);
    auto* r2 = Object::Create("b")->AddComponent<MeshRenderer>(shared);
    Material& own = r1->GetMaterial();
    own.SetColor(Color(1.f, 0.f, 0.f, 1.f));
    // A second call must return the same copy, or the red set through the first reference would be
    // lost.
    EXPECT_EQ(&r1->GetMaterial(), &own);
    EXPECT_TRUE(r1->HasOwnMaterial());
    EXPECT_EQ(shared->GetColor(), Color(1.f));
    EXPECT_EQ(r2->SharedMaterial(), shared);
}

TEST(Renderer, ShadowSwitchesAreIndependent) {
    HeadlessHost host;
    auto* r = Object::Create("a")->AddComponent<MeshRenderer>();
    r->SetCastShadows(false);
    EXPECT_FALSE(r->CastShadows());
    EXPECT_TRUE(r->ReceiveShadows());
    r->SetReceiveShadows(false);
    r->SetCastShadows(true);
    EXPECT_TRUE(r->CastShadows());
    EXPECT_FALSE(r->ReceiveShadows());
}

}  // namespace
