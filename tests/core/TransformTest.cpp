/*
 * Checks the transform tree (world placement, change versions, reparenting and sibling order) and,
 * beside it, Euler angle conversion and the random generator. The tree tests build a few Objects
 * under a HeadlessHost, change local values and read the world values back. The last two tests are
 * plain function calls and need no host.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "platform/core/HeadlessHost.h"
#include "platform/core/Random.h"

using namespace Platform;

namespace {

// Compares with a tolerance, because turning through quaternions leaves small float errors where
// exact zeros are expected.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTree, WorldPlacementFollowsParents) {
    HeadlessHost host;
    Object* parent = Object::Create("parent");
    Transform& p = parent->GetTransform();
    p.SetLocalPosition({1, 2, 3});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    Object* child = Object::Create("child", &p);
    Transform& c = child->GetTransform();
    // Traced to the world: (0,0,1) is scaled to (0,0,2), turned to (2,0,0) and moved by the
    // parent's (1,2,3), which gives (3,2,3).
    c.SetLocalPosition({0, 0, 1});
    // +Z turned 90 degrees about Y points along +X, doubled by the parent's scale.
    ExpectNear(c.Position(), {3, 2, 3});
    ExpectNear(c.LossyScale(), {2, 2, 2});
    // The inverse undoes move, turn and scale, so the child's own world position maps to its local
    // origin.
    ExpectNear(c.InverseTransformPoint(c.Position()), {0, 0, 0});
    ExpectNear(p.Forward(), {1, 0, 0});
}

// Physics passes over colliders whose world version stayed the same, so every way a world
// placement can change must change it, and reading alone must not.
TEST(TransformTree, TheWorldVersionChangesWithEveryChangeOfPlacementAndOnlyThen) {
    HeadlessHost host;
    Object* parent = Object::Create("parent");
    Object* other = Object::Create("other parent");
    Object* child = Object::Create("child", &parent->GetTransform());
    Transform& c = child->GetTransform();
    uint32_t seen = c.WorldVersion();
    EXPECT_EQ(c.WorldVersion(), seen) << "reading changes nothing";
    (void)c.Position();
    EXPECT_EQ(c.WorldVersion(), seen);
    // The changes run in this order on one tree and add up. The first three touch the child, the
    // next two only its parent, so a version that ignored ancestors would fail at index 3. The
    // last one swaps the parent.
    const std::function<void()> changes[] = {
        [&] { c.SetLocalPosition({1, 0, 0}); },
        [&] { c.SetLocalRotation(QuaternionFromEuler({0, 30, 0})); },
        [&] { c.SetLocalScale({2, 1, 1}); },
        [&] { parent->GetTransform().SetLocalPosition({0, 5, 0}); },
        [&] { parent->GetTransform().SetLocalScale({3, 3, 3}); },
        [&] { c.SetParent(&other->GetTransform(), false); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        const uint32_t now = c.WorldVersion();
        // Only a difference is asked for; a change may raise the version by more than one.
        EXPECT_NE(now, seen) << "change " << i;
        // Moving the baseline makes each change prove itself instead of passing on the strength of
        // an earlier one.
        seen = now;
    }
}

TEST(TransformTree, ReparentingKeepsWorldPlacementOnlyWhenAsked) {
    HeadlessHost host;
    Object* a = Object::Create("a");
    a->GetTransform().SetLocalPosition({10, 0, 0});
    Object* b = Object::Create("b");
    b->GetTransform().SetLocalPosition({1, 1, 1});
    b->GetTransform().SetParent(&a->GetTransform(), true);
    ExpectNear(b->GetTransform().Position(), {1, 1, 1});
    // To stay at world x = 1 under a parent at 10, the local x has to become 1 - 10 = -9.
    ExpectNear(b->GetTransform().LocalPosition(), {-9, 1, 1});
    Object* c = Object::Create("c");
    c->GetTransform().SetLocalPosition({1, 1, 1});
    c->GetTransform().SetParent(&a->GetTransform(), false);
    // Here the local (1,1,1) is kept instead, so the world x becomes 10 + 1 = 11.
    ExpectNear(c->GetTransform().Position(), {11, 1, 1});
    // A cycle is refused.
    a->GetTransform().SetParent(&b->GetTransform());
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);
}

TEST(TransformTree, SiblingOrder) {
    HeadlessHost host;
    Object* root = Object::Create("root");
    Transform& r = root->GetTransform();
    Object* first = Object::Create("first", &r);
    Object* second = Object::Create("second", &r);
    Object* third = Object::Create("third", &r);
    // The order goes from first, second, third to third, first, second; moving "first" to the end
    // then gives third, second, first.
    third->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(r.GetChild(0), &third->GetTransform());
    EXPECT_EQ(first->GetTransform().SiblingIndex(), 1);
    first->GetTransform().SetAsLastSibling();
    EXPECT_EQ(r.GetChild(2), &first->GetTransform());
    EXPECT_EQ(second->GetTransform().SiblingIndex(), 1);
    EXPECT_EQ(r.Find("second"), &second->GetTransform());
}

TEST(EulerAngles, RoundTripThroughQuaternions) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 45, 60}, {0, 270, 0}, {10, 350, 5}, {80, 10, 20}};
    for (const Vector3& e : cases) {
        // Different angle triples can describe the same rotation, so the rotations are compared
        // and not the angles.
        const Vector3 back = EulerFromQuaternion(QuaternionFromEuler(e));
        const Quaternion q1 = QuaternionFromEuler(e), q2 = QuaternionFromEuler(back);
        // q and -q are the same rotation, so the dot product may come out near 1 or near -1.
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(RandomNumbers, BoundsAndSeeds) {
    Random::Seed(42);
    bool sawMax = false, sawMin = false;
    for (int i = 0; i < 20000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the upper bound of an int range is excluded";
        const float f = Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        const float u = Random::Value();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
        // The bounds checks alone would pass for a range that never gives 0 or 2, so both ends
        // have to turn up among the draws.
        sawMax |= v == 2;
        sawMin |= v == 0;
    }
    EXPECT_TRUE(sawMax && sawMin);
    // Equal bounds leave nothing to draw from, and the lower bound comes back.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::Seed(7);
    const uint32_t a = Random::NextUInt();
    Random::Seed(7);
    EXPECT_EQ(Random::NextUInt(), a);
}

}  // namespace
