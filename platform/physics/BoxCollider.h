#pragma once
// A box-shaped collider: solid (bodies rest on it) or a trigger (reports contacts, stops
// nothing). Sized in the object's local units, so it follows the object's scale. Without a
// Rigidbody on its object it is a static collider that still follows its transform, so a
// trigger carried by a tween is noticed where it is.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btBoxShape;
class btCollisionObject;

namespace Platform {

class PhysicsSystem;
class Rigidbody;

class BoxCollider : public Component {
public:
    BoxCollider();
    explicit BoxCollider(const Vector3& size, bool trigger = false);
    ~BoxCollider() override;

    const Vector3& Size() const { return m_size; }
    void SetSize(const Vector3& size);
    const Vector3& Center() const { return m_center; }
    void SetCenter(const Vector3& center);
    bool IsTrigger() const { return m_trigger; }
    void SetTrigger(bool trigger);

    // Active, enabled and so part of the physics world.
    bool Registered() const { return m_registered; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    friend class Rigidbody;

    // Follows the object's scale; true when it changed (a dynamic body's inertia changes too).
    bool ApplyScale();

    std::unique_ptr<btBoxShape> m_shape;
    std::unique_ptr<btCollisionObject> m_static;  // when the object has no body
    Vector3 m_size{1.f};
    Vector3 m_center{0.f};
    Vector3 m_appliedScale{1.f};
    // The transform's world version last given to the static collider: unmoved ones are skipped.
    uint32_t m_syncedVersion = 0;
    bool m_trigger = false;
    bool m_registered = false;
    bool m_inWorld = false;
};

}  // namespace Platform
