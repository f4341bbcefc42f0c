#pragma once
// Plays the particle effects of a pooled effect object when it is enabled and returns the object
// to the pool once the longest of them is over.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace Platform {
class ParticleSystem;
}

namespace Orvix {

class ParticleSystemPlayer : public Platform::Behaviour {
public:
    bool m_playAtEnable = true;
    std::vector<Platform::ParticleSystem*> m_coloringTargets;

    void OnCreate() override;
    void OnEnable() override;
    void OnLateUpdate() override;

    void Play();
    void PlayWithColor(const Platform::Color& color);
    void Stop();
    bool IsPlaying() const { return m_isPlaying; }

private:
    std::vector<Platform::ParticleSystem*> m_particles;
    float m_duration = 0.f;
    bool m_isPlaying = false;
};

}  // namespace Orvix
