/*
 * Exercises the object pool through its static spawn and return calls, against an engine that runs
 * without a display. The fixture registers two templates, one carrying a component that records
 * the pool's callbacks and one bare. A test then spawns, returns or destroys copies and reads the
 * counters, the hierarchy, the captured log and the shared call list. Destruction takes effect
 * when the host steps, so tests that destroy something step once before they check that it is
 * gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/IReusableObject.h"
#include "framework/core/ObjectPoolManager.h"
#include "framework/core/Scene.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Templates.h"
#include "tests/framework/LogCapture.h"

using Orvix::ObjectPoolManager;
using Orvix::Scene;
using Platform::HeadlessHost;
using Platform::Object;
using Platform::Vector3;
using TestSupport::LogCapture;

namespace {

// Shared by the tests and written by Reusable; the fixture constructor empties it so that a test
// sees only its own calls.
std::vector<std::string> g_calls;

// Records which hook ran together with the object's own active flag at that moment. That pins the
// order inside the pool: "take:inactive" means the hook ran before activation, "give:active" means
// it ran before the copy was switched off.
class Reusable : public Platform::Behaviour, public Orvix::Internal::IReusableObject {
public:
    // State the pool knows nothing about, used to show that a return does not wipe component data.
    int colour = 0;
    void OnActiveReusable() override {
        g_calls.push_back(std::string("take:") + (GetObject().ActiveSelf() ? "active" : "inactive"));
    }
    void OnInactiveResuable() override {
        g_calls.push_back(std::string("give:") + (GetObject().ActiveSelf() ? "active" : "inactive"));
    }
};

// Neither template adds this component, so asking a spawned copy for it finds nothing.
class Other : public Platform::Behaviour {};

class ObjectPoolTest : public ::testing::Test {
protected:
    ObjectPoolTest() {
        g_calls.clear();
        // Runs before the test creates objects, so no pool exists at this point. A test that
        // places its own pool in the scene has to call it again.
        Scene::InitializeSingleton();
        Platform::Templates::Register("PoolTest/Block", [](Object& root) { root.AddComponent<Reusable>(); });
        Platform::Templates::Register("PoolTest/Piece", [](Object&) {});
        // The template pointers double as the keys under which the manager keeps its caches.
        block = Platform::Templates::Find("PoolTest/Block");
        piece = Platform::Templates::Find("PoolTest/Piece");
        // Drops whatever the setup logged, so tests can expect an exact number of lines.
        capture.Clear();
    }

    // Looks the root up by name on each call, so it gives nullptr before the first spawn and also
    // when the pool sits on an object with another name.
    Object* PoolRoot() const { return host.GetEngine().FindObject(ObjectPoolManager::ROOT_NAME); }

    LogCapture capture;
    // Mutable so that the const PoolRoot() can reach the engine through it.
    mutable HeadlessHost host;
    const Platform::Template* block = nullptr;
    const Platform::Template* piece = nullptr;
};

TEST_F(ObjectPoolTest, FirstSpawnMakesTheCacheTheRootAndOneCopy) {
    EXPECT_EQ(PoolRoot(), nullptr);
    Object* o = ObjectPoolManager::InstantiateWithPool(block, Vector3(1.f, 2.f, 3.f));
    ASSERT_NE(o, nullptr);
    Object* root = PoolRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->GetComponent<ObjectPoolManager>(), nullptr);
    // The name is the last part of the template path plus a serial number that starts at 0.
    EXPECT_EQ(o->Name(), "Block_0");
    EXPECT_TRUE(o->ActiveInHierarchy());
    EXPECT_EQ(o->GetTransform().Position(), Vector3(1.f, 2.f, 3.f));
    auto* cache = ObjectPoolManager::Instance()->FindCache(block);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->AvailableCount(), 0u);
    EXPECT_EQ(cache->UsedCount(), 1u);
    // Counts the copies made so far, which makes it the serial number of the next one.
    EXPECT_EQ(cache->CacheIndex(), 1);
    Object* group = cache->Group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Name(), "Block");
    // The hierarchy is root, then one group per template, then the copies. Destroying the root
    // relies on this to reach them.
    EXPECT_EQ(group->GetTransform().Parent(), &root->GetTransform());
    EXPECT_EQ(o->GetTransform().Parent(), &group->GetTransform());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"take:inactive"}));
}

TEST_F(ObjectPoolTest, SpawningWithoutReturningGivesNewSerialNumbers) {
    std::vector<std::string> names;
    // Nothing is returned between the calls, so no parked copy can be reused and each call has to
    // make a new one. Numbering is per template: the piece spawned next starts at 0 again.
    for (int i = 0; i < 3; ++i) names.push_back(ObjectPoolManager::InstantiateWithPool(block)->Name());
    names.push_back(ObjectPoolManager::InstantiateWithPool(piece)->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Block_0", "Block_1", "Block_2", "Piece_0"}));
    // The manager's count spans its caches: three blocks and one piece.
    EXPECT_EQ(ObjectPoolManager::Instance()->HandedOutCount(), 4u);
}

// Parked copies behave as a stack: a goes in, then b, so b comes out first and a second.
TEST_F(ObjectPoolTest, TheCopyReturnedLastIsHandedOutFirst) {
    Object* a = ObjectPoolManager::InstantiateWithPool(block);
    Object* b = ObjectPoolManager::InstantiateWithPool(block);
    ObjectPoolManager::DestroyWithPool(a);
    EXPECT_FALSE(a->ActiveSelf());
    ObjectPoolManager::DestroyWithPool(b);
    EXPECT_EQ(ObjectPoolManager::InstantiateWithPool(block), b);
    EXPECT_EQ(ObjectPoolManager::InstantiateWithPool(block), a);
    // Still 2, because both later spawns reused a copy instead of making a third.
    EXPECT_EQ(ObjectPoolManager::Instance()->FindCache(block)->CacheIndex(), 2);
    host.Step(1);
    EXPECT_EQ(capture.Count("Not managed object"), 0u);
}

TEST_F(ObjectPoolTest, ReturnResetsTheTransformButKeepsOtherState) {
    Object* o = ObjectPoolManager::InstantiateWithPool(block, Vector3(4.f, 0.f, 0.f),
                                                       Platform::QuaternionFromEuler(Vector3(0.f, 90.f, 0.f)));
    EXPECT_NEAR(o->GetTransform().EulerAngles().y, 90.f, 1e-3f);
    o->GetTransform().SetLocalScale(Vector3(0.5f, 2.f, 3.f));
    o->GetComponent<Reusable>()->colour = 7;
    ObjectPoolManager::DestroyWithPool(o);
    // Checked before the next spawn, so the reset must happen on return and not on the following
    // take.
    EXPECT_EQ(o->GetTransform().LocalScale(), Vector3(1.f));
    EXPECT_EQ(o->GetTransform().LocalPosition(), Vector3(0.f));
    Object* again = ObjectPoolManager::InstantiateWithPool(block);
    ASSERT_EQ(again, o);
    EXPECT_EQ(again->GetTransform().LocalScale(), Vector3(1.f));
    // No rotation is passed this time, so the earlier 90 degrees would show here if it had
    // survived.
    EXPECT_NEAR(again->GetTransform().EulerAngles().y, 0.f, 1e-3f);
    EXPECT_EQ(again->GetComponent<Reusable>()->colour, 7);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"take:inactive", "give:active", "take:inactive"}));
}

TEST_F(ObjectPoolTest, GivingBackWhatThePoolDoesNotHoldDestroysItWithAnError) {
    struct Case {
        const char* name;
        bool viaPool;        // the object came from the pool and was given back once already
        const char* logged;  // the exact line
    };
    const Case cases[] = {
        {"returned twice", true, "Not managed object - Block_0"},
        {"never pooled", false, "Not managed object - Stranger"},
    };
    for (const Case& c : cases) {
        // A separate host for each row, so a row does not depend on objects or serial numbers left
        // by the one before; "Block_0" in the expected line needs that.
        HeadlessHost caseHost;
        capture.Clear();
        Object* o = nullptr;
        if (c.viaPool) {
            o = ObjectPoolManager::InstantiateWithPool(block);
            ObjectPoolManager::DestroyWithPool(o);
            EXPECT_EQ(capture.Lines().size(), 0u) << c.name;
        } else {
            // Without a manager a return leaves the object untouched, so the error path is reached
            // only once some pool has been created.
            ObjectPoolManager::InstantiateWithPool(piece);  // a pool exists
            o = Object::Create("Stranger");
        }
        // For the first row this is the second return of the same copy; for the other it is the
        // first return of an object the pool never made.
        ObjectPoolManager::DestroyWithPool(o);
        EXPECT_TRUE(capture.Contains(LogCapture::Line("ERROR", c.logged))) << c.name;
        EXPECT_TRUE(o->IsDestroyed()) << c.name;
        // The object is marked destroyed at once but goes away with the step. After that the raw
        // pointer must not be read, so the check goes through the reference.
        const Platform::Ref<Object> ref(o);
        caseHost.Step(1);
        EXPECT_FALSE(ref) << c.name;
    }
}

TEST_F(ObjectPoolTest, PreInstantiatedTemplateHasOneParkedCopyAfterInitialisation) {
    Object* root = Object::Create("Pool");
    // Kept inactive until the list is set, so the component does not become active with an empty
    // list.
    root->SetActive(false);
    auto* pool = root->AddComponent<ObjectPoolManager>();
    // The null entry acts as an unfilled slot that initialisation has to get past.
    pool->SetPreInstantiates({block, nullptr});
    root->SetActive(true);
    // Activation alone creates no cache; the scene initialisation below does.
    EXPECT_EQ(pool->FindCache(block), nullptr);
    Scene::InitializeSingleton();
    auto* cache = pool->FindCache(block);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->AvailableCount(), 1u);
    EXPECT_EQ(cache->UsedCount(), 0u);
    ASSERT_EQ(cache->Group()->GetTransform().ChildCount(), 1u);
    Object& copy = cache->Group()->GetTransform().GetChild(0)->GetObject();
    EXPECT_EQ(copy.Name(), "Block_0");
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_EQ(cache->Group()->GetTransform().Parent(), &root->GetTransform());
    // Preparing a copy runs one full take and return, so both hooks fire although no caller ever
    // held it.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"take:inactive", "give:active"}));
    EXPECT_EQ(pool->HandedOutCount(), 0u);
    // The scene's pool is used; no second root appears.
    EXPECT_EQ(ObjectPoolManager::InstantiateWithPool(block), &copy);
    // The scene's root is called "Pool", so a lookup by the default name would succeed only if a
    // second manager had been created.
    EXPECT_EQ(PoolRoot(), nullptr);
}

TEST_F(ObjectPoolTest, MissingTemplateCreatesNothing) {
    EXPECT_EQ(ObjectPoolManager::InstantiateWithPool(nullptr), nullptr);
    EXPECT_EQ(ObjectPoolManager::InstantiateWithPool<Reusable>(nullptr, Vector3(1.f)), nullptr);
    // The null check comes before the manager is created on demand, which is why the engine stays
    // empty.
    EXPECT_FALSE(ObjectPoolManager::IsValidInstance());
    EXPECT_EQ(host.GetEngine().ObjectCount(), 0u);
}

TEST_F(ObjectPoolTest, ReturningWithoutAManagerLeavesTheObjectAlone) {
    Object* o = Object::Create("Loose");
    ObjectPoolManager::DestroyWithPool(o);
    // The cast selects the overload for components; a null one is ignored without a log line.
    ObjectPoolManager::DestroyWithPool(static_cast<Platform::Component*>(nullptr));
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_FALSE(o->IsDestroyed());
    EXPECT_EQ(capture.Lines().size(), 0u);
}

TEST_F(ObjectPoolTest, ComponentFormGivesTheOwnComponentOrNothing) {
    Reusable* r = ObjectPoolManager::InstantiateWithPool<Reusable>(block);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetObject().Name(), "Block_0");
    // The copy is spawned before the component is looked up, so a null result still leaves a copy
    // in use that the caller has no pointer to.
    Other* none = ObjectPoolManager::InstantiateWithPool<Other>(block, Vector3(0.f, 1.f, 0.f));
    EXPECT_EQ(none, nullptr);
    // The spawned copy stays handed out and active.
    auto* cache = ObjectPoolManager::Instance()->FindCache(block);
    EXPECT_EQ(cache->UsedCount(), 2u);
    EXPECT_EQ(ObjectPoolManager::Instance()->HandedOutCount(), 2u);
    // Returning by component gives back the object that owns it.
    ObjectPoolManager::DestroyWithPool(r);
    EXPECT_EQ(cache->UsedCount(), 1u);
    EXPECT_FALSE(r->GetObject().ActiveSelf());
}

TEST_F(ObjectPoolTest, CopyDestroyedBehindThePoolsBackIsNeverHandedOutAgain) {
    Object* a = ObjectPoolManager::InstantiateWithPool(block);
    ObjectPoolManager::DestroyWithPool(a);
    Object::Destroy(a);  // parked, then destroyed by someone else
    // Spawned before the step, while a is only marked as destroyed, so the pool has to notice the
    // mark itself rather than find the object gone.
    Object* b = ObjectPoolManager::InstantiateWithPool(block);
    host.Step(1);
    EXPECT_NE(b, a);
    // The number of the lost copy is not given out again.
    EXPECT_EQ(b->Name(), "Block_1");
    EXPECT_TRUE(b->ActiveInHierarchy());
}

TEST_F(ObjectPoolTest, DestroyingThePoolDestroysEveryCopy) {
    Object* used = ObjectPoolManager::InstantiateWithPool(block);
    Object* parked = ObjectPoolManager::InstantiateWithPool(piece);
    ObjectPoolManager::DestroyWithPool(parked);
    // Taken before the destruction, since the raw pointers cannot be read once the host has
    // stepped.
    const Platform::Ref<Object> usedRef(used), parkedRef(parked);
    Object::Destroy(PoolRoot());
    host.Step(1);
    EXPECT_FALSE(usedRef);
    EXPECT_FALSE(parkedRef);
    EXPECT_EQ(host.GetEngine().ObjectCount(), 0u);
    EXPECT_TRUE(capture.Contains(LogCapture::Line("TRACE", std::string("Destroyed singletone - ") + ObjectPoolManager::ROOT_NAME)));
    // A new pool starts its own numbering.
    EXPECT_EQ(ObjectPoolManager::InstantiateWithPool(block)->Name(), "Block_0");
}

// A copy can gain or lose the interface while it lives. Remembering the result of the first lookup
// would miss the component added here, or later call one that has been destroyed.
TEST_F(ObjectPoolTest, ReusableInterfaceIsLookedUpOnEveryTakeAndReturn) {
    Object* o = ObjectPoolManager::InstantiateWithPool(piece);
    EXPECT_TRUE(g_calls.empty());
    auto* added = o->AddComponent<Reusable>();
    ObjectPoolManager::DestroyWithPool(o);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"give:active"}));
    Object::Destroy(added);
    host.Step(1);
    EXPECT_EQ(ObjectPoolManager::InstantiateWithPool(piece), o);
    // Still only the earlier "give:active": the component is gone, so this take calls no hook.
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(ObjectPoolTest, PlacementIsInWorldSpaceWhenThePoolIsMoved) {
    // Makes the pool and leaves one copy parked under it, so the spawn below reuses a copy whose
    // parents have been moved.
    ObjectPoolManager::DestroyWithPool(ObjectPoolManager::InstantiateWithPool(block));
    PoolRoot()->GetTransform().SetPosition(Vector3(10.f, 0.f, 0.f));
    PoolRoot()->GetTransform().SetEulerAngles(Vector3(0.f, 90.f, 0.f));
    // If the position were applied locally, the root's offset of 10 and quarter turn would put x
    // at 13 or 7, depending on the direction of the turn, instead of 1.
    Object* o = ObjectPoolManager::InstantiateWithPool(block, Vector3(1.f, 2.f, 3.f), Platform::IdentityRotation());
    const Vector3 p = o->GetTransform().Position();
    EXPECT_NEAR(p.x, 1.f, 1e-4f);
    EXPECT_NEAR(p.y, 2.f, 1e-4f);
    EXPECT_NEAR(p.z, 3.f, 1e-4f);
    EXPECT_NEAR(o->GetTransform().EulerAngles().y, 0.f, 1e-3f);
}

TEST_F(ObjectPoolTest, ManyCopiesInUseAtOnceAreAllTracked) {
    std::vector<Object*> spawned;
    for (int i = 0; i < 300; ++i) spawned.push_back(ObjectPoolManager::InstantiateWithPool(block));
    // Returns the even indices, 0 to 298, which leaves the 150 odd ones in use.
    for (size_t i = 0; i < spawned.size(); i += 2) ObjectPoolManager::DestroyWithPool(spawned[i]);
    auto* pool = ObjectPoolManager::Instance();
    EXPECT_EQ(pool->HandedOutCount(), 150u);
    for (size_t i = 0; i < spawned.size(); ++i) EXPECT_EQ(pool->IsHandedOut(*spawned[i]), i % 2 == 1) << i;
    EXPECT_EQ(capture.Count("Not managed object"), 0u);
}

}  // namespace
