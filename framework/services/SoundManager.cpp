/*
 * Turns music requests into routines that fade the shared music source, and effect requests into
 * one-shot plays on a second source. PlayMusic and StopMusic both end in PlayMusicRoutine, the one
 * place that sets a new m_bgmCurrent; effects by name pass through the table Initialize builds and
 * on to the clip overload of Play. The accessors create a source when none is set, but the routine
 * does not, so one has to exist before it starts. While m_isMuted is set, effects are dropped,
 * whereas a music track still starts, on a muted source.
 */
#include "framework/services/SoundManager.h"

#include <algorithm>
#include <cctype>

#include "framework/core/Log.h"
#include "framework/core/Options.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Orvix::Sound {

namespace {

std::function<bool()>& SoundOnQuery() {
    static std::function<bool()> s_query;
    return s_query;
}

std::function<bool()>& DebugModeQuery() {
    static std::function<bool()> s_query;
    return s_query;
}

bool SoundOn() { return SoundOnQuery() ? SoundOnQuery()() : Options::SoundOn(); }
bool IsDebugMode() { return DebugModeQuery() ? DebugModeQuery()() : false; }

void LowerInto(std::string& out, std::string_view text) {
    out.assign(text.begin(), text.end());
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The clamp absorbs the last step's overshoot: 1.02 s into a 1 s fade, t is 1.02 and counts as 1,
// so the fade ends exactly at `to`.
float Lerp(float from, float to, float t) { return from + (to - from) * std::clamp(t, 0.f, 1.f); }

}  // namespace

void SoundManager::SetSoundOptionQuery(std::function<bool()> soundOn) { SoundOnQuery() = std::move(soundOn); }
void SoundManager::SetDebugModeQuery(std::function<bool()> debugMode) { DebugModeQuery() = std::move(debugMode); }

void SoundManager::Initialize(InitializeCallback) {
    m_uiSfxTable.clear();
    for (const UISfx& sfx : m_uiSfx) {
        std::string key;
        LowerInto(key, sfx.m_name);
        // emplace leaves an existing key alone: "Click" and "click" both become "click", and the
        // second is only logged.
        if (!m_uiSfxTable.emplace(key, sfx).second) {
            Log::Error("Sound effect '" + sfx.m_name + "' is in the effect table twice; the first entry plays");
        }
    }
    MusicSource();
    EffectSource();
    m_isMuted = !SoundOn();
}

void SoundManager::OnCreateSingleton() {
    SystemBehaviour<SoundManager>::OnCreateSingleton();
    OptionEffects::SetSoundMute(this, this);
}

void SoundManager::OnDestroySingleton() {
    SystemBehaviour<SoundManager>::OnDestroySingleton();
    OptionEffects::ClearSoundMute(this);
    m_bgmCurrent.reset();
}

Platform::AudioSource* SoundManager::MusicSource() {
    if (!m_bgmAudioSource) {
        Platform::Object* object = Platform::Object::Create("Music", &GetTransform());
        Platform::AudioSource* source = object->AddComponent<Platform::AudioSource>();
        source->SetLoop(true);
        m_bgmAudioSource = source;
    }
    return m_bgmAudioSource.Get();
}

Platform::AudioSource* SoundManager::EffectSource() {
    if (!m_uiAudioSource) m_uiAudioSource = Platform::Object::Create("Effects", &GetTransform())->AddComponent<Platform::AudioSource>();
    return m_uiAudioSource.Get();
}

void SoundManager::Mute(bool mute) {
    m_isMuted = mute;
    if (Platform::AudioSource* music = MusicSource()) music->SetMute(mute);
}

void SoundManager::OnOptionChanged() { m_isMuted = !SoundOn(); }

// Compared by name, so two separately loaded clips of one name are the same track; a null clip
// matches nothing, not even another null.
bool SoundManager::SameTrack(const ClipPtr& a, const ClipPtr& b) { return a && b && a->Name() == b->Name(); }

void SoundManager::PlayMusic(const ClipPtr& clip, float fadeTime) {
    if (IsDebugMode()) return;
    Platform::AudioSource* music = MusicSource();
    // A current track that has stopped playing gets past this and is started again, without a
    // fade-out.
    if (SameTrack(m_bgmCurrent, clip) && music != nullptr && music->IsPlaying()) return;
    if (!clip) return;
    StartRoutine(PlayMusicRoutine(clip, fadeTime));
}

void SoundManager::StopMusic(float fadeTime) {
    if (IsDebugMode()) return;
    StartRoutine(PlayMusicRoutine(nullptr, fadeTime));
}

// Each frame step adds the frame's game time to the elapsed time, sets the volume, and waits
// for the next frame; the first step happens in the frame of the request.
Platform::Routine SoundManager::PlayMusicRoutine(ClipPtr clip, float fadeTime) {
    // Tested again after each wait, because the source can be destroyed while the routine is
    // suspended.
    Platform::Ref<Platform::AudioSource> source = m_bgmAudioSource;
    float elapsed = 0.f;
    if (m_bgmCurrent && !SameTrack(m_bgmCurrent, clip)) {
        if (fadeTime > 0.f) {
            const float startVolume = source ? source->Volume() : 0.f;
            while (elapsed < fadeTime) {
                elapsed += Platform::Time::DeltaTime();
                if (!source) co_return;
                source->SetVolume(Lerp(startVolume, 0.f, elapsed / fadeTime));
                co_await Platform::NextFrame{};
            }
        }
        if (!source) co_return;
        source->Stop();
        source->SetClip(nullptr);
    }
    if (!source) co_return;
    source->SetVolume(0.f);
    m_bgmCurrent = clip;
    source->SetClip(clip);
    if (!clip) co_return;
    // Initialize and OnOptionChanged set only the flag; the source picks it up here, at the next
    // track.
    source->SetMute(m_isMuted);
    // Needs its own branch: with a zero fade the loop below would not run once and would leave the
    // volume at 0.
    if (fadeTime <= 0.f) {
        source->SetVolume(m_bgmVolume);
        source->Play();
        co_return;
    }
    source->Play();
    // The new track gets the full time again, so a change with a fade of 1.5 s takes about 3 s.
    elapsed = 0.f;
    while (elapsed < fadeTime) {
        elapsed += Platform::Time::DeltaTime();
        if (!source) co_return;
        source->SetVolume(Lerp(0.f, m_bgmVolume, elapsed / fadeTime));
        co_await Platform::NextFrame{};
    }
}

void SoundManager::Play(const ClipPtr& clip, float volume) {
    if (!clip || m_isMuted) return;
    if (Platform::AudioSource* effects = EffectSource()) effects->PlayOneShot(clip, m_fxVolume * volume);
}

void SoundManager::Play(std::string_view sfxName, float volume) {
    if (sfxName.empty() || m_isMuted) return;
    LowerInto(m_lookup, sfxName);
    const auto it = m_uiSfxTable.find(m_lookup);
    // An entry volume of 0.5 played at 0.8 passes on 0.4, which the clip overload multiplies by
    // m_fxVolume.
    if (it != m_uiSfxTable.end()) Play(it->second.m_clip, it->second.m_volume * volume);
}

}  // namespace Orvix::Sound
