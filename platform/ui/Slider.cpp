/*
 * Keeps a value from 0 to 1 and shows it through the anchors of the fill and handle, leaving their
 * placement to the layout. Keys, presses and drags all end in SetValue, which clamps, updates the
 * visuals and then notifies.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void Slider::SetValue(float value, bool notify) {
    // NaN and both infinities become 0, so positive infinity doesn't clamp to 1.
    const float v = std::isfinite(value) ? Clamp01(value) : 0.f;
    // An unchanged value raises no event.
    if (v == m_value) {
        UpdateVisuals();
        return;
    }
    m_value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(v);
}

void Slider::SetFillRect(RectTransform* fill) {
    m_fill = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    m_handle = handle;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    if (m_fill) {
        m_fill->SetAnchorMin(Vector2(0.f, m_fill->AnchorMin().y));
        m_fill->SetAnchorMax(Vector2(m_value, m_fill->AnchorMax().y));
    }
    if (m_handle) {
        m_handle->SetAnchorMin(Vector2(m_value, m_handle->AnchorMin().y));
        m_handle->SetAnchorMax(Vector2(m_value, m_handle->AnchorMax().y));
    }
}

void Slider::Step(int direction) {
    if (IsInteractable()) SetValue(m_value + static_cast<float>(direction) * m_keyStep);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::SetFromPointer(const Vector2& screen) {
    if (!IsInteractable()) return;
    // The track is the fill's parent when there is a fill, else the slider itself.
    RectTransform* track = m_fill ? m_fill->ParentRect() : nullptr;
    if (!track) track = GetObject().GetComponent<RectTransform>();
    if (!track) return;
    const UIRect r = track->Rect();
    if (r.width <= 0.f) return;
    const Vector3 local = track->GetTransform().InverseTransformPoint(Vector3(screen, 0.f));
    // Both x values are relative to the track's pivot. With width 200 and pivot 0.5, r.x is -100,
    // so a local x of 50 gives 150 / 200 = 0.75.
    SetValue((local.x - r.x) / r.width);
}

}  // namespace Platform
