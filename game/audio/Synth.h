#pragma once
// A small synthesizer: the game's sounds are rendered into sample buffers at start-up instead of
// shipping recordings. Notes are sums of sine partials under a smooth envelope (raised-cosine
// attack, exponential decay, a release that reaches exactly zero), noise bursts are filtered
// white noise, and every buffer is balanced to a gentle level with its edges faded, so nothing
// clicks when it starts or stops.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavrin::Audio {

constexpr int SAMPLE_RATE = 44100;
using Buffer = std::vector<float>;

float MidiToHz(float midi);
size_t SamplesOf(float seconds);

// One sine component of a timbre: its frequency ratio to the note, its level, and how fast it
// dies away on its own (per second), which is what makes plucks and bells sound struck.
struct Partial {
    float ratio = 1.f;
    float amplitude = 1.f;
    float decay = 0.f;
};

struct Voice {
    std::vector<Partial> partials;
};

// Timbres used by the game's sounds.
const Voice& SineVoice();
const Voice& Bell();       // struck metal: an inharmonic upper partial that fades fast
const Voice& Pluck();      // a plucked string: upper harmonics fade first
const Voice& Marimba();    // wooden bar: fundamental and a fourth harmonic, short
const Voice& ElectricPiano();
const Voice& SoftPad();    // odd harmonics, gently rolled off
const Voice& Bass();

struct Note {
    float start = 0.f;           // seconds into the buffer
    float length = 0.2f;         // seconds before the release begins
    float frequency = 440.f;
    float endFrequency = 0.f;    // glide target; 0 keeps the pitch
    float glide = 0.f;           // seconds of the glide; 0 glides over the whole note
    float amplitude = 0.3f;
    float attack = 0.005f;
    float decay = 0.2f;          // time constant towards the sustain level
    float sustain = 0.6f;
    float release = 0.1f;
    float vibratoRate = 0.f;     // Hz
    float vibratoDepth = 0.f;    // semitones
    float tremoloRate = 0.f;     // Hz
    float tremoloDepth = 0.f;    // 0..1
};

struct NoiseBurst {
    float start = 0.f;
    float length = 0.1f;         // seconds before the release
    float amplitude = 0.2f;
    float attack = 0.002f;
    float release = 0.05f;
    float centre = 1000.f;       // band-pass centre at the start, Hz
    float endCentre = 0.f;       // centre at the end; 0 keeps it
    float resonance = 1.f;       // 0.5 wide .. 4 narrow
    uint32_t seed = 1;
};

// Mixes into `out`, growing it when the sound runs past its end.
void AddNote(Buffer& out, const Voice& voice, const Note& note);
void AddNoise(Buffer& out, const NoiseBurst& burst);

float Peak(const Buffer& buffer);
float Rms(const Buffer& buffer);
// Scales to the target loudness without letting the peak pass `maxPeak`.
void Balance(Buffer& buffer, float targetRms, float maxPeak);
// Raised-cosine fades over the first and last `seconds`.
void FadeEdges(Buffer& buffer, float seconds);
// Pads with silence to exactly `samples` (or cuts, fading the cut).
void FitLength(Buffer& buffer, size_t samples);

}  // namespace Tavrin::Audio
