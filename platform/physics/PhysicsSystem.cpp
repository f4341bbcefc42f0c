/*
 * Runs a Bullet world in step with the game's transforms. Each fixed step carries the game's own
 * moves into Bullet, simulates once, writes the active dynamic bodies back to their transforms and
 * then reports the trigger contacts that have just begun. Objects enter and leave through Rebuild,
 * which gives an object one rigid body or one static collider. The transform's world version,
 * stored at every sync, tells a move made by the game from one written here. Bullet's user pointer
 * and user index carry the object and its layer to the filter and the trigger pass.
 */
#include "platform/physics/PhysicsSystem.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/BulletConvert.h"

namespace Platform {

namespace {

constexpr int GROUP_DYNAMIC = btBroadphaseProxy::DefaultFilter;
constexpr int GROUP_STATIC = btBroadphaseProxy::StaticFilter;
constexpr int GROUP_KINEMATIC = btBroadphaseProxy::KinematicFilter;
constexpr int GROUP_TRIGGER = btBroadphaseProxy::SensorTrigger;
constexpr int MASK_ALL = btBroadphaseProxy::AllFilter;
// Two immovable things have nothing to resolve between them; triggers still see both.
constexpr int MASK_IMMOVABLE = btBroadphaseProxy::AllFilter ^ GROUP_STATIC ^ GROUP_KINEMATIC;

// Installing a callback replaces Bullet's own group and mask test, so that test is repeated here
// before the layers are looked at. The user indices it reads are the layers stored by AddStatic,
// AddBody and SyncFromTransforms.
class LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const PhysicsSystem& system) : m_system(system) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
            return false;
        }
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return m_system.LayersCollide(a->getUserIndex(), b->getUserIndex());
    }

private:
    const PhysicsSystem& m_system;
};

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

// Returns the first registered component of the type in component order, so a second enabled
// collider on the same object has no effect while the first is registered.
template <class T>
T* RegisteredOn(const Object& object) {
    for (const auto& c : object.Components()) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->Registered()) return t;
    }
    return nullptr;
}

// Places the collider's centre, not the object's origin, because Bullet's box is centred on its
// transform. With centre (0,1,0), scale 2 and a quarter turn about z, the offset is (0,2,0) turned
// to (-2,0,0), so an object at (5,0,0) puts its box at (3,0,0).
btTransform PlacementOf(const Transform& t, const Vector3& center) {
    const Quaternion rotation = t.Rotation();
    const Vector3 offset = rotation * (center * t.LossyScale());
    return btTransform(ToBt(rotation), ToBt(t.Position() + offset));
}

}  // namespace

PhysicsSystem& Physics::System() { return Engine::Current().System<PhysicsSystem>(); }

namespace {
// Bullet's default pools hold 4,096 contact manifolds and algorithms (about 4 MiB) up front. A
// board has a few dozen bodies moving at once; past the pools Bullet still works, from the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}
}  // namespace

// The world keeps raw pointers to the configuration, dispatcher, broadphase and solver, so they
// must be built before it and outlive it.
PhysicsSystem::PhysicsSystem()
    : m_configuration(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      m_dispatcher(std::make_unique<btCollisionDispatcher>(m_configuration.get())),
      m_broadphase(std::make_unique<btDbvtBroadphase>()),
      m_solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      m_world(std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                                        m_configuration.get())),
      m_filter(std::make_unique<LayerFilter>(*this)) {
    m_world->setGravity(btVector3(0.f, -9.81f, 0.f));
    // Resting static colliders keep their boxes; SyncFromTransforms refreshes the ones that moved.
    m_world->setForceUpdateAllAabbs(false);
    // The pair cache borrows this pointer, so m_filter has to stay alive as long as pairs can be
    // tested.
    m_world->getPairCache()->setOverlapFilterCallback(m_filter.get());
    m_bodies.reserve(256);
    m_statics.reserve(256);
    m_previous.reserve(64);
    m_current.reserve(64);
    m_deliveries.reserve(64);
}

PhysicsSystem::~PhysicsSystem() {
    // Components normally leave in their disable hooks; whatever is left must not outlive the world.
    for (Rigidbody* body : m_bodies) {
        m_world->removeRigidBody(body->m_body.get());
        body->m_inWorld = false;
    }
    for (BoxCollider* collider : m_statics) {
        m_world->removeCollisionObject(collider->m_static.get());
        // With the flag cleared, a collider destroyed later skips Remove in its destructor and
        // does not reach for this system.
        collider->m_inWorld = false;
    }
}

Vector3 PhysicsSystem::Gravity() const { return FromBt(m_world->getGravity()); }

void PhysicsSystem::SetGravity(const Vector3& g) {
    m_world->setGravity(ToBt(g));
    // The world's setter passes the new gravity to awake bodies only, so sleeping ones get it here
    // and are woken to react to it.
    for (Rigidbody* body : m_bodies) {
        if (body->m_useGravity) body->m_body->setGravity(ToBt(g));
        body->m_body->activate(true);
    }
}

// Sets both directions, keeping the table symmetric: ignoring layers 3 and 5 sets bit 5 in row 3
// and bit 3 in row 5. A layer outside 0 to 31 changes nothing, which also keeps the shifts in
// range.
void PhysicsSystem::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return;
    if (ignore) {
        m_ignore[layerA] |= 1u << layerB;
        m_ignore[layerB] |= 1u << layerA;
    } else {
        m_ignore[layerA] &= ~(1u << layerB);
        m_ignore[layerB] &= ~(1u << layerA);
    }
}

// One row is enough because the table is symmetric. Layers outside 0 to 31 collide with
// everything.
bool PhysicsSystem::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return true;
    return !((m_ignore[layerA] >> layerB) & 1u);
}

// Drops the object's remembered contacts, so no pair keeps a pointer to it. If it is added again
// while still touching, the contact counts as new. remove_if keeps the remaining order, which the
// binary search in DeliverTriggers relies on.
void PhysicsSystem::Forget(const btCollisionObject* object) {
    m_previous.erase(std::remove_if(m_previous.begin(), m_previous.end(),
                                    [object](const ContactPair& p) { return p.a == object || p.b == object; }),
                     m_previous.end());
}

// The flag is set for static colliders alone; one that lends its shape to a body returns at once.
void PhysicsSystem::Remove(BoxCollider& collider) {
    if (!collider.m_inWorld) return;
    m_world->removeCollisionObject(collider.m_static.get());
    Forget(collider.m_static.get());
    collider.m_inWorld = false;
    Erase(m_statics, &collider);
}

void PhysicsSystem::Remove(Rigidbody& body) {
    if (!body.m_inWorld) return;
    m_world->removeRigidBody(body.m_body.get());
    Forget(body.m_body.get());
    body.m_inWorld = false;
    body.m_collider = nullptr;
    Erase(m_bodies, &body);
}

// Takes all of the object's bodies and colliders out, then adds back what is registered now.
// Callers must update m_registered first, as OnEnable and OnDisable do. A body takes the collider
// as its shape, a collider alone becomes static, and with neither the object stays out.
void PhysicsSystem::Rebuild(Object& object) {
    for (const auto& c : object.Components()) {
        if (auto* body = dynamic_cast<Rigidbody*>(c.get())) Remove(*body);
        if (auto* collider = dynamic_cast<BoxCollider*>(c.get())) Remove(*collider);
    }
    Rigidbody* body = RegisteredOn<Rigidbody>(object);
    BoxCollider* collider = RegisteredOn<BoxCollider>(object);
    if (body) {
        AddBody(*body, collider);
    } else if (collider) {
        AddStatic(*collider);
    }
}

void PhysicsSystem::AddStatic(BoxCollider& collider) {
    btCollisionObject* co = collider.m_static.get();
    // A shape fresh from SetSize is unscaled, so the scale goes in before Bullet computes the
    // bounding box.
    collider.ApplyScale();
    co->setCollisionShape(collider.m_shape.get());
    co->setWorldTransform(PlacementOf(collider.GetTransform(), collider.m_center));
    co->setUserPointer(&collider.GetObject());
    co->setUserIndex(collider.GetObject().Layer());
    int flags = co->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    flags = collider.m_trigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                               : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co->setCollisionFlags(flags);
    // A static trigger must keep testing even though nothing about it moves by itself; a solid
    // one rests (bodies touching it still collide with it while they are awake).
    co->forceActivationState(collider.m_trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Shape, placement and layer must be set by now: adding computes the box and can already run
    // the layer filter.
    m_world->addCollisionObject(co, collider.m_trigger ? GROUP_TRIGGER : GROUP_STATIC,
                                collider.m_trigger ? MASK_ALL : MASK_IMMOVABLE);
    collider.m_syncedVersion = collider.GetTransform().WorldVersion();
    collider.m_inWorld = true;
    m_statics.push_back(&collider);
}

void PhysicsSystem::AddBody(Rigidbody& body, BoxCollider* collider) {
    btRigidBody* rb = body.m_body.get();
    if (collider) {
        collider->ApplyScale();
        rb->setCollisionShape(collider->m_shape.get());
        body.m_center = collider->m_center;
    } else {
        // A body without a collider still needs some shape to be in the world.
        rb->setCollisionShape(body.m_emptyShape.get());
        body.m_center = Vector3(0.f);
    }
    body.m_collider = collider;
    const Transform& t = body.GetTransform();
    rb->setWorldTransform(PlacementOf(t, body.m_center));
    // Bullet compares these two transforms to find a kinematic body's velocity; left different,
    // the first placement would look like a fast move.
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    rb->setUserPointer(&body.GetObject());
    rb->setUserIndex(body.GetObject().Layer());
    const bool trigger = collider && collider->m_trigger;
    int flags = rb->getCollisionFlags();
    flags = trigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb->setCollisionFlags(flags);
    // Comes after the shape and its scale, since a box's inertia depends on its size.
    body.ApplyMassProperties();
    // Being a trigger outranks being kinematic: a kinematic trigger sees everything, while a solid
    // kinematic body skips static and kinematic things.
    const int group = trigger ? GROUP_TRIGGER : (body.m_kinematic ? GROUP_KINEMATIC : GROUP_DYNAMIC);
    const int mask = trigger || !body.m_kinematic ? MASK_ALL : MASK_IMMOVABLE;
    m_world->addRigidBody(rb, group, mask);
    // Must follow addRigidBody, which gives a dynamic body the world's gravity and would undo the
    // zero set for one that does not use it.
    rb->setGravity(body.m_useGravity ? m_world->getGravity() : btVector3(0.f, 0.f, 0.f));
    body.m_writtenPosition = t.Position();
    body.m_writtenRotation = t.Rotation();
    body.m_syncedVersion = t.WorldVersion();
    body.m_stillSteps = 0;
    body.m_inWorld = true;
    m_bodies.push_back(&body);
}

void PhysicsSystem::SyncFromTransforms() {
    for (BoxCollider* collider : m_statics) {
        btCollisionObject* co = collider->m_static.get();
        // Read before the version test, so a changed layer arrives even when the transform has not
        // moved.
        co->setUserIndex(collider->GetObject().Layer());
        const uint32_t version = collider->GetTransform().WorldVersion();
        if (version == collider->m_syncedVersion) continue;
        collider->m_syncedVersion = version;
        collider->ApplyScale();
        co->setWorldTransform(PlacementOf(collider->GetTransform(), collider->m_center));
        m_world->updateSingleAabb(co);
    }
    // A body whose transform has not changed since it was last read or written here has nothing
    // to bring over: not its scale, not a move.
    for (Rigidbody* body : m_bodies) {
        btRigidBody* rb = body->m_body.get();
        rb->setUserIndex(body->GetObject().Layer());
        const Transform& t = body->GetTransform();
        const uint32_t version = t.WorldVersion();
        if (version == body->m_syncedVersion) {
            // A move sets the count to 0 and the next two still steps make it 1 and 2. It stops at
            // 2, so sleep is forced once, not on every step.
            if (body->m_kinematic && body->m_stillSteps < 2 && ++body->m_stillSteps == 2) {
                // A whole step without moving has brought its velocity to zero: it can rest.
                rb->forceActivationState(ISLAND_SLEEPING);
            }
            continue;
        }
        body->m_syncedVersion = version;
        BoxCollider* collider = body->m_collider;
        // ApplyScale stands before the kinematic test so that kinematic bodies are rescaled too;
        // only the inertia update is skipped for them.
        if (collider && collider->ApplyScale() && !body->m_kinematic) body->ApplyMassProperties();
        if (body->m_kinematic) {
            body->m_stillSteps = 0;
            // Undoes the rest forced above as soon as the body moves again.
            if (rb->getActivationState() == ISLAND_SLEEPING) rb->forceActivationState(DISABLE_DEACTIVATION);
            rb->setWorldTransform(PlacementOf(t, body->m_center));
            continue;
        }
        const Vector3 position = t.Position();
        const Quaternion rotation = t.Rotation();
        // The version also changes for a mere rescale, which must not teleport the body. Moves up
        // to 0.0001 units are ignored, as are turns below about 0.16 degrees, where the dot
        // product stays above 0.999999. The absolute value is needed because q and -q are the same
        // rotation.
        const bool moved = glm::length(position - body->m_writtenPosition) > 1e-4f ||
                           std::abs(glm::dot(rotation, body->m_writtenRotation)) < 1.f - 1e-6f;
        if (moved) body->Teleport(position, rotation);
    }
}

void PhysicsSystem::WriteBack() {
    for (Rigidbody* body : m_bodies) {
        // The game drives kinematic bodies, so their transforms are read and not written.
        if (body->m_kinematic) continue;
        const btRigidBody* rb = body->m_body.get();
        if (!rb->isActive()) continue;
        const btTransform& placement = rb->getWorldTransform();
        const Quaternion rotation = FromBt(placement.getRotation());
        Transform& t = body->GetTransform();
        // Reverses PlacementOf: a box at (3,0,0) whose offset is (-2,0,0) puts the object back at
        // (5,0,0).
        const Vector3 position = FromBt(placement.getOrigin()) - rotation * (body->m_center * t.LossyScale());
        t.SetPosition(position);
        t.SetRotation(rotation);
        // Stores what the transform returns rather than the computed values, so rounding inside it
        // is not taken for a move. Recording the version makes the next sync skip this write.
        body->m_writtenPosition = t.Position();
        body->m_writtenRotation = t.Rotation();
        body->m_syncedVersion = t.WorldVersion();
    }
}

// Reports a contact on the step it begins. One that lasts stays quiet, and one that ends and
// starts again is reported again.
void PhysicsSystem::DeliverTriggers() {
    m_current.clear();
    const int manifolds = m_dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = m_dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (!((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)) continue;
        // Pairs are filtered when their boxes start to overlap, so a layer changed since then is
        // caught here.
        if (!LayersCollide(a->getUserIndex(), b->getUserIndex())) continue;
        bool touching = false;
        // A manifold can hold points that are still apart: a distance of 0.003 does not count, 0
        // or -0.003 does.
        for (int p = 0; p < m->getNumContacts() && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= 0.f;
        if (!touching) continue;
        // Ordering by address gives a pair the same form whichever way Bullet lists it, so
        // duplicates and last step's entry compare equal.
        m_current.push_back(a < b ? ContactPair{a, b} : ContactPair{b, a});
    }
    std::sort(m_current.begin(), m_current.end());
    m_current.erase(std::unique(m_current.begin(), m_current.end()), m_current.end());

    m_deliveries.clear();
    for (const ContactPair& pair : m_current) {
        if (std::binary_search(m_previous.begin(), m_previous.end(), pair)) continue;
        auto* a = static_cast<Object*>(pair.a->getUserPointer());
        auto* b = static_cast<Object*>(pair.b->getUserPointer());
        // The trigger's side hears first (the lower handle first between two triggers), so the
        // order never depends on where things happen to sit in memory.
        const bool aTrigger = pair.a->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        const bool bTrigger = pair.b->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // If only b is a trigger they swap; if both are, with slots 7 and 4, slot 4 goes first.
        if ((bTrigger && !aTrigger) || (aTrigger == bTrigger && b->HandleSlot() < a->HandleSlot())) std::swap(a, b);
        m_deliveries.emplace_back(Ref<Object>(a), Ref<Object>(b));
    }
    // Pairs (4,9), (2,8), (4,3) are delivered as (2,8), (4,3), (4,9). No hook has run yet, so the
    // references still resolve.
    std::sort(m_deliveries.begin(), m_deliveries.end(), [](const auto& x, const auto& y) {
        const uint32_t x1 = x.first.Get()->HandleSlot(), y1 = y.first.Get()->HandleSlot();
        return x1 != y1 ? x1 < y1 : x.second.Get()->HandleSlot() < y.second.Get()->HandleSlot();
    });
    // Done before the hooks: one that removes an object makes Forget edit m_previous, which must
    // already be this step's list.
    std::swap(m_previous, m_current);

    // Hooks may destroy, disable or move anything; each delivery checks both ends are still there.
    for (const auto& [refA, refB] : m_deliveries) {
        Object* a = refA.Get();
        Object* b = refB.Get();
        if (!a || !b || a->IsDestroyed() || b->IsDestroyed()) continue;
        a->SendTriggerContact(*b);
        // The first hook may have destroyed either object, so both are looked up again.
        a = refA.Get();
        b = refB.Get();
        if (!a || !b || a->IsDestroyed() || b->IsDestroyed()) continue;
        b->SendTriggerContact(*a);
    }
}

void PhysicsSystem::OnFixedStep(float fixedDelta) {
    SyncFromTransforms();
    // One step of exactly the engine's fixed delta: the engine already decides how many.
    m_world->stepSimulation(fixedDelta, 0, fixedDelta);
    WriteBack();
    // Comes last so that hooks see the positions this step produced; what they move is picked up
    // by the next sync.
    DeliverTriggers();
}

}  // namespace Platform
