/*
 * Lists a light with the render system when it is enabled and takes it off when disabled; the
 * destructor covers a light destroyed while still listed.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/RenderSystem.h"

namespace Platform {

Light::~Light() {
    // OnDisable clears the flag, so nothing is unregistered twice; at teardown the engine may
    // already be gone.
    if (m_registered && Engine::HasCurrent()) {
        if (auto* system = Engine::Current().FindSystem<RenderSystem>()) system->Unregister(*this);
    }
}

Vector3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

void Light::OnEnable() {
    Component::OnEnable();
    Engine::Current().System<RenderSystem>().Register(*this);
    m_registered = true;
}

void Light::OnDisable() {
    Component::OnDisable();
    if (auto* system = Engine::Current().FindSystem<RenderSystem>()) system->Unregister(*this);
    m_registered = false;
}

}  // namespace Platform
