/*
 * Reports a touch by the pet to the board through OnCollectCallback. OnEnable arms the item and
 * the first accepted contact disarms it, so further contacts are ignored until it is enabled
 * again.
 */
#include "game/stacking/Item.h"

#include <string>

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
    // Composed in a buffer kept between collections, so collecting does not touch the heap.
    static std::string s_line;
    s_line.assign("Collect item - ");
    s_line += GetObject().Name();
    Orvix::Log::Trace(s_line);
    // Set before the callback, because PlayStack's handler gives this object back to the pool
    // while still inside the call.
    m_isTriggered = true;
    if (OnCollectCallback) OnCollectCallback(*this);
}

void Item::SetColor(const Platform::Color& color) {
    if (Platform::MeshFilter* filter = GetObject().GetComponentInChildren<Platform::MeshFilter>(true)) {
        if (Platform::Mesh* mesh = filter->GetMesh()) mesh->SetColor(color);
    }
}

}  // namespace Tavrin
