/*
 * Runs boxes through the physics world on a headless host and checks where they end up. Tests
 * change transforms or body settings, step the host, and read the position back from the
 * transform, so both directions of the link between transforms and physics are covered. Several
 * tests first let things come to rest, because resting bodies and colliders are skipped until
 * something changes them. Frames and physics steps differ in length, so a single frame may pass
 * without a physics step.
 */
#include <gtest/gtest.h>

#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

using namespace Platform;

namespace {

class Bodies : public ::testing::Test {
protected:
    HeadlessHost host;  // 1/60 s frames, physics at 1/50 s
    Object* plinth = nullptr;

    void SetUp() override {
        plinth = Object::Create("plinth");
        // One unit high and centred at -0.5, the plinth has its top at y = 0 and reaches 3 units
        // each way in x and z. A box lying flat on it therefore has its centre at half its own
        // height.
        plinth->GetTransform().SetPosition(Vector3(0.f, -0.5f, 0.f));
        plinth->GetTransform().SetLocalScale(Vector3(6.f, 1.f, 6.f));
        plinth->AddComponent<BoxCollider>();
    }
    // The position is the box's centre and the scale its full size, so the default box is 2 wide
    // and 0.5 high. The body is dynamic until a test makes it kinematic.
    Rigidbody* Box(const Vector3& at, const Vector3& scale = Vector3(2.f, 0.5f, 2.f)) {
        Object* o = Object::Create("box");
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetLocalScale(scale);
        o->AddComponent<BoxCollider>();
        return o->AddComponent<Rigidbody>();
    }
    // Adding a half rounds to the nearest frame, so a product such as 0.3 * 60 landing just under
    // 18 still gives 18.
    void Seconds(float s) { host.Step(static_cast<int>(s * 60.f + 0.5f)); }
};

TEST_F(Bodies, ABoxDroppedOnThePlinthComesToRestOnIt) {
    Rigidbody* box = Box(Vector3(0.3f, 3.f, -0.2f));
    Seconds(0.3f);
    EXPECT_LT(box->GetTransform().Position().y, 3.f) << "it falls";
    EXPECT_LT(box->Velocity().y, -1.f);
    Seconds(3.f);
    const Vector3 p = box->GetTransform().Position();
    EXPECT_NEAR(p.y, 0.25f, 0.02f) << "half its height above the plinth's top";
    EXPECT_NEAR(p.x, 0.3f, 0.02f);
    EXPECT_NEAR(p.z, -0.2f, 0.02f);
    EXPECT_LT(glm::length(box->Velocity()), 0.05f);
    // A quaternion and its negative describe the same rotation, hence the absolute value. Close to
    // 1 means the box has hardly turned.
    EXPECT_GT(std::abs(glm::dot(box->GetTransform().Rotation(), IdentityRotation())), 0.999f) << "it lands flat";
}

TEST_F(Bodies, ABoxHangingOverTheEdgeTipsOffAndFalls) {
    // The box spans 2.7 to 4.7 in x and the plinth ends at 3, so its centre has no support and
    // only 0.3 of it can touch.
    Rigidbody* box = Box(Vector3(3.7f, 0.4f, 0.f));
    Seconds(3.f);
    // The plinth's underside is at -1, so below -2 the box has left it entirely.
    EXPECT_LT(box->GetTransform().Position().y, -2.f);
    EXPECT_LT(std::abs(glm::dot(box->GetTransform().Rotation(), IdentityRotation())), 0.999f) << "it tumbled";
}

TEST_F(Bodies, AKinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Rigidbody* pusher = Box(Vector3(-2.f, 0.25f, 0.f), Vector3(0.5f, 0.5f, 0.5f));
    pusher->SetKinematic(true);
    Rigidbody* box = Box(Vector3(0.f, 0.25f, 0.f), Vector3(0.5f, 0.5f, 0.5f));
    Seconds(0.5f);
    for (int i = 0; i < 60; ++i) {
        // The pusher moves 0.05 a frame, or 3 units a second, and the last pass sets -2 + 0.05 *
        // 59 = 0.95. Its front face is then at 1.2, so a box that was pushed must be beyond 1.
        pusher->GetTransform().SetPosition(Vector3(-2.f + 0.05f * i, 0.25f, 0.f));
        host.Step(1);
    }
    EXPECT_NEAR(pusher->GetTransform().Position().x, 0.95f, 1e-5f) << "nothing moves a kinematic body but its transform";
    EXPECT_NEAR(pusher->GetTransform().Position().y, 0.25f, 1e-5f);
    EXPECT_GT(box->GetTransform().Position().x, 1.f) << "the dynamic box was pushed along";
}

// A kinematic body left still rests in the world (like a pooled piece); it must still hold up
// what falls on it where it now stands, and follow its transform again once moved.
TEST_F(Bodies, AKinematicBodyAtRestStillHoldsUpWhatFallsOnItAndFollowsWhenMoved) {
    // Out at x = 10 and later 20, the shelf is well clear of the plinth, so nothing else can catch
    // the box. It lands with its centre at 0.25 + 0.25 = 0.5.
    Rigidbody* shelf = Box(Vector3(10.f, 0.f, 0.f), Vector3(2.f, 0.5f, 2.f));
    shelf->SetKinematic(true);
    Seconds(0.5f);
    shelf->GetTransform().SetPosition(Vector3(20.f, 0.f, 0.f));
    Seconds(1.f);  // moved once, then still: it rests
    Rigidbody* box = Box(Vector3(20.f, 3.f, 0.f), Vector3(0.5f, 0.5f, 0.5f));
    Seconds(2.f);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.03f) << "it landed on the resting shelf";
    EXPECT_LT(glm::length(box->Velocity()), 0.05f) << "a resting shelf imparts no velocity";
    // The shelf has rested again by now. If its move went unnoticed, the box would stay up on the
    // old place.
    shelf->GetTransform().SetPosition(Vector3(20.f, -10.f, 0.f));
    Seconds(2.f);
    EXPECT_LT(box->GetTransform().Position().y, -1.f) << "the shelf moved away from under it, so it fell";
}

TEST_F(Bodies, MadeKinematicABodyFreezesWhereItIs) {
    Rigidbody* box = Box(Vector3(0.f, 5.f, 0.f));
    // The spin and the fall give the body motion to lose. Turning kinematic must drop that
    // velocity, and the position is compared exactly because nothing may move it afterwards.
    box->SetAngularVelocity(Vector3(0.f, 2.f, 0.f));
    Seconds(0.4f);
    box->SetKinematic(true);
    const Vector3 frozen = box->GetTransform().Position();
    Seconds(1.f);
    EXPECT_EQ(box->GetTransform().Position(), frozen);
    EXPECT_EQ(box->Velocity(), Vector3(0.f));
}

TEST_F(Bodies, MadeDynamicAgainABodyFallsFromWhereGameCodePutIt) {
    Rigidbody* box = Box(Vector3(0.f, 5.f, 0.f));
    box->SetKinematic(true);
    // The body is placed and its motion cleared while it is kinematic, and only then handed back
    // to the simulation, so it starts from rest at the new place.
    box->GetTransform().SetPosition(Vector3(1.f, 2.f, 1.f));
    box->SetVelocity(Vector3(0.f));
    box->SetAngularVelocity(Vector3(0.f));
    box->SetRotation(IdentityRotation());
    box->SetKinematic(false);
    // Two frames are 0.033 s, room for one 0.02 s step. The fall in that step is far less than
    // 0.1, so the bounds below also catch a body that jumps back to its old height of 5.
    host.Step(2);  // one physics step
    const Vector3 p = box->GetTransform().Position();
    EXPECT_NEAR(p.x, 1.f, 1e-4f);
    EXPECT_LT(p.y, 2.f);
    EXPECT_GT(p.y, 1.9f);
}

// The box must take the new place at once, neither being pulled back to where physics last had it
// nor sweeping there over several steps.
TEST_F(Bodies, GameCodeMovingADynamicBodyTeleportsIt) {
    Rigidbody* box = Box(Vector3(0.f, 0.25f, 0.f));
    Seconds(0.5f);
    box->GetTransform().SetPosition(Vector3(-1.f, 4.f, 0.f));
    host.Step(1);
    EXPECT_NEAR(box->GetTransform().Position().x, -1.f, 1e-3f);
    EXPECT_GT(box->GetTransform().Position().y, 3.9f);
}

// Bodies whose transforms nobody touches are passed over each step; a change made at rest, to the
// body's own transform or to a parent's, must still reach it.
TEST_F(Bodies, ABodyAtRestTakesUpAChangeOfItsOwnOrItsParentsTransform) {
    struct Case {
        const char* name;
        bool viaParent;
        Vector3 scale;  // of the changed transform, after the move
        Vector3 move;
        float restingHeight;  // of the box's centre once it has settled again
    };
    // Scaling y by 4 turns the 0.5 high box into one 2 high, which rests with its centre at 1.
    // Scaled by itself, it keeps its centre at 0.25 and begins sunk into the plinth, so contact
    // has to lift it. Scaled through the parent at the origin, its centre rises to 1 along with
    // it.
    for (const Case& c : {Case{"its own move", false, Vector3(1.f), Vector3(-1.f, 2.f, 0.f), 0.25f},
                          Case{"its own scale", false, Vector3(1.f, 4.f, 1.f), Vector3(0.f), 1.f},
                          Case{"its parent's move", true, Vector3(1.f), Vector3(1.f, 2.f, 0.f), 0.25f},
                          Case{"its parent's scale", true, Vector3(1.f, 4.f, 1.f), Vector3(0.f), 1.f}}) {
        SCOPED_TRACE(c.name);
        Object* parent = Object::Create("parent");
        Rigidbody* box = Box(Vector3(0.f, 0.25f, 0.f));
        if (c.viaParent) box->GetTransform().SetParent(&parent->GetTransform(), true);
        Seconds(3.f);
        // The test is about waking a resting body, so a box still awake here would prove nothing.
        ASSERT_TRUE(box->IsSleeping()) << "at rest before the change";
        Transform& changed = c.viaParent ? parent->GetTransform() : box->GetTransform();
        changed.SetLocalScale(changed.LocalScale() * c.scale);
        changed.SetPosition(changed.Position() + c.move);
        host.Step(1);
        // The moves lift the box to 2.25, and one frame of falling can't bring it near 1.5. A box
        // that ignored the move would still be at 0.25. The scale cases have no lift to check.
        if (c.move.y > 0.f) {
            EXPECT_GT(box->GetTransform().Position().y, 1.5f) << "moved up with the change";
        }
        Seconds(3.f);
        const Vector3 p = box->GetTransform().Position();
        EXPECT_NEAR(p.y, c.restingHeight, 0.03f) << "rests on the plinth at its new size";
        EXPECT_NEAR(p.x, c.move.x, 0.03f);
        Object::Destroy(parent);
        Object::Destroy(&box->GetObject());
        // The frame lets the destruction take effect, so that the next case's box doesn't meet
        // this one.
        host.Step(1);
    }
}

TEST_F(Bodies, DisablingTheColliderLetsTheBodyFallThrough) {
    Rigidbody* box = Box(Vector3(0.f, 1.f, 0.f));
    plinth->GetComponent<BoxCollider>()->SetEnabled(false);
    Seconds(1.f);
    EXPECT_LT(box->GetTransform().Position().y, -1.f);
    // The plinth is the only collider without a body, so disabling it must leave no static ones in
    // the world.
    EXPECT_EQ(Physics::System().StaticColliderCount(), 0u);
}

// The box starts at rest, so without gravity nothing changes its height.
TEST_F(Bodies, ABodyWithoutGravityFloats) {
    Rigidbody* box = Box(Vector3(0.f, 3.f, 0.f));
    box->SetUseGravity(false);
    Seconds(1.f);
    EXPECT_NEAR(box->GetTransform().Position().y, 3.f, 1e-4f);
}

// Static colliders rest between steps and are placed again only once their transform changes, so
// one moved after resting (by itself or by a parent, or resized) must still be found where it is.
TEST_F(Bodies, AStaticColliderMovedAfterRestingStopsBodiesWhereItNowIs) {
    enum class Move { Itself, ByItsParent, Scaled };
    for (Move move : {Move::Itself, Move::ByItsParent, Move::Scaled}) {
        Object* holder = Object::Create("holder");
        Object* shelf = Object::Create("shelf", &holder->GetTransform());
        shelf->GetTransform().SetLocalPosition(Vector3(20.f, 0.f, 0.f));
        shelf->GetTransform().SetLocalScale(Vector3(2.f, 0.5f, 2.f));
        shelf->AddComponent<BoxCollider>();
        Seconds(1.f);  // the shelf rests, far from where the box will fall
        // Each change brings the shelf under x = 10: by its own move, by its parent's shift of 20
        // - 10, or by a width of 22 around 20, which spans 9 to 31. The plinth ends at 3, so a
        // shelf still found in its old place would let the box fall past.
        switch (move) {
            case Move::Itself: shelf->GetTransform().SetPosition(Vector3(10.f, 0.f, 0.f)); break;
            case Move::ByItsParent: holder->GetTransform().SetPosition(Vector3(-10.f, 0.f, 0.f)); break;
            // Wide enough to reach under the box from where it stands.
            case Move::Scaled: shelf->GetTransform().SetLocalScale(Vector3(22.f, 0.5f, 2.f)); break;
        }
        Rigidbody* box = Box(Vector3(10.f, 3.f, 0.f), Vector3(0.5f, 0.5f, 0.5f));
        Seconds(2.f);
        EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.03f) << "case " << static_cast<int>(move);
        Object::Destroy(holder);
        Object::Destroy(&box->GetObject());
        host.Step(1);
    }
}

TEST_F(Bodies, DestroyedBodiesLeaveTheWorld) {
    Rigidbody* box = Box(Vector3(0.f, 3.f, 0.f));
    // The plinth has a collider but no body, so it isn't counted.
    EXPECT_EQ(Physics::System().BodyCount(), 1u);
    Object::Destroy(&box->GetObject());
    host.Step(1);
    EXPECT_EQ(Physics::System().BodyCount(), 0u);
    // The world must keep running after the body has gone, not just report a count of zero.
    host.Step(5);
}

}  // namespace
