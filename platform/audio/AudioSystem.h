#pragma once
// Audio through SDL2_mixer: a fixed set of voices, each bound to one mixer channel. Voices are
// advanced by the frame clock (real time, as sound does not slow with the game's time scale),
// so what plays is known without asking the device. In the headless twin the mixer is opened on
// SDL's "dummy" driver; if no device opens at all, voices are still tracked and nothing sounds.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/FrameSystem.h"
#include "platform/core/Ref.h"

namespace Platform {

class AudioClip;
class AudioSource;

// One started sound. Stays valid after the sound ends (and then reads as not active), even if
// its voice plays something else by then.
struct VoiceHandle {
    int index = -1;
    uint32_t serial = 0;
};

class AudioSystem : public FrameSystem {
public:
    static constexpr int VOICES = 32;

    AudioSystem();
    ~AudioSystem() override;

    // Opens the mixer on first use; true when a device (real or dummy) is open.
    static bool EnsureDevice();
    // Starts opening the device now, on a worker where there are threads (else at once), so the
    // first sound of the game does not wait for it. Call it once the window exists.
    static void OpenDeviceSoon();
    // Stops every channel and closes the mixer and SDL's audio subsystem, after the worker that
    // opens the device has finished. For the host's shutdown, once the engine (and with it every
    // source) is gone; a later sound opens the device again.
    static void CloseDevice();

    float MasterVolume() const { return m_master; }
    void SetMasterVolume(float volume);

    // A voice for `clip` on behalf of `source`; an empty handle when all voices are busy (the
    // sound is dropped, with a warning).
    VoiceHandle Start(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool loop);
    void Stop(VoiceHandle voice);
    void StopAll(const AudioSource& source);
    bool IsActive(VoiceHandle voice) const;
    float Position(VoiceHandle voice) const;
    // Re-applies volumes after a source's volume or mute changed.
    void Refresh(const AudioSource& source);
    int ActiveVoices() const;

    void OnEndOfFrame() override;

private:
    struct Voice {
        Ref<AudioSource> source;
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.f;
        double position = 0.0;
        bool loop = false;
        bool active = false;
        bool onDevice = false;
        uint32_t serial = 0;
    };
    void ApplyVolume(int voice);
    void StopVoice(int voice);

    std::array<Voice, VOICES> m_voices;
    float m_master = 1.f;
    uint32_t m_nextSerial = 1;
};

// Shortcuts to the current engine's audio.
class Audio {
public:
    static float MasterVolume();
    static void SetMasterVolume(float volume);
};

}  // namespace Platform
