#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// A worker opens the device where the platform has threads (the web build may not).
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define TAVRIN_AUDIO_THREADS 1
#include <thread>
#else
#define TAVRIN_AUDIO_THREADS 0
#endif

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace Platform {

namespace {

enum class DeviceState { Untried, Opening, Open, Failed };
DeviceState s_device = DeviceState::Untried;

bool OpenMixer() {
    // Every sound the game makes is mono: a mono mix holds and mixes half the samples (the
    // system spreads it over the speakers, and hands us stereo where it will not take mono).
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 1, 1024) != 0) return false;
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(AudioSystem::VOICES);
    return true;
}

// What opening the device has to say, told on the main thread (the log is not for workers).
struct OpenReport {
    bool open = false;
    std::vector<std::pair<bool, std::string>> lines;  // (is an error, text)
    void Warn(std::string text) { lines.emplace_back(false, std::move(text)); }
    void Fail(std::string text) { lines.emplace_back(true, std::move(text)); }
};

// Opening a sound device can take a tenth of a second (longer when there is no card and the
// driver gives up), so it is done once and, where threads exist, away from the frames.
OpenReport OpenDevice(bool headless) {
    OpenReport report;
    // The headless twin plays into SDL's dummy driver, so nothing depends on a sound card.
    if (headless && SDL_WasInit(SDL_INIT_AUDIO) == 0) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        report.Warn(fmt::format("No audio device ({}); trying the silent driver", SDL_GetError()));
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            report.Fail(fmt::format("Audio cannot start ({}); the game runs without sound", SDL_GetError()));
            return report;
        }
    }
    if (!OpenMixer()) {
        // A driver that initialises but has no device (ALSA without a card): go silent instead.
        report.Warn(fmt::format("The mixer cannot open ({}); trying the silent driver", Mix_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !OpenMixer()) {
            report.Fail(fmt::format("The mixer cannot open ({}); the game runs without sound", Mix_GetError()));
            return report;
        }
    }
    report.open = true;
    return report;
}

bool Finish(const OpenReport& report) {
    for (const auto& [error, text] : report.lines) {
        if (error) {
            Debug::LogError(text);
        } else {
            Debug::LogWarning(text);
        }
    }
    s_device = report.open ? DeviceState::Open : DeviceState::Failed;
    return report.open;
}

bool Headless() { return (Engine::HasCurrent() && Engine::Current().IsHeadless()) || std::getenv("TAVRIN_TEST"); }

#if TAVRIN_AUDIO_THREADS
// Joined at exit if no sound ever asked for the device, so the process never ends under it.
struct OpenerThread {
    std::thread thread;
    ~OpenerThread() {
        if (thread.joinable()) thread.join();
    }
};
std::thread& Opener() {
    static OpenerThread s_opener;
    return s_opener.thread;
}
OpenReport& OpenerReport() {
    static OpenReport s_report;
    return s_report;
}
#endif

}  // namespace

void AudioSystem::OpenDeviceSoon() {
    if (s_device != DeviceState::Untried) return;
#if TAVRIN_AUDIO_THREADS
    s_device = DeviceState::Opening;
    const bool headless = Headless();
    OpenerReport() = {};  // made before the thread, so it outlives the thread's join at exit
    Opener() = std::thread([headless] {
        OpenerReport() = OpenDevice(headless);
        // SDL frees a thread's own state (its error text) only for threads it started itself.
        SDL_TLSCleanup();
    });
#else
    EnsureDevice();
#endif
}

bool AudioSystem::EnsureDevice() {
#if TAVRIN_AUDIO_THREADS
    if (s_device == DeviceState::Opening) {
        // Started at boot, so by the first sound the wait is normally over.
        Opener().join();
        return Finish(OpenerReport());
    }
#endif
    if (s_device != DeviceState::Untried) return s_device == DeviceState::Open;
    return Finish(OpenDevice(Headless()));
}

void AudioSystem::CloseDevice() {
#if TAVRIN_AUDIO_THREADS
    if (Opener().joinable()) Opener().join();
    if (s_device == DeviceState::Opening) Finish(OpenerReport());
#endif
    if (s_device == DeviceState::Open) {
        Mix_HaltChannel(-1);
        // Each successful open counts; the device closes with the last.
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        for (int opened = Mix_QuerySpec(&frequency, &format, &channels); opened > 0; --opened) Mix_CloseAudio();
        Mix_Quit();
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_device = DeviceState::Untried;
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
