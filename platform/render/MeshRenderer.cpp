/*
 * Resolves the mesh a renderer draws through its object's filter, and gives a filter its own copy
 * on demand.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Object.h"

namespace Platform {

Mesh* MeshFilter::GetMesh() {
    if (!m_mesh) return nullptr;
    if (!m_ownsMesh) {
        // Other holders keep the shared mesh; the copy has its own id.
        m_mesh = m_mesh->Clone();
        m_ownsMesh = true;
    }
    return m_mesh.get();
}

void MeshRenderer::OnCreate() {
    Renderer::OnCreate();
    m_filter = GetObject().GetComponent<MeshFilter>();
}

const Mesh* MeshRenderer::RenderMesh() {
    // The filter may be added after the renderer.
    if (!m_filter) m_filter = GetObject().GetComponent<MeshFilter>();
    return m_filter ? m_filter->SharedMesh().get() : nullptr;
}

}  // namespace Platform
