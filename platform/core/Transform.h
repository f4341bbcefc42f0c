#pragma once
// Placement of an object: local position, rotation and scale under a parent, and the world
// placement derived from them. Every object has exactly one, owned by the object itself.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace Platform {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : m_object(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& GetObject() const { return *m_object; }

    const Vector3& LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalEulerAngles() const { return EulerFromQuaternion(m_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(QuaternionFromEuler(degrees)); }
    const Vector3& LocalScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& s);

    Vector3 Position() const { return Vector3(LocalToWorldMatrix()[3]); }
    void SetPosition(const Vector3& world);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 EulerAngles() const { return EulerFromQuaternion(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(QuaternionFromEuler(degrees)); }
    // World scale, ignoring any skew the parents' rotations introduce.
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3(0.f, 0.f, 1.f); }
    Vector3 Up() const { return Rotation() * Vector3(0.f, 1.f, 0.f); }
    Vector3 Right() const { return Rotation() * Vector3(1.f, 0.f, 0.f); }

    const Matrix4& LocalToWorldMatrix() const;
    // Changes whenever the world placement may have changed (here or in a parent), so systems
    // that mirror placements (physics) can pass over the ones that stayed put.
    uint32_t WorldVersion() const {
        UpdateWorldIfDirty();
        return m_worldVersion;
    }
    Matrix4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& local) const { return Vector3(LocalToWorldMatrix() * Vector4(local, 1.f)); }
    Vector3 InverseTransformPoint(const Vector3& world) const { return Vector3(WorldToLocalMatrix() * Vector4(world, 1.f)); }
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }

    Transform* Parent() const { return m_parent; }
    // With worldPositionStays the object keeps its world placement; otherwise its local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;

    size_t ChildCount() const { return m_children.size(); }
    Transform* GetChild(size_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
    Transform* Find(const char* childName) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }

private:
    friend class Object;
    friend class Engine;
    void MarkDirty();
    void DetachFromParent();

    Object* m_object;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{0.f};
    Quaternion m_localRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 m_localScale{1.f};
    // World placement, derived from the local values up the tree; refreshed when read after a
    // change here or in a parent (renderers and bodies read it for every object every frame).
    void UpdateWorld() const;
    void UpdateWorldIfDirty() const {
        if (m_dirty) UpdateWorld();
    }
    mutable Matrix4 m_world{1.f};
    mutable Quaternion m_worldRotation{1.f, 0.f, 0.f, 0.f};
    mutable Vector3 m_lossyScale{1.f};
    mutable uint32_t m_worldVersion = 0;
    mutable bool m_dirty = true;
};

}  // namespace Platform
