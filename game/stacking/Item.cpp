#include "game/stacking/Item.h"

#include "framework/core/Log.h"
#include "platform/core/Object.h"
#include "platform/render/MeshRenderer.h"

namespace Tavrin {

void Item::OnEnable() {
    Behaviour::OnEnable();
    m_isTriggered = false;
}

void Item::OnTriggerContact(Platform::Object& other) {
    Behaviour::OnTriggerContact(other);
    static const int s_petLayer = Platform::Layers::NameToLayer("Pet");
    if (m_isTriggered || other.Layer() != s_petLayer) return;
    Orvix::Log::Trace("Collect item - " + GetObject().Name());
    m_isTriggered = true;
    if (OnCollectCallback) OnCollectCallback(*this);
}

void Item::SetColor(const Platform::Color& color) {
    if (Platform::MeshFilter* filter = GetObject().GetComponentInChildren<Platform::MeshFilter>(true)) {
        if (Platform::Mesh* mesh = filter->GetMesh()) mesh->SetColor(color);
    }
}

}  // namespace Tavrin
