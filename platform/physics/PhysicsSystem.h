#pragma once
// The physics world (Bullet). It advances at the engine's fixed step: first static colliders
// and kinematic bodies take their transforms' placement (and dynamic bodies that game code moved
// are teleported), then the world steps, then dynamic bodies write their placement back to their
// transforms, and finally trigger contacts that began during the step are delivered to the
// trigger hooks of the behaviours on both objects: once per contact start, again only after the
// two have separated.
//
// Layers: objects on layers told to ignore each other neither collide nor report contacts.
//
// Cost: a tower is mostly static colliders that never move. They rest in the world: only those
// whose transform changed since the last step are placed again and get a new bounding box, so a
// step costs what moved, not what exists. Kinematic bodies left still (pooled pieces) rest
// the same way until they move. Static triggers stay awake, as they must notice sleeping bodies too.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/FrameSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btSequentialImpulseConstraintSolver;

namespace Platform {

class BoxCollider;
class Object;
class Rigidbody;

class PhysicsSystem : public FrameSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    Vector3 Gravity() const;
    void SetGravity(const Vector3& g);

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool LayersCollide(int layerA, int layerB) const;

    // Re-reads the object's collider and body after one of them was enabled, disabled or
    // changed kind.
    void Rebuild(Object& object);
    // Takes everything of this collider or body out of the world at once.
    void Remove(BoxCollider& collider);
    void Remove(Rigidbody& body);

    size_t BodyCount() const { return m_bodies.size(); }
    size_t StaticColliderCount() const { return m_statics.size(); }

    void OnFixedStep(float fixedDelta) override;

private:
    struct ContactPair {
        const btCollisionObject* a;
        const btCollisionObject* b;
        bool operator<(const ContactPair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const ContactPair& o) const { return a == o.a && b == o.b; }
    };

    void SyncFromTransforms();
    void WriteBack();
    void DeliverTriggers();
    void Forget(const btCollisionObject* object);
    void AddStatic(BoxCollider& collider);
    void AddBody(Rigidbody& body, BoxCollider* collider);

    std::unique_ptr<btDefaultCollisionConfiguration> m_configuration;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    std::unique_ptr<btOverlapFilterCallback> m_filter;
    std::vector<Rigidbody*> m_bodies;
    std::vector<BoxCollider*> m_statics;
    std::vector<ContactPair> m_previous;
    std::vector<ContactPair> m_current;
    std::vector<std::pair<Ref<Object>, Ref<Object>>> m_deliveries;
    uint32_t m_ignore[32] = {};  // bit b of m_ignore[a]: layers a and b ignore each other
};

// Shortcuts to the current engine's physics system.
class Physics {
public:
    static PhysicsSystem& System();
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true) {
        System().IgnoreLayerCollision(layerA, layerB, ignore);
    }
};

}  // namespace Platform
