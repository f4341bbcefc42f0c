#pragma once
// A source of sound on an object: one clip played (once or looping) with a volume and a mute
// switch, plus one-shots that overlap each other and the clip. What a source plays is tracked
// by the frame clock, so IsPlaying() reads the same with a sound card, with SDL's dummy driver
// and with no device at all.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"

namespace Platform {

class AudioSource : public Component {
public:
    AudioSource() : Component(NONE) {}
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return m_clip; }
    void SetClip(std::shared_ptr<AudioClip> clip) { m_clip = std::move(clip); }
    float Volume() const { return m_volume; }
    void SetVolume(float volume);
    bool Mute() const { return m_mute; }
    void SetMute(bool mute);
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool PlayOnEnable() const { return m_playOnEnable; }
    void SetPlayOnEnable(bool play) { m_playOnEnable = play; }

    // Plays the clip from its start (restarting it if it plays). Nothing without a clip.
    void Play();
    // Stops the clip; one-shots play on.
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip.
    float Time() const;
    // Plays `clip` once at Volume() x volumeScale, overlapping whatever plays.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.f);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1.f;
    bool m_mute = false;
    bool m_loop = false;
    bool m_playOnEnable = false;
    VoiceHandle m_voice;  // the voice playing the clip
};

}  // namespace Platform
