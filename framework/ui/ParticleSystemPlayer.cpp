/*
 * Starts the particle systems collected in OnCreate, counts the time down in late updates and then
 * hands the object to ObjectPoolManager; Stop does the same early.
 */
#include "framework/ui/ParticleSystemPlayer.h"

#include "framework/core/ObjectPoolManager.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"

namespace Orvix {

void ParticleSystemPlayer::OnCreate() {
    Behaviour::OnCreate();
    m_particles.clear();
    GetObject().GetComponentsInChildren(m_particles, true);
}

void ParticleSystemPlayer::OnEnable() {
    Behaviour::OnEnable();
    if (m_playAtEnable) Play();
}

void ParticleSystemPlayer::Play() {
    for (Platform::ParticleSystem* p : m_particles) {
        // m_duration is also the countdown. Systems of 0.8 and 2 seconds set it to 2, and playing
        // again midway lifts the remainder back to 2.
        if (p->Duration() > m_duration) m_duration = p->Duration();
        p->Play();
    }
    m_isPlaying = true;
}

void ParticleSystemPlayer::PlayWithColor(const Platform::Color& color) {
    // Set before Play, so that particles have the colour from the first one on.
    for (Platform::ParticleSystem* p : m_coloringTargets) p->SetStartColor(color);
    Play();
}

void ParticleSystemPlayer::OnLateUpdate() {
    if (!m_isPlaying || m_duration <= 0.f) return;
    m_duration -= Platform::Time::DeltaTime();
    if (m_duration <= 0.f) {
        m_isPlaying = false;
        ObjectPoolManager::DestroyWithPool(&GetObject());
    }
}

void ParticleSystemPlayer::Stop() {
    // A disabled or inactive player is not handed to the pool from here.
    if (!Enabled() || !GetObject().ActiveInHierarchy()) return;
    for (Platform::ParticleSystem* p : m_particles) p->Stop();
    m_isPlaying = false;
    ObjectPoolManager::DestroyWithPool(&GetObject());
}

}  // namespace Orvix
