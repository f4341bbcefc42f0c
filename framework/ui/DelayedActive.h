#pragma once
// Reveals a list of scene objects one after another: after a start delay, one every interval.
// Targets are weak, so one destroyed meanwhile is skipped in its turn rather than touched.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace Orvix::Helper {

class DelayedActive : public Platform::Behaviour {
public:
    std::vector<Platform::Ref<Platform::Object>> m_targetObjects;
    float m_delayAtStart = 0.f;
    float m_interval = 1.f;
    bool m_autoActivate = false;

    // Reveals the targets at positions 0 to `limit`; all of them with a limit of 0 or less.
    void Activate(int limit);
    // Whether a reveal is still under way.
    bool IsRunning() const { return m_pending; }

    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void DeactivateAll();
    bool RunIsOver() const;

    float m_delayTime = 0.f;
    float m_activeTime = 0.f;
    int m_activeIndex = 0;
    int m_limit = -1;
    bool m_pending = false;
};

}  // namespace Orvix::Helper
