#pragma once
// A mesh on an object (MeshFilter) and the renderer that draws it with the object's transform.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Platform {

class MeshFilter : public Component {
public:
    MeshFilter() : Component(NONE) {}
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : Component(NONE), m_mesh(std::move(mesh)) {}

    // The mesh as set, possibly shared with other objects. Reading it never copies.
    const std::shared_ptr<Mesh>& SharedMesh() const { return m_mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        m_mesh = std::move(mesh);
        m_ownsMesh = false;
    }
    // This object's own mesh: a shared mesh is copied the first time this is asked for, so
    // changing it never changes another object's. Null when there is no mesh at all.
    Mesh* GetMesh();
    // Installs `mesh` as this object's own instance.
    void SetMesh(std::shared_ptr<Mesh> mesh) {
        m_mesh = std::move(mesh);
        m_ownsMesh = true;
    }
    bool HasOwnMesh() const { return m_ownsMesh; }

private:
    std::shared_ptr<Mesh> m_mesh;
    bool m_ownsMesh = false;
};

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }

    // The mesh of the MeshFilter on the same object.
    const Mesh* RenderMesh() override;

    void OnCreate() override;

private:
    MeshFilter* m_filter = nullptr;
};

}  // namespace Platform
