/*
 * Keeps a toggle's value, the look of its check and knob, and the exclusivity of its group.
 * Pointer clicks and submits go through Flip to SetIsOn, which stores the value, has the group
 * turn the others off and then raises onValueChanged. The picture follows separately: OnUpdate
 * moves the check's alpha toward the value and places the knob by that same alpha.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void Toggle::SetCheckGraphic(Graphic* graphic) {
    m_check = graphic;
    if (m_check) m_check->SetTint(Color(m_check->Tint().r, m_check->Tint().g, m_check->Tint().b, m_isOn ? 1.f : 0.f));
}

void Toggle::SetKnob(RectTransform* knob, float offX, float onX) {
    m_knob = knob;
    m_knobOffX = offX;
    m_knobOnX = onX;
    // The check's current alpha places the knob, so one attached in mid-fade starts where the fade
    // stands; with no check it goes straight to the end matching the value.
    PlaceKnob(m_check ? m_check->Tint().a : (m_isOn ? 1.f : 0.f));
}

void Toggle::PlaceKnob(float on) {
    if (!m_knob) return;
    const Vector2 at = m_knob->AnchoredPosition();
    // Linear between the two ends: offX 10, onX 110 and on 0.25 give x = 35, while y is kept.
    m_knob->SetAnchoredPosition(Vector2(m_knobOffX + (m_knobOnX - m_knobOffX) * on, at.y));
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (m_group) m_group->Remove(*this);
    m_group = group;
    if (m_group) {
        m_group->Add(*this);
        if (m_isOn) m_group->TurnedOn(*this);
    }
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == m_isOn) return;
    m_isOn = on;
    // The others go off, raising their own events, before this toggle's listeners run.
    if (on && m_group) m_group->TurnedOn(*this);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::Flip() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (m_isOn && m_group && !m_group->AllowSwitchOff()) return;
    SetIsOn(!m_isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) { Flip(); }
void Toggle::OnSubmit() { Flip(); }

void Toggle::OnUpdate() {
    Selectable::OnUpdate();
    if (!m_check) return;
    Color tint = m_check->Tint();
    const float goal = m_isOn ? 1.f : 0.f;
    if (tint.a == goal) return;
    const float dt = Engine::Current().UnscaledDeltaTime();
    // A 0.1 s fade at 0.016 s per update steps by 0.16 and ends in the seventh update, clamped to
    // the goal; a duration of zero or less jumps there at once.
    const float step = m_fade > 0.f ? dt / m_fade : 1.f;
    tint.a = goal > tint.a ? std::min(goal, tint.a + step) : std::max(goal, tint.a - step);
    m_check->SetTint(tint);
    PlaceKnob(tint.a);
}

void Toggle::OnDestroy() {
    // The group holds plain pointers, so a toggle must leave it before it goes away.
    if (m_group) m_group->Remove(*this);
    m_group = nullptr;
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(m_toggles.begin(), m_toggles.end(), [](const Toggle* t) { return t->IsOn(); });
}

void ToggleGroup::Add(Toggle& t) {
    if (std::find(m_toggles.begin(), m_toggles.end(), &t) == m_toggles.end()) m_toggles.push_back(&t);
}

void ToggleGroup::Remove(Toggle& t) {
    auto it = std::find(m_toggles.begin(), m_toggles.end(), &t);
    if (it != m_toggles.end()) m_toggles.erase(it);
}

void ToggleGroup::TurnedOn(Toggle& on) {
    for (size_t i = 0; i < m_toggles.size(); ++i) {
        if (m_toggles[i] != &on) m_toggles[i]->SetIsOn(false);
    }
}

}  // namespace Platform
