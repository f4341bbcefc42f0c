#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace Platform {

namespace {

enum class DeviceState { Untried, Open, Failed };
DeviceState s_device = DeviceState::Untried;

bool OpenMixer() {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return false;
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(AudioSystem::VOICES);
    return true;
}

}  // namespace

bool AudioSystem::EnsureDevice() {
    if (s_device != DeviceState::Untried) return s_device == DeviceState::Open;
    s_device = DeviceState::Failed;
    const bool headless = (Engine::HasCurrent() && Engine::Current().IsHeadless()) || std::getenv("TAVRIN_TEST");
    // The headless twin plays into SDL's dummy driver, so nothing depends on a sound card.
    if (headless && SDL_WasInit(SDL_INIT_AUDIO) == 0) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::LogWarning(fmt::format("No audio device ({}); trying the silent driver", SDL_GetError()));
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Debug::LogError(fmt::format("Audio cannot start ({}); the game runs without sound", SDL_GetError()));
            return false;
        }
    }
    if (!OpenMixer()) {
        // A driver that initialises but has no device (ALSA without a card): go silent instead.
        Debug::LogWarning(fmt::format("The mixer cannot open ({}); trying the silent driver", Mix_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !OpenMixer()) {
            Debug::LogError(fmt::format("The mixer cannot open ({}); the game runs without sound", Mix_GetError()));
            return false;
        }
    }
    s_device = DeviceState::Open;
    return true;
}

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
    for (int i = 0; i < VOICES; ++i) StopVoice(i);
}

void AudioSystem::SetMasterVolume(float volume) {
    m_master = std::clamp(volume, 0.f, 1.f);
    for (int i = 0; i < VOICES; ++i) {
        if (m_voices[static_cast<size_t>(i)].active) ApplyVolume(i);
    }
}

void AudioSystem::ApplyVolume(int index) {
    Voice& v = m_voices[static_cast<size_t>(index)];
    if (!v.onDevice) return;
    const AudioSource* source = v.source.Get();
    const float volume = source && !source->Mute() ? m_master * source->Volume() * v.volumeScale : 0.f;
    Mix_Volume(index, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
}

VoiceHandle AudioSystem::Start(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool loop) {
    if (!clip) return {};
    for (int i = 0; i < VOICES; ++i) {
        Voice& v = m_voices[static_cast<size_t>(i)];
        if (v.active) continue;
        v.source = Ref<AudioSource>(&source);
        v.clip = clip;
        v.volumeScale = volumeScale;
        v.position = 0.0;
        v.loop = loop;
        v.active = true;
        v.onDevice = false;
        v.serial = m_nextSerial++;
        if (Mix_Chunk* chunk = EnsureDevice() ? clip->Chunk() : nullptr) {
            // The voice's own channel, so a channel the device finished early is never reused
            // behind this voice's back.
            Mix_Volume(i, 0);
            v.onDevice = Mix_PlayChannel(i, chunk, loop ? -1 : 0) == i;
            ApplyVolume(i);
        }
        return {i, v.serial};
    }
    Debug::LogWarning(fmt::format("All {} voices are busy; '{}' is not played", VOICES, clip->Name()));
    return {};
}

void AudioSystem::Stop(VoiceHandle voice) {
    if (IsActive(voice)) StopVoice(voice.index);
}

void AudioSystem::StopVoice(int index) {
    if (index < 0 || index >= VOICES) return;
    Voice& v = m_voices[static_cast<size_t>(index)];
    if (!v.active) return;
    if (v.onDevice) Mix_HaltChannel(index);
    v = Voice{};
}

void AudioSystem::StopAll(const AudioSource& source) {
    for (int i = 0; i < VOICES; ++i) {
        if (m_voices[static_cast<size_t>(i)].active && m_voices[static_cast<size_t>(i)].source.Get() == &source) StopVoice(i);
    }
}

bool AudioSystem::IsActive(VoiceHandle voice) const {
    if (voice.index < 0 || voice.index >= VOICES) return false;
    const Voice& v = m_voices[static_cast<size_t>(voice.index)];
    return v.active && v.serial == voice.serial;
}

float AudioSystem::Position(VoiceHandle voice) const {
    return IsActive(voice) ? static_cast<float>(m_voices[static_cast<size_t>(voice.index)].position) : 0.f;
}

void AudioSystem::Refresh(const AudioSource& source) {
    for (int i = 0; i < VOICES; ++i) {
        if (m_voices[static_cast<size_t>(i)].active && m_voices[static_cast<size_t>(i)].source.Get() == &source) ApplyVolume(i);
    }
}

int AudioSystem::ActiveVoices() const {
    return static_cast<int>(std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.active; }));
}

void AudioSystem::OnEndOfFrame() {
    const double dt = Engine::Current().UnscaledDeltaTime();
    for (int i = 0; i < VOICES; ++i) {
        Voice& v = m_voices[static_cast<size_t>(i)];
        if (!v.active) continue;
        if (!v.source) {
            StopVoice(i);
            continue;
        }
        v.position += dt;
        const double length = v.clip->Length();
        if (v.loop && length > 0.0) {
            while (v.position >= length) v.position -= length;
        } else if (v.position >= length) {
            StopVoice(i);
        }
    }
}

float Audio::MasterVolume() { return Engine::Current().System<AudioSystem>().MasterVolume(); }
void Audio::SetMasterVolume(float volume) { Engine::Current().System<AudioSystem>().SetMasterVolume(volume); }

}  // namespace Platform
