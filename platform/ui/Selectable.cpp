/*
 * Holds the pressed, over, focused and interactable state of a control and shows it as a tint on
 * the target graphic and a scale on the transform. Pointer callbacks mainly change flags; OnUpdate
 * reads them and fades the tint towards the matching colour. SnapTransition picks by the same
 * priority, disabled, pressed, focused, then normal, but without a fade.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace Platform {

bool Selectable::IsInteractable() const {
    if (!m_interactable) return false;
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        const AlphaGroup* group = t->GetObject().GetComponent<AlphaGroup>();
        // A disabled group is passed over and doesn't block the control.
        if (group && group->IsActiveAndEnabled() && !group->Interactable()) return false;
    }
    return true;
}

RectTransform& Selectable::Rect() {
    RectTransform* r = GetObject().GetComponent<RectTransform>();
    return r ? *r : *GetObject().AddComponent<RectTransform>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    m_target = graphic;
    m_targetSet = true;
}

void Selectable::OnCreate() {
    // A target set beforehand is kept, even a null one.
    if (!m_targetSet) m_target = GetObject().GetComponent<Graphic>();
    SnapTransition();
}

void Selectable::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    m_pressed = true;
    m_over = true;
}

void Selectable::OnPointerUp(const PointerEvent&) {
    m_pressed = false;
    m_over = false;
}

void Selectable::OnPointerCancel() {
    m_pressed = false;
    m_over = false;
}

void Selectable::OnDisable() {
    m_pressed = m_over = false;
    // Restores the scale here instead of waiting for another update.
    SetPressedLook(false);
}

void Selectable::SetPressedLook(bool pressed) {
    // Acting only on a change keeps an already reduced scale from being saved as the rest scale.
    // At 0.95, a scale of 2 goes to 1.9 and back to 2.
    if (pressed == m_scaledDown || m_pressScale == 1.f) return;
    Transform& t = GetTransform();
    if (pressed) {
        m_restScale = t.LocalScale();
        t.SetLocalScale(m_restScale * Vector3(m_pressScale, m_pressScale, 1.f));
    } else {
        t.SetLocalScale(m_restScale);
    }
    m_scaledDown = pressed;
}

void Selectable::SnapTransition() {
    if (!m_target) return;
    const bool interactable = IsInteractable();
    m_target->SetTint(!interactable ? m_colors.disabled
                      : IsPressed() ? m_colors.pressed
                      : m_focused   ? m_colors.highlighted
                                    : m_colors.normal);
}

void Selectable::OnUpdate() {
    const bool interactable = IsInteractable();
    // Drops the press for good, so becoming interactable again doesn't revive it.
    if (!interactable) m_pressed = false;
    SetPressedLook(interactable && IsPressed());
    if (!m_target) return;
    const Color goal = !interactable ? m_colors.disabled
                       : IsPressed() ? m_colors.pressed
                       : m_focused   ? m_colors.highlighted
                                     : m_colors.normal;
    const Color& now = m_target->Tint();
    if (now == goal) return;
    const float dt = Engine::Current().UnscaledDeltaTime();
    // A share of the remaining gap: 0.02 s of a 0.1 s fade covers 20% of it. A duration of zero
    // jumps straight to the goal.
    const float step = m_colors.fadeDuration > 0.f ? std::min(1.f, dt / m_colors.fadeDuration) : 1.f;
    const Color next = now + (goal - now) * step;
    // Land exactly once close, so a settled control stops changing.
    const Color gap = glm::abs(goal - next);
    m_target->SetTint(std::max(std::max(gap.r, gap.g), std::max(gap.b, gap.a)) < 0.004f ? goal : next);
}

void Button::Click() {
    // Checked again here, since calls also come from code and OnSubmit, without a press.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

}  // namespace Platform
