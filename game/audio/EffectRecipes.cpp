// Short effects: each is a few notes and noise bursts, balanced to the same loudness.
#include <cmath>
#include <functional>

#include "game/audio/SoundRecipes.h"

namespace Tavrin::Audio {

namespace {

// Targets handed to Balance. Finish scales the RMS target by each effect's loudness but leaves the
// peak value alone.
constexpr float EFFECT_RMS = 0.13f;
constexpr float EFFECT_PEAK = 0.55f;
// Seconds faded at each end, so that a buffer does not start or stop with a click.
constexpr float EDGE_FADE = 0.003f;

// Times are in seconds, and the note lasts for length plus release. Decay and sustain are fixed
// here; callers that need a held sound overwrite sustain on the returned note.
Note Tone(float start, float length, float hz, float amplitude, float release, float attack = 0.004f) {
    Note n;
    n.start = start;
    n.length = length;
    n.frequency = hz;
    n.amplitude = amplitude;
    n.release = release;
    n.attack = attack;
    n.decay = 0.25f;
    n.sustain = 0.55f;
    return n;
}

// The glide time is separate from the length and may run on into the release. Jump has length 0.1,
// glide 0.12 and release 0.08, so the pitch arrives 0.02 s after the release has begun. The higher
// sustain keeps the sweep audible to its end.
Note Glide(float start, float length, float fromHz, float toHz, float glide, float amplitude, float release) {
    Note n = Tone(start, length, fromHz, amplitude, release);
    n.endFrequency = toHz;
    n.glide = glide;
    n.sustain = 0.8f;
    return n;
}

// The seed is a fixed number at each call, so an effect renders the same way every time. The
// bursts in this file use different seeds so that no two share the same noise.
NoiseBurst Noise(float start, float length, float release, float centre, float endCentre, float amplitude, float resonance,
                 uint32_t seed) {
    NoiseBurst b;
    b.start = start;
    b.length = length;
    b.release = release;
    b.centre = centre;
    b.endCentre = endCentre;
    b.amplitude = amplitude;
    b.resonance = resonance;
    b.seed = seed;
    return b;
}

float Hz(float midi) { return MidiToHz(midi); }

// Must come last in a recipe. Fading before balancing means the level is set on the samples as
// they will be heard. A loudness of 0.5, as in Tick, asks for an RMS of 0.065.
void Finish(Buffer& b, float loudness = 1.f) {
    FadeEdges(b, EDGE_FADE);
    Balance(b, EFFECT_RMS * loudness, EFFECT_PEAK);
}

Buffer Coin() {
    Buffer b;
    AddNote(b, Bell(), Tone(0.f, 0.05f, Hz(83), 0.5f, 0.06f));
    // Starts at 0.07 s while the first note still rings until 0.11 s, so the two pitches, a fourth
    // apart, overlap slightly.
    AddNote(b, Bell(), Tone(0.07f, 0.05f, Hz(88), 0.6f, 0.35f));
    Finish(b, 0.9f);
    return b;
}

Buffer Collect() {
    Buffer b;
    AddNote(b, Bell(), Tone(0.f, 0.03f, Hz(91), 0.5f, 0.2f));
    AddNote(b, SineVoice(), Tone(0.04f, 0.03f, Hz(96), 0.25f, 0.15f));
    Finish(b, 0.8f);
    return b;
}

Buffer Jump() {
    Buffer b;
    AddNote(b, SoftPad(), Glide(0.f, 0.1f, 330.f, 660.f, 0.12f, 0.5f, 0.08f));
    Finish(b, 0.8f);
    return b;
}

Buffer BlockSplit() {
    Buffer b;
    AddNoise(b, Noise(0.f, 0.04f, 0.12f, 2500.f, 900.f, 0.9f, 1.2f, 11));
    // The drop from 150 to 80 Hz takes 0.1 s, twice the note's length, so half of it happens in
    // the release.
    AddNote(b, Bass(), Glide(0.f, 0.05f, 150.f, 80.f, 0.1f, 0.6f, 0.12f));
    Finish(b);
    return b;
}

Buffer Split() {
    Buffer b;
    AddNoise(b, Noise(0.f, 0.02f, 0.09f, 2800.f, 1200.f, 0.7f, 1.f, 12));
    AddNote(b, Marimba(), Tone(0.f, 0.02f, 880.f, 0.3f, 0.1f));
    Finish(b, 0.9f);
    return b;
}

Buffer BlockScaleUp() {
    Buffer b;
    const float notes[] = {84, 88, 91, 96};
    // A C major arpeggio with starts 0.05 s apart. Each note lasts 0.44 s and the last begins at
    // 0.15 s, so all four ring together as a chord.
    for (int i = 0; i < 4; ++i) AddNote(b, Bell(), Tone(0.05f * static_cast<float>(i), 0.04f, Hz(notes[i]), 0.4f, 0.4f));
    AddNoise(b, Noise(0.05f, 0.2f, 0.2f, 6000.f, 7500.f, 0.15f, 3.f, 13));
    Finish(b);
    return b;
}

Buffer BoxDrop() {
    Buffer b;
    AddNote(b, Bass(), Glide(0.f, 0.06f, 110.f, 55.f, 0.12f, 0.9f, 0.2f));
    AddNote(b, Marimba(), Tone(0.f, 0.03f, 196.f, 0.4f, 0.12f));
    AddNoise(b, Noise(0.f, 0.02f, 0.08f, 400.f, 0.f, 0.5f, 0.7f, 14));
    Finish(b);
    return b;
}

Buffer BoxOpen() {
    Buffer b;
    AddNote(b, SoftPad(), Glide(0.f, 0.25f, 392.f, 784.f, 0.25f, 0.25f, 0.2f));
    // The chord enters at 0.2 s, just before the glide reaches its octave at 0.25 s, and rings on
    // until 1.05 s.
    for (float midi : {84.f, 88.f, 91.f}) AddNote(b, Bell(), Tone(0.2f, 0.05f, Hz(midi), 0.3f, 0.8f));
    AddNoise(b, Noise(0.2f, 0.3f, 0.4f, 5000.f, 8000.f, 0.12f, 3.f, 15));
    Finish(b);
    return b;
}

Buffer Continue() {
    Buffer b;
    AddNote(b, ElectricPiano(), Tone(0.f, 0.15f, Hz(67), 0.5f, 0.3f));
    AddNote(b, ElectricPiano(), Tone(0.15f, 0.2f, Hz(74), 0.5f, 0.5f));
    for (float midi : {67.f, 71.f, 74.f}) {
        Note pad = Tone(0.15f, 0.3f, Hz(midi), 0.12f, 0.5f, 0.08f);
        // Full sustain holds the pad level under the piano instead of letting it decay to the 0.55
        // set by Tone.
        pad.sustain = 1.f;
        AddNote(b, SoftPad(), pad);
    }
    Finish(b);
    return b;
}

Buffer Countdown() {
    Buffer b;
    AddNote(b, SineVoice(), Tone(0.f, 0.06f, 880.f, 0.5f, 0.06f));
    AddNote(b, Bell(), Tone(0.f, 0.03f, 1760.f, 0.1f, 0.08f));
    Finish(b, 0.9f);
    return b;
}

Buffer FeverReady() {
    Buffer b;
    // Climbs two octaves over its whole length. The noise below has the same length and release,
    // so both stop together at 1.1 s.
    Note riser = Glide(0.f, 0.9f, 220.f, 880.f, 0.9f, 0.3f, 0.2f);
    riser.attack = 0.1f;
    riser.tremoloRate = 12.f;
    riser.tremoloDepth = 0.5f;
    AddNote(b, SoftPad(), riser);
    AddNoise(b, Noise(0.f, 0.9f, 0.2f, 500.f, 4000.f, 0.25f, 1.f, 16));
    Finish(b);
    return b;
}

Buffer FeverStart() {
    Buffer b;
    AddNoise(b, Noise(0.f, 0.3f, 0.5f, 3000.f, 300.f, 0.5f, 0.8f, 17));
    // A D major chord in bells, doubled an octave lower by quiet pads and carried by a bass on D.
    for (float midi : {74.f, 78.f, 81.f, 86.f}) {
        AddNote(b, Bell(), Tone(0.05f, 0.3f, Hz(midi), 0.25f, 0.8f));
        Note pad = Tone(0.05f, 0.3f, Hz(midi - 12.f), 0.08f, 0.8f, 0.05f);
        pad.sustain = 1.f;
        AddNote(b, SoftPad(), pad);
    }
    AddNote(b, Bass(), Tone(0.05f, 0.3f, Hz(50), 0.4f, 0.5f));
    Finish(b);
    return b;
}

Buffer MissionCompleted() {
    Buffer b;
    const float arpeggio[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) AddNote(b, ElectricPiano(), Tone(0.1f * static_cast<float>(i), 0.08f, Hz(arpeggio[i]), 0.4f, 0.25f));
    // The top C lands at 0.3 s, one step after the three arpeggio notes at 0, 0.1 and 0.2 s,
    // together with the held chord.
    AddNote(b, Bell(), Tone(0.3f, 0.3f, Hz(84), 0.5f, 0.6f));
    for (float midi : arpeggio) {
        Note pad = Tone(0.3f, 0.3f, Hz(midi), 0.1f, 0.6f, 0.05f);
        pad.sustain = 1.f;
        AddNote(b, SoftPad(), pad);
    }
    Finish(b);
    return b;
}

Buffer MissionSuggest() {
    Buffer b;
    AddNote(b, Bell(), Tone(0.f, 0.1f, Hz(76), 0.45f, 0.4f));
    AddNote(b, Bell(), Tone(0.18f, 0.1f, Hz(81), 0.45f, 0.6f));
    Finish(b, 0.9f);
    return b;
}

Buffer NewRecord() {
    Buffer b;
    const float arpeggio[] = {79, 83, 86};
    for (int i = 0; i < 3; ++i) AddNote(b, Bell(), Tone(0.08f * static_cast<float>(i), 0.06f, Hz(arpeggio[i]), 0.4f, 0.3f));
    AddNote(b, Bell(), Tone(0.24f, 0.4f, Hz(91), 0.5f, 0.8f));
    // The arpeggio's three notes an octave lower, entering with the final bell at 0.24 s.
    for (float midi : {67.f, 71.f, 74.f}) {
        Note pad = Tone(0.24f, 0.4f, Hz(midi), 0.12f, 0.8f, 0.05f);
        pad.sustain = 1.f;
        AddNote(b, SoftPad(), pad);
    }
    AddNoise(b, Noise(0.24f, 0.3f, 0.5f, 6500.f, 8000.f, 0.1f, 3.f, 18));
    Finish(b);
    return b;
}

Buffer PageTransitions() {
    Buffer b;
    AddNoise(b, Noise(0.f, 0.12f, 0.12f, 600.f, 2500.f, 0.5f, 0.8f, 19));
    Finish(b, 0.7f);
    return b;
}

Buffer ReloadError() {
    Buffer b;
    // Two low notes falling by a major third, E then C.
    AddNote(b, SoftPad(), Tone(0.f, 0.08f, Hz(52), 0.5f, 0.06f));
    AddNote(b, SoftPad(), Tone(0.13f, 0.1f, Hz(48), 0.5f, 0.1f));
    Finish(b, 0.9f);
    return b;
}

Buffer DialogOpen() {
    Buffer b;
    AddNote(b, SineVoice(), Glide(0.f, 0.06f, 420.f, 880.f, 0.08f, 0.45f, 0.08f));
    AddNote(b, Marimba(), Tone(0.05f, 0.02f, 880.f, 0.15f, 0.08f));
    Finish(b, 0.7f);
    return b;
}

Buffer DialogClose() {
    Buffer b;
    // Falls over roughly the range that DialogOpen climbs, so the two sounds read as a pair.
    AddNote(b, SineVoice(), Glide(0.f, 0.06f, 820.f, 400.f, 0.08f, 0.45f, 0.08f));
    Finish(b, 0.7f);
    return b;
}

Buffer ButtonClick() {
    Buffer b;
    // The attack is cut to 0.001 s because the default 0.004 s would take up almost half of this
    // 0.01 s note.
    AddNote(b, Marimba(), Tone(0.f, 0.01f, 1200.f, 0.6f, 0.04f, 0.001f));
    AddNoise(b, Noise(0.f, 0.005f, 0.015f, 3000.f, 0.f, 0.2f, 1.f, 20));
    Finish(b, 0.6f);
    return b;
}

Buffer Toggle() {
    Buffer b;
    AddNote(b, Marimba(), Tone(0.f, 0.02f, 660.f, 0.5f, 0.05f, 0.002f));
    AddNote(b, Marimba(), Tone(0.05f, 0.02f, 990.f, 0.5f, 0.07f, 0.002f));
    Finish(b, 0.6f);
    return b;
}

Buffer Tick() {
    Buffer b;
    AddNote(b, Marimba(), Tone(0.f, 0.005f, 1800.f, 0.5f, 0.03f, 0.001f));
    Finish(b, 0.5f);
    return b;
}

// Applause: a crowd of single claps, densest half a second in, over a soft wash.
Buffer Clap() {
    Buffer b;
    // A xorshift generator with its own state, so the applause is identical on every render. The
    // state must start nonzero, since zero would stay zero for ever.
    uint32_t state = 0x2545F491u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xFFFF) / 65535.f;
    };
    const int CLAPS = 140;
    for (int i = 0; i < CLAPS; ++i) {
        // Clustered early, thinning out: the square of a uniform draw.
        const float u = next();
        // With u = 0.5 the start is 0.05 + 1.9 * 0.25 = 0.525 s, so about half the claps fall
        // before that. The latest possible start is 1.95 s.
        const float start = 0.05f + 1.9f * u * u;
        const float centre = 1000.f + 1200.f * next();
        // Later claps are quieter: the factor is 0.99 at 0.05 s and falls to 0.61 at 1.95 s. The
        // three draws per clap come in a fixed order, and changing it changes the whole sound.
        const float level = (0.3f + 0.3f * next()) * (1.f - 0.4f * start / 2.f);
        // The seeds run from 100 to 239, clear of those used by the other effects.
        AddNoise(b, Noise(start, 0.006f, 0.05f, centre, 0.f, level, 1.3f, static_cast<uint32_t>(i + 100)));
    }
    // Lasts 2.2 s, longer than the last possible clap at about 2.01 s, so the applause fades out
    // on the wash.
    NoiseBurst wash = Noise(0.f, 1.4f, 0.8f, 1500.f, 1200.f, 0.12f, 0.6f, 21);
    wash.attack = 0.15f;
    AddNoise(b, wash);
    Finish(b, 0.8f);
    return b;
}

// Ties a public effect name to the function that renders it.
struct Recipe {
    const char* name;
    Buffer (*render)();
};

// The recipes are local to this file, so an effect can be reached by name only through a row here.
// The row order is also the order of EffectNames. Names must be unique, because the lookup stops
// at the first match.
const Recipe RECIPES[] = {
    {"block_scaleup", BlockScaleUp}, {"block_split", BlockSplit}, {"box_drop", BoxDrop}, {"box_open", BoxOpen},
    {"coin", Coin}, {"continue", Continue}, {"countdown", Countdown}, {"fever_ready", FeverReady},
    {"fever_start", FeverStart}, {"jump", Jump}, {"mission_completed", MissionCompleted},
    {"mission_suggest", MissionSuggest}, {"new_record", NewRecord}, {"page_transitions", PageTransitions},
    {"reload_error", ReloadError}, {"split", Split}, {"dialog_open", DialogOpen}, {"dialog_close", DialogClose},
    {"button_click", ButtonClick}, {"toggle", Toggle}, {"tick", Tick}, {"clap", Clap}, {"collect", Collect},
};

// A rising run over the G major pentatonic scale, two octaves up from G4.
const float COMBO_NOTES[] = {67, 69, 71, 74, 76, 79, 81, 83, 86, 88, 91, 93};

}  // namespace

const std::vector<std::string>& EffectNames() {
    // Built once on the first call, so the returned reference stays usable for the callers.
    static const std::vector<std::string> s_names = [] {
        std::vector<std::string> names;
        for (const Recipe& r : RECIPES) names.emplace_back(r.name);
        return names;
    }();
    return s_names;
}

// Renders afresh on each call and keeps nothing. The name must match exactly; an unknown one gives
// an empty buffer.
Buffer RenderEffect(std::string_view name) {
    for (const Recipe& r : RECIPES) {
        if (name == r.name) return r.render();
    }
    return {};
}

// Taken from the array itself, so adding a note extends the accepted index range with it.
int ComboNoteCount() { return static_cast<int>(sizeof(COMBO_NOTES) / sizeof(COMBO_NOTES[0])); }

Buffer RenderComboNote(int index) {
    // An index outside 0 to 11 gives an empty buffer and is not clamped, so a caller whose combo
    // runs past the last note has to limit it.
    if (index < 0 || index >= ComboNoteCount()) return {};
    const float hz = MidiToHz(COMBO_NOTES[index]);
    Buffer b;
    // Both voices play the same pitch; the bell's release is 0.05 s longer, so it rings on after
    // the marimba.
    AddNote(b, Marimba(), Tone(0.f, 0.05f, hz, 0.45f, 0.4f, 0.002f));
    AddNote(b, Bell(), Tone(0.f, 0.05f, hz, 0.3f, 0.45f, 0.002f));
    Finish(b, 0.9f);
    return b;
}

}  // namespace Tavrin::Audio
