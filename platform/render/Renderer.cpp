#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/RenderSystem.h"
#include "platform/tween/TweenTargets.h"

namespace Platform {
namespace {

// A fade of a renderer fades its own material instance, so the others sharing the material
// keep their colour.
FloatAccess FindMaterialAlpha(Object& object) {
    Renderer* renderer = object.GetComponent<Renderer>();
    if (!renderer) return {};
    return {TweenTarget::Of(*renderer), [renderer] { return renderer->GetMaterial().GetColor().a; },
            [renderer](float alpha) {
                Material& material = renderer->GetMaterial();
                Color color = material.GetColor();
                color.a = alpha;
                material.SetColor(color);
            }};
}

}  // namespace

Renderer::Renderer(uint8_t frameHooks) : Component(frameHooks) {
    // Registering is one pointer store, so doing it per renderer keeps the rule simple: wherever
    // a renderer exists, its material can be faded.
    TweenTargets::RegisterAlpha(AlphaKind::Material, &FindMaterialAlpha);
}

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
