#include "framework/ui/DelayedActive.h"

#include "platform/core/Time.h"

namespace Orvix::Helper {

void DelayedActive::OnEnable() {
    Behaviour::OnEnable();
    DeactivateAll();
    if (m_autoActivate) Activate(-1);
}

void DelayedActive::OnDisable() {
    Behaviour::OnDisable();
    DeactivateAll();
}

void DelayedActive::DeactivateAll() {
    for (const auto& target : m_targetObjects) {
        if (Platform::Object* o = target.Get()) o->SetActive(false);
    }
}

void DelayedActive::Activate(int limit) {
    m_delayTime = m_delayAtStart;
    m_activeIndex = 0;
    m_limit = limit;
    m_activeTime = m_interval;
    m_pending = !m_targetObjects.empty();
}

bool DelayedActive::RunIsOver() const {
    const int count = static_cast<int>(m_targetObjects.size());
    if (m_activeIndex >= count) return true;  // a limit past the list ends with the list
    return m_limit > 0 && m_activeIndex > m_limit;
}

void DelayedActive::OnUpdate() {
    const float dt = Platform::Time::DeltaTime();
    if (m_delayTime > 0.f) {
        m_delayTime -= dt;
        if (m_delayTime < 0.f) m_delayTime = 0.f;
        return;
    }
    if (!m_pending) return;
    m_activeTime -= dt;
    // The overshoot of a frame counts towards the next interval, so a long list does not drift
    // later by up to a frame per target; an interval shorter than a frame reveals several.
    while (m_pending && m_activeTime <= 0.f) {
        if (Platform::Object* o = m_targetObjects[static_cast<size_t>(m_activeIndex)].Get()) o->SetActive(true);
        ++m_activeIndex;
        m_pending = !RunIsOver();
        m_activeTime += m_interval > 0.f ? m_interval : 0.f;
        if (m_interval <= 0.f) break;  // no interval: one per frame
    }
}

}  // namespace Orvix::Helper
