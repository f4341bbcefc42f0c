#pragma once
// Base of everything the render system draws: a material, shadow switches, a sorting order.
// Renderers register with the render system while they are active and enabled; the object's
// layer decides which cameras see them.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Platform {

class Camera;

class Renderer : public Component {
public:
    // Makes material colours something a fade (Tween::Fade, AlphaTweener) can target.
    explicit Renderer(uint8_t frameHooks = NONE);
    ~Renderer() override;

    const std::shared_ptr<Material>& SharedMaterial() const { return m_material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: the shared one is copied the first time it is asked for.
    Material& GetMaterial();
    bool HasOwnMaterial() const { return m_ownsMaterial; }

    bool CastShadows() const { return m_castShadows; }
    void SetCastShadows(bool cast) { m_castShadows = cast; }
    bool ReceiveShadows() const { return m_receiveShadows; }
    void SetReceiveShadows(bool receive) { m_receiveShadows = receive; }

    // Transparent and UI draws are ordered by this first (lower first).
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    // What to draw this frame, in the space given by RenderMatrix. Null draws nothing.
    virtual const Mesh* RenderMesh() = 0;
    virtual Matrix4 RenderMatrix() const;
    // Called once per camera that sees the renderer, before RenderMesh. `withGraphics` is false
    // in the headless twin, where nothing needs to be built for the GPU.
    virtual void PrepareForCamera(const Camera& camera, bool withGraphics) {}

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> m_material;
    bool m_ownsMaterial = false;
    bool m_castShadows = true;
    bool m_receiveShadows = true;
    bool m_registered = false;
    int m_sortingOrder = 0;
};

}  // namespace Platform
