/*
 * Keeps local placement and parent links, and derives world placement lazily. Setters change local
 * values and mark the subtree dirty; the next world read recomputes from the topmost dirty
 * ancestor down to the transform being read. A transform that is up to date therefore has
 * up-to-date ancestors, which is what lets MarkDirty stop early.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Object.h"

namespace Platform {

void Transform::MarkDirty() {
    if (m_dirty) return;  // descendants of a dirty transform are dirty already
    m_dirty = true;
    for (Transform* child : m_children) child->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    m_localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    m_localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    m_localScale = s;
    MarkDirty();
}

void Transform::UpdateWorld() const {
    Matrix4 local = glm::mat4_cast(m_localRotation);
    // Scaling the rotation's columns and putting the position in the fourth gives translation *
    // rotation * scale without two extra matrix products.
    local[0] *= m_localScale.x;
    local[1] *= m_localScale.y;
    local[2] *= m_localScale.z;
    local[3] = Vector4(m_localPosition, 1.f);
    if (m_parent) {
        // The parent's cached values are used just below, so it must be refreshed first; this
        // recurses upwards while ancestors are dirty.
        m_parent->UpdateWorldIfDirty();
        m_world = m_parent->m_world * local;
        m_worldRotation = m_parent->m_worldRotation * m_localRotation;
        m_lossyScale = m_parent->m_lossyScale * m_localScale;
    } else {
        m_world = local;
        m_worldRotation = m_localRotation;
        m_lossyScale = m_localScale;
    }
    ++m_worldVersion;
    m_dirty = false;
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    UpdateWorldIfDirty();
    return m_world;
}

void Transform::SetPosition(const Vector3& world) {
    if (m_parent) {
        SetLocalPosition(m_parent->InverseTransformPoint(world));
    } else {
        SetLocalPosition(world);
    }
}

Quaternion Transform::Rotation() const {
    UpdateWorldIfDirty();
    return m_worldRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    SetLocalRotation(m_parent ? glm::inverse(m_parent->Rotation()) * world : world);
}

Vector3 Transform::LossyScale() const {
    UpdateWorldIfDirty();
    return m_lossyScale;
}

void Transform::DetachFromParent() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    m_parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
    Vector3 worldPosition{}, worldScale{};
    Quaternion worldRotation{};
    if (worldPositionStays) {
        worldPosition = Position();
        worldRotation = Rotation();
        worldScale = LossyScale();
    }
    // Activity, root status and scene are read before detaching, because they depend on the old
    // parent chain and OnParentChanged needs the old values.
    const bool wasActive = m_object->ActiveInHierarchy();
    const bool wasRoot = m_parent == nullptr;
    const int oldScene = Root()->GetObject().m_scene;
    DetachFromParent();
    if (parent) {
        m_parent = parent;
        parent->m_children.push_back(this);
    }
    if (worldPositionStays) {
        m_localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * worldRotation) : worldRotation;
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1.f);
        // Undoes the parent's scale per axis, keeping its sign: world scale 2 under a parent scale
        // of -4 gives 2 / 4 * -1 = -0.5. A zero parent scale gives 0 rather than a division by
        // zero.
        m_localScale = worldScale / glm::max(glm::abs(parentScale), Vector3(1e-9f)) * glm::sign(parentScale);
        m_localPosition = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
    }
    // MarkDirty returns at once on a dirty transform, so the flag is cleared to make it reach the
    // children.
    m_dirty = false;
    MarkDirty();
    m_object->OnParentChanged(wasActive, wasRoot, oldScene);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

// Looks at direct children only and returns the first match in sibling order.
Transform* Transform::Find(const char* childName) const {
    for (Transform* child : m_children) {
        if (child->GetObject().Name() == childName) return child;
    }
    return nullptr;
}

int Transform::SiblingIndex() const {
    if (!m_parent) return m_object->RootIndex();
    const auto& siblings = m_parent->m_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) {
        m_object->SetRootIndex(index);
        return;
    }
    auto& siblings = m_parent->m_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    const int count = static_cast<int>(siblings.size());
    // The index counts positions after removal: moving A to 1 in A, B, C leaves B, C and then
    // gives B, A, C. A negative or too large index means last.
    if (index < 0 || index > count) index = count;
    siblings.insert(siblings.begin() + index, this);
}

}  // namespace Platform
