/*
 * Turns each call on a source into a request to the engine's AudioSystem, which owns the voices.
 * The source stores only the handle of its clip's voice; one-shots get a voice but no stored
 * handle, so they are reached through StopAll, which matches voices by their source.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace Platform {

AudioSource::~AudioSource() {
    // Engine::Current() aborts without an engine, so a source destroyed after it has to ask first.
    if (Engine::HasCurrent()) {
        if (auto* system = Engine::Current().FindSystem<AudioSystem>()) system->StopAll(*this);
    }
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.f, 1.f);
    if (auto* system = Engine::Current().FindSystem<AudioSystem>()) system->Refresh(*this);
}

void AudioSource::SetMute(bool mute) {
    m_mute = mute;
    if (auto* system = Engine::Current().FindSystem<AudioSystem>()) system->Refresh(*this);
}

void AudioSource::Play() {
    AudioSystem& system = Engine::Current().System<AudioSystem>();
    system.Stop(m_voice);
    // Without a clip, or when Start finds no free voice, the handle has index -1, which IsActive
    // reads as not playing.
    m_voice = m_clip ? system.Start(*this, m_clip, 1.f, m_loop) : VoiceHandle{};
}

void AudioSource::Stop() {
    if (auto* system = Engine::Current().FindSystem<AudioSystem>()) system->Stop(m_voice);
    m_voice = {};
}

bool AudioSource::IsPlaying() const {
    auto* system = Engine::Current().FindSystem<AudioSystem>();
    return system && system->IsActive(m_voice);
}

float AudioSource::Time() const {
    auto* system = Engine::Current().FindSystem<AudioSystem>();
    // IsPlaying() is false without a system, so the pointer is only followed when it is set.
    return IsPlaying() ? system->Position(m_voice) : 0.f;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    Engine::Current().System<AudioSystem>().Start(*this, clip, volumeScale, false);
}

void AudioSource::OnEnable() {
    Component::OnEnable();
    if (m_playOnEnable) Play();
}

void AudioSource::OnDisable() {
    Component::OnDisable();
    if (auto* system = Engine::Current().FindSystem<AudioSystem>()) system->StopAll(*this);
    m_voice = {};
}

}  // namespace Platform
