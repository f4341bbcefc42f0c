// Three music loops, eight bars each. Every note ends inside the loop (the last ones are
// shortened to fit), so the loop begins and ends in silence and repeats without a seam.
#include <algorithm>
#include <vector>

#include "game/audio/SoundRecipes.h"

namespace Tavrin::Audio {

namespace {

// Targets for Balance, set below those of the effects so that the music stays behind them.
constexpr float MUSIC_RMS = 0.09f;
constexpr float MUSIC_PEAK = 0.45f;
// The length of all three loops. Each chord list must have at least this many entries, since the
// bar number indexes it directly.
constexpr int BARS = 8;
constexpr float LOOP_TAIL = 0.02f;  // seconds of silence the loop ends with

struct Chord {
    int bass;                 // MIDI note of the bass root
    std::vector<int> tones;   // MIDI notes of the chord around middle C
};

// Bar and beat count from 0, and the duration is in beats, so a tune does not depend on the tempo.
struct MelodyNote {
    int bar;
    float beat;
    float beats;
    int midi;
};

// Collects one piece of music in a buffer of fixed length. Notes go in through Add, which keeps
// them inside the loop, and Finish hands the result over once.
class Loop {
public:
    // m_total is computed from m_beat, so m_beat must stay declared first. At 120 bpm a beat is
    // 0.5 s and eight bars of four beats make 16 s.
    Loop(float bpm, int bars) : m_beat(60.f / bpm), m_total(m_beat * 4.f * static_cast<float>(bars)) {
        m_buffer.assign(SamplesOf(m_total), 0.f);
    }

    float Beat() const { return m_beat; }
    // Start time in seconds. At 120 bpm, bar 1 and beat 2 give (4 + 2) * 0.5 = 3 s.
    float At(int bar, float beat) const { return (static_cast<float>(bar) * 4.f + beat) * m_beat; }

    // Adds a note, shortened so it has died away before the loop ends.
    void Add(const Voice& voice, Note note) {
        const float limit = m_total - LOOP_TAIL;
        // With 0.01 s or less left there is no room for an audible note, so it is dropped.
        if (note.start >= limit - 0.01f) return;
        const float room = limit - note.start;
        if (note.length + note.release > room) {
            // The release may take at most half the room and the length gets the rest, so the note
            // ends exactly at the limit. The last pluck of Play starts at 15.75 s with 0.23 s
            // left: its release shrinks from 0.2 to 0.115 s and its length becomes 0.115 s.
            note.release = std::min(note.release, room * 0.5f);
            note.length = room - note.release;
        }
        AddNote(m_buffer, voice, note);
    }

    void Add(NoiseBurst burst) {
        const float limit = m_total - LOOP_TAIL;
        // Unlike notes, a burst that does not fit is left out whole.
        if (burst.start + burst.length + burst.release > limit) return;
        AddNoise(m_buffer, burst);
    }

    Buffer Finish() {
        // The exact length comes first, so that the fade works on the edges where the loop really
        // joins; the balance then measures the finished samples.
        FitLength(m_buffer, SamplesOf(m_total));
        FadeEdges(m_buffer, 0.004f);
        Balance(m_buffer, MUSIC_RMS, MUSIC_PEAK);
        // Moves the buffer out instead of copying it, so the Loop must not be used afterwards.
        return std::move(m_buffer);
    }

private:
    float m_beat;
    float m_total;
    Buffer m_buffer;
};

// Sets the whole envelope, unlike the effects' helpers, because the voices here need very
// different shapes. The pitch is a MIDI number; the kicks overwrite the frequency afterwards.
Note Make(float start, float length, int midi, float amplitude, float attack, float decay, float sustain, float release) {
    Note n;
    n.start = start;
    n.length = length;
    n.frequency = MidiToHz(static_cast<float>(midi));
    n.amplitude = amplitude;
    n.attack = attack;
    n.decay = decay;
    n.sustain = sustain;
    n.release = release;
    return n;
}

// A short percussive burst. Mind the order of arguments: centre and amplitude come before length
// and release.
NoiseBurst Hit(float start, float centre, float amplitude, float length, float release, float resonance, uint32_t seed) {
    NoiseBurst b;
    b.start = start;
    b.centre = centre;
    b.amplitude = amplitude;
    b.length = length;
    b.release = release;
    b.resonance = resonance;
    b.attack = 0.001f;
    b.seed = seed;
    return b;
}

void AddPads(Loop& loop, const std::vector<Chord>& bars, float amplitude) {
    for (int bar = 0; bar < BARS; ++bar) {
        for (int tone : bars[static_cast<size_t>(bar)].tones) {
            // The pad holds for 3.6 beats and then releases for 0.6 s, so it reaches into the next
            // bar. At 90 bpm that is 3 s against a bar of 2.67 s, which blends one chord into the
            // next.
            loop.Add(SoftPad(), Make(loop.At(bar, 0.f), loop.Beat() * 3.6f, tone, amplitude, 0.35f, 1.5f, 0.8f, 0.6f));
        }
    }
}

void AddMelody(Loop& loop, const Voice& voice, const std::vector<MelodyNote>& notes, float amplitude, float release) {
    for (const MelodyNote& m : notes) {
        // Holds 85 percent of the written duration so that repeated notes stay separate; the
        // release fills the gap.
        loop.Add(voice, Make(loop.At(m.bar, m.beat), loop.Beat() * m.beats * 0.85f, m.midi, amplitude, 0.006f, 0.3f, 0.5f, release));
    }
}

// Relaxed and warm: electric piano arpeggios over soft pads, a walking bass, a quiet shaker.
Buffer Lobby() {
    Loop loop(90.f, BARS);
    const Chord cmaj7{48, {60, 64, 67, 71}}, am7{45, {57, 60, 64, 67}}, fmaj7{41, {53, 57, 60, 64}}, g6{43, {55, 59, 62, 64}};
    const std::vector<Chord> bars = {cmaj7, am7, fmaj7, g6, cmaj7, am7, fmaj7, g6};
    AddPads(loop, bars, 0.05f);
    // Indexes into the chord tones, up and back down in eighth notes. With the octave added below,
    // the first chord plays 72, 76, 79, 83, 79, 76, 79, 76.
    const int pattern[] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int bar = 0; bar < BARS; ++bar) {
        const Chord& c = bars[static_cast<size_t>(bar)];
        for (int step = 0; step < 8; ++step) {
            const int tone = c.tones[static_cast<size_t>(pattern[step]) % c.tones.size()] + 12;
            loop.Add(ElectricPiano(), Make(loop.At(bar, 0.5f * static_cast<float>(step)), 0.18f, tone, 0.11f, 0.005f, 0.3f, 0.4f, 0.4f));
            // The shaker falls a quarter beat after each arpeggio note. The seed stays unique
            // because a bar has 8 steps and the bars are 16 apart.
            loop.Add(Hit(loop.At(bar, 0.5f * static_cast<float>(step) + 0.25f), 7000.f, 0.035f, 0.01f, 0.04f, 1.5f,
                         static_cast<uint32_t>(bar * 16 + step + 1)));
        }
        loop.Add(Bass(), Make(loop.At(bar, 0.f), loop.Beat() * 1.4f, c.bass, 0.28f, 0.01f, 0.5f, 0.6f, 0.25f));
        // The fifth above the root on the third beat, shorter and softer than the root on the
        // first.
        loop.Add(Bass(), Make(loop.At(bar, 2.f), loop.Beat() * 0.9f, c.bass + 7, 0.22f, 0.01f, 0.5f, 0.6f, 0.25f));
    }
    // Enters only in bar 4, so the first half of the loop is accompaniment alone.
    AddMelody(loop, Bell(), {
        {4, 0, 1, 76}, {4, 1, 1, 79}, {4, 2, 1.5f, 83}, {4, 3.5f, 0.5f, 81},
        {5, 0, 1.5f, 79}, {5, 1.5f, 0.5f, 76}, {5, 2, 2, 72},
        {6, 0, 1, 81}, {6, 1, 1, 84}, {6, 2, 1.5f, 88}, {6, 3.5f, 0.5f, 86},
        {7, 0, 1, 83}, {7, 1, 1, 79}, {7, 2, 2, 74},
    }, 0.13f, 0.6f);
    return loop.Finish();
}

// Bright and driving: kick and snare, eighth-note bass, plucked arpeggios and a hook.
Buffer Play() {
    Loop loop(120.f, BARS);
    const Chord d{38, {62, 66, 69}}, a{45, {61, 64, 69}}, bm{47, {59, 62, 66}}, g{43, {59, 62, 67}};
    const std::vector<Chord> bars = {d, a, bm, g, d, a, bm, g};
    AddPads(loop, bars, 0.035f);
    for (int bar = 0; bar < BARS; ++bar) {
        const Chord& c = bars[static_cast<size_t>(bar)];
        for (int beat = 0; beat < 4; ++beat) {
            const float at = loop.At(bar, static_cast<float>(beat));
            if (beat % 2 == 0) {
                // The note number 40 has no effect, since the frequency is replaced right below;
                // the fast drop from 110 to 45 Hz makes the thump.
                Note kick = Make(at, 0.05f, 40, 0.55f, 0.002f, 0.1f, 0.5f, 0.15f);
                kick.frequency = 110.f;
                kick.endFrequency = 45.f;
                kick.glide = 0.08f;
                loop.Add(Bass(), kick);
            } else {
                // Snare and hi-hat take their seeds from separate ranges, 1000 to 1031 and 2000 to
                // 2031, so no two hits share their noise.
                loop.Add(Hit(at, 1800.f, 0.22f, 0.02f, 0.12f, 0.9f, static_cast<uint32_t>(1000 + bar * 4 + beat)));
            }
            loop.Add(Hit(at + loop.Beat() * 0.5f, 8000.f, 0.05f, 0.005f, 0.03f, 2.f, static_cast<uint32_t>(2000 + bar * 4 + beat)));
        }
        for (int step = 0; step < 8; ++step) {
            const float at = loop.At(bar, 0.5f * static_cast<float>(step));
            loop.Add(Bass(), Make(at, 0.16f, c.bass, 0.2f, 0.005f, 0.2f, 0.6f, 0.08f));
            // Three chord tones over eight steps give the order 0, 1, 2, 0, 1, 2, 0, 1, which
            // starts again with each bar.
            const int tone = c.tones[static_cast<size_t>(step) % c.tones.size()] + 12;
            loop.Add(Pluck(), Make(at, 0.12f, tone, 0.07f, 0.003f, 0.2f, 0.3f, 0.2f));
        }
    }
    const std::vector<MelodyNote> hook = {
        {0, 0, 0.5f, 78}, {0, 0.5f, 0.5f, 81}, {0, 1, 1, 86}, {0, 2, 0.5f, 81}, {0, 2.5f, 0.5f, 78}, {0, 3, 1, 76},
        {1, 0, 0.5f, 76}, {1, 0.5f, 0.5f, 81}, {1, 1, 1, 85}, {1, 2, 1, 83}, {1, 3, 1, 81},
        {2, 0, 1, 86}, {2, 1, 0.5f, 83}, {2, 1.5f, 0.5f, 78}, {2, 2, 1, 74}, {2, 3, 1, 78},
        {3, 0, 0.5f, 79}, {3, 0.5f, 0.5f, 83}, {3, 1, 1, 86}, {3, 2, 0.5f, 83}, {3, 2.5f, 0.5f, 81}, {3, 3, 1, 79},
    };
    std::vector<MelodyNote> melody = hook;
    // Takes each note by value, so moving it four bars on leaves the hook unchanged. The four-bar
    // hook then fills all eight bars, over chords that repeat in the same way.
    for (MelodyNote m : hook) {
        m.bar += 4;
        melody.push_back(m);
    }
    AddMelody(loop, Marimba(), melody, 0.16f, 0.25f);
    return loop.Finish();
}

// Playful: a bouncing marimba tune, plucked bass, bell sparkles on the off-beats.
Buffer Shop() {
    Loop loop(105.f, BARS);
    const Chord f{41, {60, 65, 69}}, dm{38, {62, 65, 69}}, bb{46, {58, 62, 65}}, c{48, {60, 64, 67}};
    const std::vector<Chord> bars = {f, dm, bb, c, f, dm, bb, c};
    AddPads(loop, bars, 0.03f);
    for (int bar = 0; bar < BARS; ++bar) {
        const Chord& chord = bars[static_cast<size_t>(bar)];
        for (int beat = 0; beat < 4; ++beat) {
            const float at = loop.At(bar, static_cast<float>(beat));
            // Alternates root and fifth: over the F chord the bass plays 41, 48, 41, 48.
            const int bass = beat % 2 == 0 ? chord.bass : chord.bass + 7;
            loop.Add(Pluck(), Make(at, 0.12f, bass, 0.3f, 0.004f, 0.15f, 0.3f, 0.15f));
            if (beat == 0) {
                Note kick = Make(at, 0.04f, 40, 0.35f, 0.002f, 0.1f, 0.5f, 0.12f);
                kick.frequency = 100.f;
                kick.endFrequency = 50.f;
                kick.glide = 0.07f;
                loop.Add(Bass(), kick);
            }
            // Adding the bar number shifts the starting tone by one each bar, so the sparkle
            // pattern varies. Bar 0 starts on the first tone and bar 1 on the second, both two
            // octaves up.
            const int sparkle = chord.tones[static_cast<size_t>(beat + bar) % chord.tones.size()] + 24;
            loop.Add(Bell(), Make(at + loop.Beat() * 0.5f, 0.03f, sparkle, 0.04f, 0.003f, 0.2f, 0.3f, 0.3f));
            loop.Add(Hit(at + loop.Beat() * 0.5f, 6500.f, 0.03f, 0.008f, 0.04f, 1.5f, static_cast<uint32_t>(3000 + bar * 4 + beat)));
        }
    }
    const std::vector<MelodyNote> tune = {
        {0, 0, 0.5f, 81}, {0, 0.5f, 0.5f, 84}, {0, 1, 0.5f, 81}, {0, 1.5f, 0.5f, 77}, {0, 2, 1, 79}, {0, 3, 1, 81},
        {1, 0, 0.5f, 77}, {1, 0.5f, 0.5f, 81}, {1, 1, 1, 86}, {1, 2, 0.5f, 84}, {1, 2.5f, 0.5f, 81}, {1, 3, 1, 77},
        {2, 0, 0.5f, 74}, {2, 0.5f, 0.5f, 77}, {2, 1, 1, 82}, {2, 2, 0.5f, 81}, {2, 2.5f, 0.5f, 79}, {2, 3, 1, 77},
        {3, 0, 0.5f, 76}, {3, 0.5f, 0.5f, 79}, {3, 1, 1, 84}, {3, 2, 0.5f, 82}, {3, 2.5f, 0.5f, 79}, {3, 3, 1, 76},
    };
    std::vector<MelodyNote> melody = tune;
    // Repeats the tune four bars later. Only the closing note differs: the 76 of bar 3 comes back
    // as 72 in bar 7.
    for (MelodyNote m : tune) {
        m.bar += 4;
        // The second time round ends on the home note instead of leading on.
        if (m.bar == 7 && m.beat == 3) m.midi = 72;
        melody.push_back(m);
    }
    AddMelody(loop, Marimba(), melody, 0.17f, 0.2f);
    return loop.Finish();
}

// Ties a public song name to its render function.
struct Song {
    const char* name;
    Buffer (*render)();
};

// A new song needs a row here and its name in the list of MusicNames, which is kept separately.
const Song SONGS[] = {{"lobby", Lobby}, {"play", Play}, {"shop", Shop}};

}  // namespace

const std::vector<std::string>& MusicNames() {
    static const std::vector<std::string> s_names = {"lobby", "play", "shop"};
    return s_names;
}

// Composes the whole loop anew on each call, so a caller that replays a song should keep the
// buffer. An unknown name gives an empty one.
Buffer RenderMusic(std::string_view name) {
    for (const Song& s : SONGS) {
        if (name == s.name) return s.render();
    }
    return {};
}

}  // namespace Tavrin::Audio
