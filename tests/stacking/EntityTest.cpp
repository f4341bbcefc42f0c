// Block entities on their own: deploy values and tweens, colours, sliding and turning, pieces
// that fall and freeze.
#include <gtest/gtest.h>

#include "game/stacking/Block.h"
#include "game/stacking/Entity.h"
#include "game/stacking/Piece.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/tween/Tween.h"

using namespace Tavrin;
using Platform::Object;
using Platform::Vector3;

namespace {

class EntityTest : public ::testing::Test {
protected:
    // Builds an active object carrying T, with a box mesh unless the test wants an entity that has
    // none.
    template <class T>
    T* Make(bool withMesh = true) {
        Object* o = Object::Create("Box");
        // The object stays inactive while it is put together, so T first becomes active with its
        // mesh already beside it.
        o->SetActive(false);
        if (withMesh) {
            o->AddComponent<Platform::MeshFilter>()->SetMesh(Platform::Primitives::CreateBox());
            o->AddComponent<Platform::MeshRenderer>();
        }
        T* t = o->AddComponent<T>();
        o->SetActive(true);
        return t;
    }
    // Tweens and falling pieces advance when a test steps this host, at 60 steps to the second.
    Platform::HeadlessHost host;
};

// A move without a duration sets the position and leaves tweens running. A move with one first
// completes the running tween, so the scale jumps to 2 after only 10 of its 60 steps. The deploy
// position names the target at once, while the present position is still 1.
TEST_F(EntityTest, SetPositionAtOnceLeavesARunningScaleTweenAlone) {
    Entity* e = Make<Entity>();
    e->SetScale(Vector3(2.f), 1.f);
    host.Step(10);
    e->SetPosition(Vector3(1.f, 0.f, 0.f));
    EXPECT_TRUE(Platform::Tween::IsTweening(&e->GetTransform()));
    e->SetPosition(Vector3(3.f, 0.f, 0.f), 0.5f);
    // The scale tween was completed first, then the move began.
    EXPECT_EQ(e->GetTransform().LocalScale(), Vector3(2.f));
    EXPECT_EQ(e->DeployPosition(), Vector3(3.f, 0.f, 0.f));
    EXPECT_EQ(e->Position(), Vector3(1.f, 0.f, 0.f));
    host.Step(40);
    EXPECT_EQ(e->Position(), Vector3(3.f, 0.f, 0.f));
}

// The last argument asks for growth from zero. Without a duration no tween would follow to bring
// the size back up, so the flag has no effect and the scale is set directly.
TEST_F(EntityTest, SetScaleFromZeroOnlyWithADuration) {
    Entity* e = Make<Entity>();
    e->SetScale(Vector3(2.f), 0.f, true);
    EXPECT_EQ(e->GetTransform().LocalScale(), Vector3(2.f));
    e->SetScale(Vector3(3.f), 0.5f, true);
    EXPECT_EQ(e->GetTransform().LocalScale(), Vector3(0.f));
    EXPECT_EQ(e->DeployScale(), Vector3(3.f));
    host.Step(40);
    EXPECT_EQ(e->GetTransform().LocalScale(), Vector3(3.f));
}

// The colour lives in the mesh's vertices, so an entity without a mesh keeps reporting its
// starting colour.
TEST_F(EntityTest, SetColorWithoutAMeshKeepsTheOldColour) {
    Entity* bare = Make<Entity>(false);
    bare->SetColor(Platform::Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(bare->GetColor(), Platform::Color(1.f));
    Entity* box = Make<Entity>();
    box->SetColor(Platform::Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(box->GetColor(), Platform::Color(0.f, 1.f, 0.f, 1.f));
    for (const auto& c : box->GetMeshFilter()->SharedMesh()->Colors()) EXPECT_EQ(c, Platform::Color(0.f, 1.f, 0.f, 1.f));
}

TEST_F(EntityTest, AdjustLaysTheTextureForThePresentSizeThenGrows) {
    Entity* e = Make<Entity>();
    e->SetScale(Vector3(1.5f, 0.5f, 2.f));
    e->Adjust(Vector3(0.1f, 0.f, 0.f), Vector3(1.7f, 0.5f, 2.f), 0.5f);
    // Read before any step: v ends at 1.5 / 3 = 0.5, from the present width and not from the
    // target 1.7.
    EXPECT_NEAR(e->GetMeshFilter()->SharedMesh()->UV()[5].y, 1.5f / 3.f, 1e-6f);
    host.Step(40);
    EXPECT_EQ(e->GetTransform().LocalScale(), Vector3(1.7f, 0.5f, 2.f));
    EXPECT_EQ(e->Position(), Vector3(0.1f, 0.f, 0.f));
}

// The path is 10 long at speed 7, about 1.43 seconds a run. Three seconds therefore hold two
// turns, near 1.43 and 2.86, and the third would come near 4.29.
TEST_F(EntityTest, ABlockTurnsAtEachEndAndReportsItsDuration) {
    Block* b = Make<Block>();
    std::vector<float> turns;
    b->GetTransform().SetLocalPosition(Vector3(-5.f, 0.f, 0.f));
    b->Activate(Vector3(5.f, 0.f, 0.f), Vector3(-5.f, 0.f, 0.f), 7.f, [&](float d) { turns.push_back(d); });
    EXPECT_FLOAT_EQ(b->Duration(), 10.f / 7.f);
    host.Step(60 * 3);
    ASSERT_EQ(turns.size(), 2u);
    for (float d : turns) EXPECT_FLOAT_EQ(d, 10.f / 7.f);
    b->Inactivate();
    const Vector3 stopped = b->Position();
    host.Step(30);
    EXPECT_EQ(b->Position(), stopped);
    EXPECT_EQ(b->GetTransform().LocalScale(), Vector3(1.f)) << "the landing punch returns to the start";
}

TEST_F(EntityTest, APieceFallsForItsLifetimeThenStaysWhereItStopped) {
    Object* o = Object::Create("Piece");
    o->SetActive(false);
    o->AddComponent<Platform::BoxCollider>(Vector3(1.f));
    // A kinematic body does not fall, so the piece keeps its place until Activate releases it.
    o->AddComponent<Platform::Rigidbody>()->SetKinematic(true);
    Piece* piece = o->AddComponent<Piece>();
    o->SetActive(true);
    o->GetTransform().SetPosition(Vector3(0.f, 10.f, 0.f));
    piece->Activate();
    EXPECT_FLOAT_EQ(piece->LeftTime(), 1.f);
    host.Step(30);
    EXPECT_LT(o->GetTransform().Position().y, 10.f);
    EXPECT_FALSE(piece->Body()->IsKinematic());
    // Together with the first 30 this makes 61 steps, one past the lifetime of a second, so
    // rounding in the summed time cannot leave the piece still falling.
    host.Step(31);
    EXPECT_FLOAT_EQ(piece->LeftTime(), 0.f);
    EXPECT_TRUE(piece->Body()->IsKinematic());
    const Vector3 frozen = o->GetTransform().Position();
    host.Step(60);
    EXPECT_EQ(o->GetTransform().Position(), frozen);
}

}  // namespace
