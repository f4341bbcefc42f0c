/*
 * Counts a whole number towards a target and rewrites the label as it goes. SetValue stores both
 * ends and the distance between them; OnUpdate turns frame time into whole steps and keeps the
 * fraction for later frames. Tick and Show then run only on frames where the number advances.
 */
#include "framework/ui/ProgressivePoint.h"

#include <cmath>
#include <cstdlib>

#include "framework/services/SoundManager.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/runtime/Format.h"
#include "platform/ui/Label.h"

namespace Orvix::UI::Helper {

void ProgressivePoint::OnCreate() {
    Behaviour::OnCreate();
    if (!m_text) m_text = GetObject().GetComponent<Platform::Label>();
}

void ProgressivePoint::InitValue(int32_t value) {
    m_curValue = value;
    Show();
}

void ProgressivePoint::SetValue(int32_t curValue, int32_t dstValue, float duration) {
    m_curValue = curValue;
    m_dstValue = dstValue;
    m_diffValue = std::llabs(static_cast<int64_t>(dstValue) - curValue);
    m_duration = duration;
    m_deltaPoint = 0.f;
    m_progressing = true;
    // With no wait left, the first step can sound at once.
    m_latestSfxTime = 0.f;
    Show();
}

void ProgressivePoint::OnUpdate() {
    Behaviour::OnUpdate();
    if (!m_progressing) return;
    const float dt = Platform::Time::DeltaTime();
    // No duration: the whole way in the first frame rather than a division by zero.
    m_deltaPoint = m_duration > 0.f ? m_deltaPoint + dt * static_cast<float>(m_diffValue) / m_duration
                                    : static_cast<float>(m_diffValue) + 1.f;
    if (m_deltaPoint < 1.f) return;
    const float whole = std::floor(m_deltaPoint);
    // From 0 to 100 in one second, frames of 0.016 s add 1.6 each: the first moves by 1 and keeps
    // 0.6, the second reaches 2.2, moves by 2 and keeps 0.2.
    m_deltaPoint -= whole;
    const int64_t step = static_cast<int64_t>(whole);
    // The step is added in 64 bits, so passing a target near the 32-bit limits cannot wrap before
    // the comparison.
    const int64_t cur = m_curValue;
    const int64_t next = m_curValue < m_dstValue ? cur + step : cur - step;
    const bool reached = m_curValue < m_dstValue ? next >= m_dstValue : next <= m_dstValue;
    if (reached) {
        // A step may overshoot, so the target itself is stored.
        m_curValue = m_dstValue;
        m_progressing = false;
        EnableTickSound = false;
    } else {
        m_curValue = static_cast<int32_t>(next);
    }
    Tick(dt);
    Show();
}

void ProgressivePoint::Tick(float dt) {
    if (!EnableTickSound || m_sfxClipName.empty()) return;
    m_latestSfxTime -= dt;
    if (m_latestSfxTime >= 0.f) return;
    m_latestSfxTime = m_tickSfxInterval;
    if (Sound::SoundManager::IsValidInstance()) Sound::SoundManager::Instance()->Play(m_sfxClipName, 1.f);
}

void ProgressivePoint::Show() {
    m_stringBuilder.clear();
    Platform::FormatValueTo(m_stringBuilder, Platform::Culture::Current(), Platform::FormatArg(m_curValue), "n0");
    if (Platform::Label* label = m_text.Get()) label->SetText(m_stringBuilder);
}

}  // namespace Orvix::UI::Helper
