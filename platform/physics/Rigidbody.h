#pragma once
// A rigid body: dynamic ones are moved by the simulation and move their object's transform;
// kinematic ones follow their transform (set by game code or tweens) and push dynamic bodies
// out of the way. The shape is the BoxCollider on the same object (a body without one still
// falls, touching nothing).
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btRigidBody;
class btCollisionShape;

namespace Platform {

class BoxCollider;
class PhysicsSystem;

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return m_mass; }
    void SetMass(float mass);
    bool IsKinematic() const { return m_kinematic; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool use);
    float Drag() const { return m_drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);
    // The body's placement; setting it moves the object's transform too.
    Vector3 Position() const;
    void SetPosition(const Vector3& world);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& world);

    // A dynamic body at rest for a while is put to sleep by the simulation.
    bool IsSleeping() const;
    void WakeUp();

    // Active, enabled and so part of the physics world.
    bool Registered() const { return m_registered; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;

    void ApplyMassProperties();
    void Teleport(const Vector3& position, const Quaternion& rotation);

    std::unique_ptr<btRigidBody> m_body;
    std::unique_ptr<btCollisionShape> m_emptyShape;
    float m_mass = 1.f;
    bool m_kinematic = false;
    bool m_useGravity = true;
    float m_drag = 0.f;
    float m_angularDrag = 0.05f;
    bool m_registered = false;
    bool m_inWorld = false;
    // Where the simulation last put the transform, to notice when game code moved it since.
    Vector3 m_writtenPosition{0.f};
    Quaternion m_writtenRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 m_center{0.f};
    // A kinematic body still for whole steps rests (no velocity to work out, no box to refresh)
    // until its transform's world version changes.
    uint32_t m_syncedVersion = 0;
    uint8_t m_stillSteps = 0;
    BoxCollider* m_collider = nullptr;  // the shape while in the world, if it has one
};

}  // namespace Platform
