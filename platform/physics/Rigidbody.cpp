/*
 * Keeps one Bullet rigid body in step with the component's own fields and its object's transform.
 * Setters store a value and pass it to Bullet, while changes to enablement or kind go through
 * PhysicsSystem::Rebuild. m_registered follows enable and disable; m_inWorld guards the work that
 * only matters to a body in the world.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsSystem.h"

namespace Platform {

// There is no motion state, so Bullet never moves the transform by itself. The empty shape is made
// in the initializer list because the construction info needs its pointer.
Rigidbody::Rigidbody() : Component(NONE), m_emptyShape(std::make_unique<btEmptyShape>()) {
    btRigidBody::btRigidBodyConstructionInfo info(m_mass, nullptr, m_emptyShape.get(), btVector3(1.f, 1.f, 1.f));
    info.m_friction = 0.6f;
    info.m_restitution = 0.f;
    m_body = std::make_unique<btRigidBody>(info);
    m_body->setDamping(m_drag, m_angularDrag);
}

Rigidbody::~Rigidbody() {
    // The world must not keep a pointer to a dead body, but at shutdown the engine or the system
    // may already be gone.
    if (m_inWorld && Engine::HasCurrent()) {
        if (auto* system = Engine::Current().FindSystem<PhysicsSystem>()) system->Remove(*this);
    }
}

void Rigidbody::ApplyMassProperties() {
    btCollisionShape* shape = m_body->getCollisionShape();
    int flags = m_body->getCollisionFlags();
    if (m_kinematic) {
        m_body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Mass 0 gives Bullet an inverse mass of zero, so contacts cannot push the body.
        m_body->setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
        m_body->setLinearVelocity(btVector3(0.f, 0.f, 0.f));
        m_body->setAngularVelocity(btVector3(0.f, 0.f, 0.f));
        m_body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        m_body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(1.f, 1.f, 1.f);
        // An empty shape has no inertia to calculate, so it keeps the unit inertia above.
        if (shape && shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE) shape->calculateLocalInertia(m_mass, inertia);
        m_body->setMassProps(m_mass, inertia);
        m_body->updateInertiaTensor();
        // Forced, because Bullet's ordinary setter will not leave DISABLE_DEACTIVATION, which the
        // kinematic branch sets.
        m_body->forceActivationState(ACTIVE_TAG);
        m_body->setDeactivationTime(0.f);
    }
}

void Rigidbody::SetMass(float mass) {
    // Zero would make the body static to Bullet, so SetMass(0) stores 0.001.
    m_mass = mass > 0.f ? mass : 1e-3f;
    if (m_inWorld) ApplyMassProperties();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == m_kinematic) return;
    m_kinematic = kinematic;
    // Moving between dynamic and kinematic changes the body's broadphase group: re-add it.
    if (m_registered) Engine::Current().System<PhysicsSystem>().Rebuild(GetObject());
}

void Rigidbody::SetUseGravity(bool use) {
    m_useGravity = use;
    if (m_inWorld) {
        m_body->setGravity(use ? ToBt(Engine::Current().System<PhysicsSystem>().Gravity()) : btVector3(0.f, 0.f, 0.f));
        m_body->activate(true);
    }
}

void Rigidbody::SetDrag(float drag) {
    m_drag = drag;
    m_body->setDamping(m_drag, m_angularDrag);
}

void Rigidbody::SetAngularDrag(float drag) {
    m_angularDrag = drag;
    m_body->setDamping(m_drag, m_angularDrag);
}

Vector3 Rigidbody::Velocity() const { return FromBt(m_body->getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vector3& v) {
    m_body->setLinearVelocity(ToBt(v));
    // A sleeping body is not integrated, so a real velocity must wake it; zero lets it sleep on.
    if (v != Vector3(0.f)) m_body->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const { return FromBt(m_body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    m_body->setAngularVelocity(ToBt(w));
    if (w != Vector3(0.f)) m_body->activate(true);
}

Vector3 Rigidbody::Position() const { return GetTransform().Position(); }

Quaternion Rigidbody::Rotation() const { return GetTransform().Rotation(); }

void Rigidbody::Teleport(const Vector3& position, const Quaternion& rotation) {
    // The body sits at the collider's centre: centre (0, 0.5, 0) at scale 2, unrotated, puts it 1
    // above the position.
    const Vector3 offset = rotation * (m_center * GetTransform().LossyScale());
    const btTransform placement(ToBt(rotation), ToBt(position + offset));
    m_body->setWorldTransform(placement);
    // Otherwise Bullet would derive a kinematic body's velocity from the jump.
    m_body->setInterpolationWorldTransform(placement);
    m_writtenPosition = position;
    m_writtenRotation = rotation;
    if (!m_kinematic) m_body->activate(true);
}

void Rigidbody::SetPosition(const Vector3& world) {
    GetTransform().SetPosition(world);
    Teleport(GetTransform().Position(), GetTransform().Rotation());
}

void Rigidbody::SetRotation(const Quaternion& world) {
    GetTransform().SetRotation(world);
    Teleport(GetTransform().Position(), GetTransform().Rotation());
}

bool Rigidbody::IsSleeping() const { return !m_kinematic && !m_body->isActive(); }

void Rigidbody::WakeUp() { m_body->activate(true); }

void Rigidbody::OnEnable() {
    Component::OnEnable();
    // Set before Rebuild, which can then see the new state.
    m_registered = true;
    Engine::Current().System<PhysicsSystem>().Rebuild(GetObject());
}

void Rigidbody::OnDisable() {
    Component::OnDisable();
    m_registered = false;
    if (auto* system = Engine::Current().FindSystem<PhysicsSystem>()) system->Rebuild(GetObject());
}

}  // namespace Platform
