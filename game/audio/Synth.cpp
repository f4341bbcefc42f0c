/*
 * Synthesizes sound by adding notes and noise bursts into a shared float buffer. AddNote sums sine
 * partials read from a lookup table, AddNoise filters pseudo-random samples, and both grow the
 * buffer as needed and add to what is there, so sounds can overlap. Balance and FadeEdges are
 * meant for the finished mix: Balance measures the whole buffer, so anything added later escapes
 * its peak limit.
 */
#include "game/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Tavrin::Audio {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr int TABLE_SIZE = 4096;
constexpr float NYQUIST_GUARD = 18000.f;

// One period of a sine, read with linear interpolation: much cheaper than std::sin per sample.
const std::array<float, TABLE_SIZE + 1>& SineTable() {
    // One extra entry closes the period, so interpolation from index 4095 can read index 4096.
    static const std::array<float, TABLE_SIZE + 1> s_table = [] {
        std::array<float, TABLE_SIZE + 1> table{};
        for (int i = 0; i <= TABLE_SIZE; ++i) table[static_cast<size_t>(i)] = std::sin(2.f * PI * static_cast<float>(i) / TABLE_SIZE);
        return table;
    }();
    return s_table;
}

inline float SineOfCycles(double phase) {
    const double wrapped = phase - std::floor(phase);
    const float position = static_cast<float>(wrapped) * TABLE_SIZE;
    const int index = static_cast<int>(position);
    const float frac = position - static_cast<float>(index);
    const auto& table = SineTable();
    return table[static_cast<size_t>(index)] + (table[static_cast<size_t>(index) + 1] - table[static_cast<size_t>(index)]) * frac;
}

// The same for a phase already in [0, 1).
inline float SineOfUnit(float phase) {
    const float position = phase * TABLE_SIZE;
    const int index = static_cast<int>(position);
    const float frac = position - static_cast<float>(index);
    const auto& table = SineTable();
    return table[static_cast<size_t>(index)] + (table[static_cast<size_t>(index) + 1] - table[static_cast<size_t>(index)]) * frac;
}

// Level of the envelope `t` seconds into a note.
float EnvelopeAt(const Note& n, float t) {
    auto held = [&](float time) {
        // A zero attack skips this branch, so there is no division by zero; the level then starts
        // at 1.
        if (time < n.attack) return 0.5f - 0.5f * std::cos(PI * time / n.attack);
        const float d = n.decay > 0.f ? std::exp(-(time - n.attack) / n.decay) : 0.f;
        return n.sustain + (1.f - n.sustain) * d;
    };
    if (t < n.length) return held(t);
    const float r = t - n.length;
    if (r >= n.release) return 0.f;
    // Exponential fall, shaped by a cosine so it lands on zero exactly.
    const float taper = 0.5f + 0.5f * std::cos(PI * r / n.release);
    // The release starts from the level the note had reached, even in mid-attack, so there is no
    // jump. The exponential alone would leave exp(-3), about 5 percent, at the end.
    return held(n.length) * std::exp(-3.f * r / n.release) * taper;
}

void EnsureSize(Buffer& out, size_t size) {
    if (out.size() < size) out.resize(size, 0.f);
}

// A xorshift generator: a state of zero would stay zero forever, so callers must seed it with
// something else.
uint32_t NextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

float MidiToHz(float midi) { return 440.f * std::pow(2.f, (midi - 69.f) / 12.f); }

// Rounds to the nearest sample, so 0.1 s is 4410. Negative times give 0 and never reach the
// unsigned cast.
size_t SamplesOf(float seconds) { return seconds <= 0.f ? 0 : static_cast<size_t>(std::lround(seconds * SAMPLE_RATE)); }

const Voice& SineVoice() {
    static const Voice s_voice{{{1.f, 1.f, 0.f}}};
    return s_voice;
}

// Each entry is ratio, amplitude and decay per second. After 0.25 s the 5.4 partial is down to
// about 5 percent of its start, while the fundamental still has about 74 percent.
const Voice& Bell() {
    static const Voice s_voice{{{1.f, 1.f, 1.2f}, {2.f, 0.35f, 3.f}, {2.76f, 0.25f, 6.f}, {5.4f, 0.08f, 12.f}}};
    return s_voice;
}

const Voice& Pluck() {
    static const Voice s_voice{{{1.f, 1.f, 2.f}, {2.f, 0.5f, 5.f}, {3.f, 0.25f, 9.f}, {4.f, 0.12f, 14.f}, {5.f, 0.06f, 20.f}}};
    return s_voice;
}

const Voice& Marimba() {
    static const Voice s_voice{{{1.f, 1.f, 4.f}, {4.f, 0.2f, 16.f}, {10.f, 0.04f, 40.f}}};
    return s_voice;
}

const Voice& ElectricPiano() {
    static const Voice s_voice{{{1.f, 1.f, 0.8f}, {2.f, 0.3f, 2.5f}, {3.f, 0.08f, 5.f}, {7.f, 0.04f, 14.f}}};
    return s_voice;
}

// The 1.003 partial sits slightly sharp of the fundamental and beats against it, about 1.3 times a
// second at 440 Hz. The partials have no decay of their own, so their balance stays the same
// through the note.
const Voice& SoftPad() {
    static const Voice s_voice{{{1.f, 1.f, 0.f}, {1.003f, 0.5f, 0.f}, {3.f, 0.12f, 0.f}, {5.f, 0.04f, 0.f}}};
    return s_voice;
}

const Voice& Bass() {
    static const Voice s_voice{{{1.f, 1.f, 0.5f}, {2.f, 0.35f, 2.f}, {3.f, 0.1f, 4.f}}};
    return s_voice;
}

void AddNote(Buffer& out, const Voice& voice, const Note& note) {
    const size_t first = SamplesOf(note.start);
    const size_t count = SamplesOf(note.length + note.release);
    if (count == 0 || note.frequency <= 0.f) return;
    EnsureSize(out, first + count);

    const float glideSeconds = note.glide > 0.f ? note.glide : note.length + note.release;
    const float ratio = note.endFrequency > 0.f ? note.endFrequency / note.frequency : 1.f;
    const float dt = 1.f / SAMPLE_RATE;

    // Each partial keeps its own phase and its own decay as running values: a table read and
    // two multiplications per partial and sample.
    constexpr size_t MAX_PARTIALS = 8;
    const size_t partials = std::min(voice.partials.size(), MAX_PARTIALS);
    std::array<float, MAX_PARTIALS> level{};
    std::array<float, MAX_PARTIALS> fall{};
    std::array<float, MAX_PARTIALS> phase{};
    for (size_t p = 0; p < partials; ++p) {
        level[p] = voice.partials[p].amplitude;
        fall[p] = std::exp(-voice.partials[p].decay * dt);
    }

    // The envelope, also as running values: raised-cosine attack, exponential approach to the
    // sustain level, then an exponential release under a cosine taper that ends on zero.
    const size_t attackEnd = std::max<size_t>(SamplesOf(note.attack), 1);
    // With length 0.2 and release 0.1 the note has 13230 samples, of which the release takes the
    // last 4410. A zero release leaves none, and the divisor below falls back to 1.
    const size_t releaseStart = SamplesOf(note.length);
    const float releaseSamples = static_cast<float>(count > releaseStart ? count - releaseStart : 1);
    const float decayFall = note.decay > 0.f ? std::exp(-dt / note.decay) : 0.f;
    const float releaseFall = std::exp(-3.f / releaseSamples);
    float decayPart = 1.f;   // (1 - sustain) share still decaying
    float releaseGain = 1.f;
    float heldLevel = 0.f;

    for (size_t i = 0; i < count; ++i) {
        float f = note.frequency;
        const float t = static_cast<float>(i) * dt;
        // The glide is even in pitch, not in hertz: from 440 to 880 Hz the halfway point is about
        // 622 Hz. The min holds the target once the glide is over.
        if (ratio != 1.f) f *= std::pow(ratio, std::min(t / glideSeconds, 1.f));
        if (note.vibratoDepth > 0.f) f *= std::pow(2.f, note.vibratoDepth / 12.f * SineOfCycles(note.vibratoRate * t));

        float envelope;
        if (i < releaseStart) {
            if (i < attackEnd) {
                // The quarter-cycle offset turns the sine into a cosine, so this climbs from 0
                // towards 1 with a flat start and end.
                envelope = 0.5f - 0.5f * SineOfUnit(0.25f + 0.5f * static_cast<float>(i) / static_cast<float>(attackEnd));
            } else {
                envelope = note.sustain + (1.f - note.sustain) * decayPart;
                decayPart *= decayFall;
            }
            heldLevel = envelope;
        } else {
            const float r = static_cast<float>(i - releaseStart) / releaseSamples;
            const float taper = 0.5f + 0.5f * SineOfUnit(0.25f + 0.5f * r);
            envelope = heldLevel * releaseGain * taper;
            releaseGain *= releaseFall;
        }

        float sample = 0.f;
        const float step = f * dt;
        for (size_t p = 0; p < partials; ++p) {
            const float partialStep = step * voice.partials[p].ratio;
            // A partial above the guard would come close to aliasing, so it is muted, but its
            // phase and level keep running. The fifth partial of Pluck at 4000 Hz is 20000 Hz and
            // drops out.
            if (partialStep * SAMPLE_RATE <= NYQUIST_GUARD) sample += level[p] * SineOfUnit(phase[p]);
            phase[p] += partialStep;
            if (phase[p] >= 1.f) phase[p] -= 1.f;
            level[p] *= fall[p];
        }
        float gain = note.amplitude * envelope;
        if (note.tremoloDepth > 0.f) gain *= 1.f - note.tremoloDepth * (0.5f + 0.5f * SineOfCycles(note.tremoloRate * t));
        out[first + i] += gain * sample;
    }
}

void AddNoise(Buffer& out, const NoiseBurst& burst) {
    const size_t first = SamplesOf(burst.start);
    const size_t count = SamplesOf(burst.length + burst.release);
    if (count == 0) return;
    EnsureSize(out, first + count);

    Note shape;
    shape.length = burst.length;
    shape.attack = std::max(burst.attack, 0.0005f);
    // No decay and full sustain make EnvelopeAt hold at 1 between attack and release.
    shape.decay = 0.f;
    shape.sustain = 1.f;
    shape.release = std::max(burst.release, 0.001f);

    uint32_t state = burst.seed != 0 ? burst.seed : 0x9e3779b9u;
    // A state-variable band-pass; its damping sets how narrow the band is.
    float low = 0.f, band = 0.f;
    // Resonance 4 gives damping 0.25 and a narrow band, 0.5 gives 2 and a wide one; the floor of
    // 0.25 avoids a division by zero and caps damping at 4.
    const float damping = 1.f / std::max(burst.resonance, 0.25f);
    const float total = burst.length + burst.release;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / SAMPLE_RATE;
        float centre = burst.centre;
        if (burst.endCentre > 0.f) centre *= std::pow(burst.endCentre / burst.centre, std::min(t / total, 1.f));
        // The cap is 6300 Hz, which holds k to about 0.87; this kind of filter tends towards
        // instability as k grows.
        centre = std::min(centre, SAMPLE_RATE / 7.f);
        const float k = 2.f * std::sin(PI * centre / SAMPLE_RATE);
        // The low 24 bits divided by 2^23, less 1, give values from -1 up to just under 1.
        const float white = static_cast<float>(NextRandom(state) & 0xFFFFFF) / static_cast<float>(0x800000) - 1.f;
        const float high = white - low - damping * band;
        band += k * high;
        low += k * band;
        out[first + i] += burst.amplitude * EnvelopeAt(shape, t) * band;
    }
}

float Peak(const Buffer& buffer) {
    float peak = 0.f;
    for (float s : buffer) peak = std::max(peak, std::fabs(s));
    return peak;
}

float Rms(const Buffer& buffer) {
    if (buffer.empty()) return 0.f;
    double sum = 0.0;
    for (float s : buffer) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(buffer.size())));
}

void Balance(Buffer& buffer, float targetRms, float maxPeak) {
    const float peak = Peak(buffer);
    const float rms = Rms(buffer);
    if (peak <= 0.f || rms <= 0.f) return;
    // The smaller gain wins. With RMS 0.1, peak 0.8, target 0.2 and limit 0.9 the choices are 2
    // and 1.125, so the peak limit decides and the RMS ends at 0.1125.
    const float gain = std::min(targetRms / rms, maxPeak / peak);
    for (float& s : buffer) s *= gain;
}

void FadeEdges(Buffer& buffer, float seconds) {
    // At most half the buffer, so the two fades never overlap and scale a sample twice.
    const size_t n = std::min(SamplesOf(seconds), buffer.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        const float g = 0.5f - 0.5f * std::cos(PI * static_cast<float>(i) / static_cast<float>(n));
        buffer[i] *= g;
        buffer[buffer.size() - 1 - i] *= g;
    }
    // Covers the case of n being 0, where the loop does nothing; a one-sample buffer becomes
    // silence.
    if (!buffer.empty()) {
        buffer.front() = 0.f;
        buffer.back() = 0.f;
    }
}

void FitLength(Buffer& buffer, size_t samples) { buffer.resize(samples, 0.f); }

}  // namespace Tavrin::Audio
