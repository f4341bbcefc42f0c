#include "platform/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsSystem.h"

namespace Platform {

BoxCollider::BoxCollider() : BoxCollider(Vector3(1.f)) {}

BoxCollider::BoxCollider(const Vector3& size, bool trigger)
    : Component(NONE),
      m_shape(std::make_unique<btBoxShape>(ToBt(glm::max(size, Vector3(1e-4f)) * 0.5f))),
      m_static(std::make_unique<btCollisionObject>()),
      m_size(size),
      m_trigger(trigger) {
    // Bullet's default margin would round the box's corners by 4 cm; blocks stack flush.
    m_shape->setMargin(0.004f);
}

BoxCollider::~BoxCollider() {
    if (m_inWorld && Engine::HasCurrent()) {
        if (auto* system = Engine::Current().FindSystem<PhysicsSystem>()) system->Remove(*this);
    }
}

void BoxCollider::SetSize(const Vector3& size) {
    m_size = size;
    // A fresh shape: Bullet keeps a box's dimensions scaled and without its margin, so editing
    // them in place is error-prone. Rebuilding hands the new shape to the body.
    m_shape = std::make_unique<btBoxShape>(ToBt(glm::max(size, Vector3(1e-4f)) * 0.5f));
    m_shape->setMargin(0.004f);
    m_appliedScale = Vector3(1.f);
    if (m_registered) Engine::Current().System<PhysicsSystem>().Rebuild(GetObject());
}

void BoxCollider::SetCenter(const Vector3& center) {
    m_center = center;
    if (m_registered) Engine::Current().System<PhysicsSystem>().Rebuild(GetObject());
}

void BoxCollider::SetTrigger(bool trigger) {
    m_trigger = trigger;
    if (m_registered) Engine::Current().System<PhysicsSystem>().Rebuild(GetObject());
}

bool BoxCollider::ApplyScale() {
    const Vector3 scale = glm::abs(GetTransform().LossyScale());
    if (scale == m_appliedScale) return false;
    m_appliedScale = scale;
    m_shape->setLocalScaling(ToBt(glm::max(scale, Vector3(1e-4f))));
    return true;
}

void BoxCollider::OnEnable() {
    Component::OnEnable();
    m_registered = true;
    Engine::Current().System<PhysicsSystem>().Rebuild(GetObject());
}

void BoxCollider::OnDisable() {
    Component::OnDisable();
    m_registered = false;
    if (auto* system = Engine::Current().FindSystem<PhysicsSystem>()) system->Rebuild(GetObject());
}

}  // namespace Platform
