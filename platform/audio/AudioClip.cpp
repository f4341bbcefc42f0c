/*
 * Holds one sound, read from a file or made from float samples, and gives SDL_mixer a chunk to
 * play. File clips are decoded at once in Load when there is a device; sample clips are kept as
 * 16-bit data and converted on demand in Chunk. m_ownsChunkData records who holds the audio
 * memory: SDL_mixer for file clips, m_converted for sample clips. Without a device a clip can
 * still exist and have a length.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Debug.h"

namespace Platform {

namespace {

// Seconds of `bytes` of audio in the device's format.
float DeviceSeconds(uint32_t bytes) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return 0.f;
    // For 16-bit stereo at 44100 Hz, one second is 2 * 2 * 44100 = 176400 bytes.
    const int sampleBytes = SDL_AUDIO_BITSIZE(format) / 8;
    return static_cast<float>(bytes) / static_cast<float>(sampleBytes * channels * frequency);
}

}  // namespace

// The chunk goes first, while m_converted, which it may point into, still exists; members are
// destroyed after this body.
AudioClip::~AudioClip() {
    if (m_chunk) {
        if (m_ownsChunkData) {
            Mix_FreeChunk(m_chunk);
        } else {
            // A chunk over our own buffer: free only the header.
            m_chunk->allocated = 0;
            Mix_FreeChunk(m_chunk);
        }
    }
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Debug::LogError(fmt::format("Sound file '{}' does not exist; it will be silent", path));
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_name = std::filesystem::path(path).stem().string();
    if (AudioSystem::EnsureDevice()) {
        clip->m_chunk = Mix_LoadWAV(path.c_str());
        if (!clip->m_chunk) {
            Debug::LogError(fmt::format("Sound file '{}' cannot be decoded ({}); it will be silent", path, Mix_GetError()));
            return nullptr;
        }
        clip->m_ownsChunkData = true;
        clip->m_length = DeviceSeconds(clip->m_chunk->alen);
        return clip;
    }
    // No device: keep a silent clip, with its length when SDL can read the file itself.
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // SDL_LoadWAV reads only WAV files; for other formats the length is left as it was, and the
    // clip is still returned.
    if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) {
        const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
        clip->m_length = frameBytes > 0 && spec.freq > 0 ? static_cast<float>(length) / static_cast<float>(frameBytes * spec.freq) : 0.f;
        SDL_FreeWAV(buffer);
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels, int sampleRate) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_name = std::move(name);
    clip->m_channels = channels < 1 ? 1 : channels;
    clip->m_sampleRate = sampleRate < 1 ? 44100 : sampleRate;
    // Counts whole frames: 5 samples in 2 channels make 2 frames. The lines above keep both
    // divisors above zero.
    clip->m_length = static_cast<float>(samples.size() / static_cast<size_t>(clip->m_channels)) / static_cast<float>(clip->m_sampleRate);
    clip->m_samples.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // 0.5 becomes 16384 and anything past 1 becomes 32767; without the clamp, louder input
        // would not fit in 16 bits.
        clip->m_samples[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.f, 1.f) * 32767.f));
    }
    return clip;
}

Mix_Chunk* AudioClip::Chunk() {
    // Without a device the samples are kept, so a later call can try again.
    if (m_chunk || m_samples.empty() || !AudioSystem::EnsureDevice()) return m_chunk;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(m_channels), m_sampleRate, format,
                          static_cast<Uint8>(channels), frequency) < 0) {
        Debug::LogError(fmt::format("Sound '{}' cannot be converted for the device: {}", m_name, SDL_GetError()));
        // With the samples gone, later calls leave at the first check, so the error is logged
        // once.
        m_samples.clear();
        return nullptr;
    }
    const size_t bytes = m_samples.size() * sizeof(int16_t);
    // Conversion works in place and can grow the data, so the buffer needs len_mult times the
    // input size.
    m_converted.resize(bytes * static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(m_converted.data(), m_samples.data(), bytes);
    cvt.buf = m_converted.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Debug::LogError(fmt::format("Sound '{}' cannot be converted for the device: {}", m_name, SDL_GetError()));
        m_samples.clear();
        return nullptr;
    }
    // Trimmed before the chunk is made, because the chunk keeps this pointer and length;
    // m_converted must not be changed afterwards.
    m_converted.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    m_chunk = Mix_QuickLoad_RAW(m_converted.data(), static_cast<Uint32>(m_converted.size()));
    m_ownsChunkData = false;
    m_samples.clear();
    m_samples.shrink_to_fit();
    return m_chunk;
}

}  // namespace Platform
