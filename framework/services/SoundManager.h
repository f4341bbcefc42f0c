#pragma once
// Background music on one source, one track at a time, changed by fading the old track out and
// the new one in; short effects on a second source, by clip or by a name from the effect table.
// One mute flag, driven by the sound option, silences both.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/OptionEffects.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/services/UISfx.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {
class Transform;
}

namespace Orvix::Sound {

class SoundManager : public Generic::SystemBehaviour<SoundManager>, public ISoundMute {
public:
    using ClipPtr = std::shared_ptr<Platform::AudioClip>;

    // Declared effect-buffer limit; nothing consults it.
    static constexpr int MAX_AUDIO_EFFECT_BUFFER = 100;

    // Builds the effect table from m_uiSfx (names lower-cased; a repeated name is a configuration
    // error: logged, the first entry kept) and mutes when the sound option is off. Sources left
    // unset get one of their own (music looping). The callback is not called.
    void Initialize(InitializeCallback callback) override;

    bool IsMuted() const { return m_isMuted; }
    // Sets the flag and mutes or unmutes the music at once, without restarting it. The sound
    // option calls this when it changes.
    void Mute(bool mute) override;
    // Follows the sound option again; the music source is left as it is.
    void OnOptionChanged();

    // Changes the music to `clip`, fading over `fadeTime` seconds of game time (the old track
    // out, then the new one in). Nothing in debug mode, for a missing clip, or when the clip is
    // the current track and still playing. Requests run alongside each other, never queued.
    void PlayMusic(const ClipPtr& clip, float fadeTime);
    // Fades the music out over `fadeTime` and stops it, leaving no current track.
    void StopMusic(float fadeTime = 0.f);
    const ClipPtr& CurrentMusic() const { return m_bgmCurrent; }

    // One play of the clip on the effect source at m_fxVolume x volume, over whatever plays.
    void Play(const ClipPtr& clip, float volume = 1.f);
    // The named effect (letter case ignored) at its own volume x volume; unknown names are silent.
    void Play(std::string_view sfxName, float volume = 1.f);

    // Where the manager reads the sound option (Options::SoundOn unless replaced) and the debug
    // switch (off until the system configuration provides it). Empty restores the default.
    static void SetSoundOptionQuery(std::function<bool()> soundOn);
    static void SetDebugModeQuery(std::function<bool()> debugMode);

    float m_bgmVolume = 1.f;
    float m_fxVolume = 1.f;
    Platform::Transform* m_fxGroupRoot = nullptr;  // parent for effect objects; not used
    Platform::Ref<Platform::AudioSource> m_bgmAudioSource;
    Platform::Ref<Platform::AudioSource> m_uiAudioSource;
    std::vector<UISfx> m_uiSfx;

protected:
    // Announces itself to the options, so the sound option mutes and unmutes the music.
    void OnCreateSingleton() override;
    void OnDestroySingleton() override;

private:
    Platform::Routine PlayMusicRoutine(ClipPtr clip, float fadeTime);
    Platform::AudioSource* MusicSource();
    Platform::AudioSource* EffectSource();
    static bool SameTrack(const ClipPtr& a, const ClipPtr& b);

    ClipPtr m_bgmCurrent;
    std::map<std::string, UISfx, std::less<>> m_uiSfxTable;
    std::string m_lookup;  // reused for lower-casing names, so playing by name does not allocate
    bool m_isMuted = false;
};

}  // namespace Orvix::Sound
