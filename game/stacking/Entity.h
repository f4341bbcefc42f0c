#pragma once
// Every box on the tower (block, piece, pet): a behaviour that owns its box mesh, remembers the
// local position and scale it rests at (its deploy values, which differ from the transform while
// a tween runs), colours the mesh through vertex colours and keeps the texture at a constant
// world density by rewriting the texture coordinates whenever its size changes.
//
// Entities come from the object pool and are reused; the creation hook runs once per copy, so
// every placement sets position, scale, colour and texture coordinates explicitly.
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Platform {
class MeshFilter;
class Renderer;
class Texture;
class Transform;
}  // namespace Platform

namespace Tavrin {

class Entity : public Platform::Behaviour {
public:
    // World length covered by one repetition of the block texture.
    static inline const float scaleFactor = 3.f;

    enum class Vector3Coord { x = 0, y = 1, z = 2 };

    explicit Entity(uint8_t frameHooks = NONE) : Platform::Behaviour(frameHooks) {}

    void OnCreate() override;

    Platform::Vector3 Position() const;
    const Platform::Vector3& DeployPosition() const { return m_position; }
    const Platform::Vector3& DeployScale() const { return m_scale; }
    Platform::Quaternion Rotation() const;
    // The last colour SetColor applied.
    const Platform::Color& GetColor() const { return m_color; }
    // Only stores the value (the property setter); SetColor paints the mesh.
    void StoreColor(const Platform::Color& color) { m_color = color; }

    // With a duration, running tweens are completed first and the move eases (OutQuad) to the
    // position; without one the position is set at once and running tweens are left alone.
    void SetPosition(const Platform::Vector3& position, float duration = 0.f);
    void SetScale(const Platform::Vector3& scale, float duration = 0.f, bool fromZero = false);
    // New deploy values; the texture is laid out for the transform's present scale (the size
    // before this change), then position and scale move together.
    void Adjust(const Platform::Vector3& position, const Platform::Vector3& scale, float duration = 0.f);

    virtual void SetRotation(const Platform::Quaternion& rotation);
    virtual void SetColor(const Platform::Color& color);
    void SetTexture(const std::shared_ptr<Platform::Texture>& texture);
    void AdjustUVs();
    void AdjustUVs(const Platform::Vector3& scale);
    void EnableCastShadow(bool enable);
    void EnableReceiveShadow(bool enable);

    virtual void CopyUVs(Platform::Transform& source);
    void CopyUVs(Entity& source);
    // World position, world rotation and local scale of the source; deploy values stay.
    virtual void CopyTransform(Entity& source);
    virtual void CopyPropertices(Entity& source);

    // Split this entity's texture span between the two parts of a cut (already at their new
    // sizes); the first part is piece2 when switchOrder, else piece1.
    void AjustUVsforpiecesFromX(Entity& piece1, Entity& piece2, bool switchOrder = false);
    void AdjustUVsforpiecesFromZ(Entity& piece1, Entity& piece2, bool switchOrder = false);

    static Platform::Vector3 GetXVector(const Platform::Vector3& v) { return {v.x, 0.f, 0.f}; }
    static Platform::Vector3 GetZVector(const Platform::Vector3& v) { return {0.f, 0.f, v.z}; }
    static Platform::Vector3 GetVectorWith(Vector3Coord coord, Platform::Vector3 v, float value) {
        v[static_cast<int>(coord)] = value;
        return v;
    }

    // The mesh this entity draws with (its own instance), or null without one.
    Platform::MeshFilter* GetMeshFilter() const;

protected:
    Platform::Transform* m_transform = nullptr;
    Platform::Vector3 m_position{0.f};
    Platform::Vector3 m_scale{1.f};

private:
    Platform::Renderer* FindRenderer() const;

    Platform::Color m_color{1.f};
    mutable Platform::Ref<Platform::MeshFilter> m_meshFilter;
};

}  // namespace Tavrin
