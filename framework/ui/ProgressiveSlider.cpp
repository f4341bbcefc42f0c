/*
 * Moves a value linearly between two ends, with Show putting it on the slider after each change.
 * The signed difference stored by SetValue gives OnUpdate both the speed and the direction.
 */
#include "framework/ui/ProgressiveSlider.h"

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/ui/Slider.h"

namespace Orvix::UI::Helper {

void ProgressiveSlider::OnCreate() {
    Behaviour::OnCreate();
    // The gauge's range is 0..1 by construction, so there is no range to set.
    if (!m_slider) m_slider = GetObject().GetComponent<Platform::Slider>();
}

void ProgressiveSlider::InitValue(float value) {
    // Otherwise the next update would carry on an earlier move from the new value.
    m_progressing = false;
    m_curValue = value;
    Show();
}

void ProgressiveSlider::SetValue(float curValue, float dstValue, float duration) {
    m_curValue = curValue;
    m_dstValue = dstValue;
    m_diffValue = dstValue - curValue;
    if (m_diffValue == 0.f) return;
    m_duration = duration;
    m_progressing = true;
    Show();
}

void ProgressiveSlider::OnUpdate() {
    Behaviour::OnUpdate();
    if (!m_progressing) return;
    // From 0.2 to 0.8 in 2 seconds, a frame of 0.5 s adds 0.15.
    if (m_duration > 0.f) m_curValue += m_diffValue * Platform::Time::DeltaTime() / m_duration;
    const bool reached = m_duration <= 0.f || (m_diffValue > 0.f ? m_curValue >= m_dstValue : m_curValue <= m_dstValue);
    if (reached) {
        // Frame times rarely add up to the duration, so the overshoot is dropped here.
        m_curValue = m_dstValue;
        m_progressing = false;
    }
    Show();
}

void ProgressiveSlider::Show() {
    if (Platform::Slider* slider = m_slider.Get()) slider->SetValue(m_curValue);
}

}  // namespace Orvix::UI::Helper
