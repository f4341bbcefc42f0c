#pragma once
// A sound: loaded from a WAV or OGG file, or made in code from samples. Clips are shared
// between sources by shared_ptr; a clip's name is what music code compares tracks by.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace Platform {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The decoded file, named after the file without folder and extension. Null (with a logged
    // error naming the file) when it is missing or not a sound. Without an audio device the clip
    // still exists, silent, with its length when the file is a WAV.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // A clip from interleaved samples in -1..1.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels, int sampleRate);

    const std::string& Name() const { return m_name; }
    float Length() const { return m_length; }  // seconds

    // The clip in the device's format, converted when first played. Null without a device.
    Mix_Chunk* Chunk();

private:
    AudioClip() = default;

    std::string m_name;
    float m_length = 0.f;
    // Clips made in code keep their samples until converted, as 16-bit (what the device takes;
    // half the memory of floats for music that has not played yet).
    std::vector<int16_t> m_samples;
    int m_channels = 1;
    int m_sampleRate = 44100;
    std::vector<uint8_t> m_converted;
    Mix_Chunk* m_chunk = nullptr;
    bool m_ownsChunkData = false;  // loaded chunks own their buffer; converted ones point at m_converted
};

}  // namespace Platform
