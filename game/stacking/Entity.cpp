/*
 * Moves, scales, colours and textures one box through its transform and the mesh found in its
 * object hierarchy. Placement calls record the target in m_position and m_scale, then either write
 * the transform at once or start tweens toward it. Texture coordinates are computed by BoxUVs into
 * shared scratch vectors and copied into the mesh from there. Mesh edits quietly do nothing when
 * there is no mesh to write to.
 */
#include "game/stacking/Entity.h"

#include <vector>

#include "game/stacking/BoxUVs.h"
#include "platform/tween/Tween.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace Tavrin {

using Platform::MeshFilter;
using Platform::Vector2;
using Platform::Vector3;

namespace {
// Scratch coordinates shared by every entity: the board is single-threaded and each use copies
// them into a mesh at once, so placing a block never touches the heap once these have grown.
std::vector<Vector2>& ScratchA() {
    static std::vector<Vector2> s_uv;
    return s_uv;
}
std::vector<Vector2>& ScratchB() {
    static std::vector<Vector2> s_uv;
    return s_uv;
}
// A split fills both halves before either is copied out, so this must not share storage with
// ScratchB.
std::vector<Vector2>& ScratchC() {
    static std::vector<Vector2> s_uv;
    return s_uv;
}

// Callers write to the result, so it goes through GetMesh, the entity's own instance; code that
// only reads coordinates uses SharedMesh instead.
Platform::Mesh* OwnMesh(MeshFilter* filter) { return filter ? filter->GetMesh() : nullptr; }
}  // namespace

void Entity::OnCreate() {
    Behaviour::OnCreate();
    m_transform = &GetTransform();
    // The transform's initial values become the first deploy values. A pooled entity that is
    // reused keeps those of its last placement until it is placed again.
    m_scale = m_transform->LocalScale();
    m_position = m_transform->LocalPosition();
}

Vector3 Entity::Position() const { return GetTransform().LocalPosition(); }

Platform::Quaternion Entity::Rotation() const { return GetTransform().LocalRotation(); }

void Entity::SetPosition(const Vector3& position, float duration) {
    m_position = position;
    Platform::Transform& t = GetTransform();
    if (duration > 0.f) {
        // Completing first keeps an older tween from competing with the new move for the same
        // transform.
        Platform::Tween::Complete(t);
        Platform::Tween::LocalMove(t, position, duration);
    } else {
        t.SetLocalPosition(position);
    }
}

void Entity::SetScale(const Vector3& scale, float duration, bool fromZero) {
    m_scale = scale;
    Platform::Transform& t = GetTransform();
    // Written as a negation so that a NaN duration also takes the immediate path.
    if (!(duration > 0.f)) {
        t.SetLocalScale(scale);
        return;
    }
    // Must come before the scale is zeroed: completing an older scale tween afterwards would put
    // its end value back and spoil the growth from zero.
    Platform::Tween::Complete(t);
    if (fromZero) t.SetLocalScale(Vector3(0.f));
    Platform::Tween::Scale(t, scale, duration);
}

void Entity::Adjust(const Vector3& position, const Vector3& scale, float duration) {
    m_position = position;
    m_scale = scale;
    Platform::Transform& t = GetTransform();
    // Must run before the branches below, because the immediate path overwrites the local scale
    // that is read here.
    AdjustUVs(t.LocalScale());
    if (duration > 0.f) {
        // One Complete serves both tweens. Calling SetPosition and then SetScale with durations
        // would instead finish the move as soon as the scaling began.
        Platform::Tween::Complete(t);
        Platform::Tween::LocalMove(t, position, duration);
        Platform::Tween::Scale(t, scale, duration);
    } else {
        t.SetLocalPosition(position);
        t.SetLocalScale(scale);
    }
}

void Entity::SetRotation(const Platform::Quaternion& rotation) { GetTransform().SetLocalRotation(rotation); }

MeshFilter* Entity::GetMeshFilter() const {
    MeshFilter* filter = m_meshFilter.Get();
    // The search is repeated whenever the cached reference yields null, so a filter that is gone
    // or not yet there is looked up again on the next call.
    if (!filter) {
        filter = GetObject().GetComponentInChildren<MeshFilter>(true);
        m_meshFilter = filter;
    }
    return filter;
}

Platform::Renderer* Entity::FindRenderer() const { return GetObject().GetComponentInChildren<Platform::Renderer>(true); }

void Entity::SetColor(const Platform::Color& color) {
    Platform::Mesh* mesh = OwnMesh(GetMeshFilter());
    if (!mesh) return;
    // Stored only once a mesh is known to exist, so a call that paints nothing leaves GetColor
    // unchanged.
    m_color = color;
    mesh->SetColor(color);
}

void Entity::SetTexture(const std::shared_ptr<Platform::Texture>& texture) {
    if (Platform::Renderer* renderer = FindRenderer()) renderer->GetMaterial().SetMainTexture(texture);
    // Lays out for the deploy scale, not the transform's present one, so during a scale tween the
    // texture already fits the final size.
    AdjustUVs();
}

void Entity::AdjustUVs() { AdjustUVs(m_scale); }

void Entity::AdjustUVs(const Vector3& scale) {
    Platform::Mesh* mesh = OwnMesh(GetMeshFilter());
    if (!mesh) return;
    std::vector<Vector2>& uv = ScratchA();
    BoxUVs::Layout(scale, scaleFactor, uv);
    mesh->SetUV(uv);
}

void Entity::EnableCastShadow(bool enable) {
    if (Platform::Renderer* renderer = FindRenderer()) renderer->SetCastShadows(enable);
}

void Entity::EnableReceiveShadow(bool enable) {
    if (Platform::Renderer* renderer = FindRenderer()) renderer->SetReceiveShadows(enable);
}

void Entity::CopyUVs(Platform::Transform& source) {
    MeshFilter* from = source.GetObject().GetComponentInChildren<MeshFilter>(true);
    Platform::Mesh* mesh = OwnMesh(GetMeshFilter());
    // The source is read through its shared mesh, and if either side lacks a mesh the present
    // coordinates stay.
    if (!from || !from->SharedMesh() || !mesh) return;
    mesh->SetUV(from->SharedMesh()->UV());
}

void Entity::CopyUVs(Entity& source) { CopyUVs(source.GetTransform()); }

void Entity::CopyTransform(Entity& source) {
    Platform::Transform& t = GetTransform();
    const Platform::Transform& s = source.GetTransform();
    t.SetPosition(s.Position());
    t.SetRotation(s.Rotation());
    t.SetLocalScale(s.LocalScale());
}

// Goes through the virtual SetColor rather than StoreColor, so the mesh is painted and an override
// takes part.
void Entity::CopyPropertices(Entity& source) { SetColor(source.GetColor()); }

void Entity::AjustUVsforpiecesFromX(Entity& piece1, Entity& piece2, bool switchOrder) {
    MeshFilter* self = GetMeshFilter();
    if (!self || !self->SharedMesh()) return;
    Entity& first = switchOrder ? piece2 : piece1;
    Entity& second = switchOrder ? piece1 : piece2;
    const float sourceWidth = GetTransform().LossyScale().x;
    // The share of the width that goes to the first part: 1 out of 3 gives about 0.33. This entity
    // must still have its uncut width here, or the share is wrong. A zero width yields 0 instead
    // of a division by zero.
    const float ratio = sourceWidth != 0.f ? first.GetTransform().LossyScale().x / sourceWidth : 0.f;
    BoxUVs::SplitFromX(self->SharedMesh()->UV(), ratio, ScratchB(), ScratchC());
    if (Platform::Mesh* m = OwnMesh(first.GetMeshFilter())) m->SetUV(ScratchB());
    if (Platform::Mesh* m = OwnMesh(second.GetMeshFilter())) m->SetUV(ScratchC());
}

void Entity::AdjustUVsforpiecesFromZ(Entity& piece1, Entity& piece2, bool switchOrder) {
    MeshFilter* self = GetMeshFilter();
    if (!self || !self->SharedMesh()) return;
    Entity& first = switchOrder ? piece2 : piece1;
    Entity& second = switchOrder ? piece1 : piece2;
    const float sourceDepth = GetTransform().LossyScale().z;
    // The same split along depth: a first part of 0.5 from a depth of 2.5 gives 0.2. Lossy scale
    // is used on both sides, so scaled parents are taken into account.
    const float ratio = sourceDepth != 0.f ? first.GetTransform().LossyScale().z / sourceDepth : 0.f;
    BoxUVs::SplitFromZ(self->SharedMesh()->UV(), ratio, ScratchB(), ScratchC());
    if (Platform::Mesh* m = OwnMesh(first.GetMeshFilter())) m->SetUV(ScratchB());
    if (Platform::Mesh* m = OwnMesh(second.GetMeshFilter())) m->SetUV(ScratchC());
}

}  // namespace Tavrin
