#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/RenderSystem.h"

namespace Platform {

Renderer::~Renderer() {
    if (m_registered && Engine::HasCurrent()) {
        if (auto* system = Engine::Current().FindSystem<RenderSystem>()) system->Unregister(*this);
    }
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    m_material = std::move(material);
    m_ownsMaterial = false;
}

Material& Renderer::GetMaterial() {
    if (!m_material) {
        m_material = std::make_shared<Material>(Shader::Unlit());
        m_ownsMaterial = true;
    } else if (!m_ownsMaterial) {
        m_material = m_material->Clone();
        m_ownsMaterial = true;
    }
    return *m_material;
}

Matrix4 Renderer::RenderMatrix() const { return GetTransform().LocalToWorldMatrix(); }

void Renderer::OnEnable() {
    Component::OnEnable();
    Engine::Current().System<RenderSystem>().Register(*this);
    m_registered = true;
}

void Renderer::OnDisable() {
    Component::OnDisable();
    if (auto* system = Engine::Current().FindSystem<RenderSystem>()) system->Unregister(*this);
    m_registered = false;
}

}  // namespace Platform
