// Every sound the game makes, rendered headless: audible, gentle, silent at both ends, without
// jumps; loops of whole bars that end where they begin; combo notes that climb.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/audio/SoundRecipes.h"

namespace Audio = Tavrin::Audio;

namespace {

struct Shape {
    float peak = 0.f;
    float rms = 0.f;
    float first = 0.f;
    float last = 0.f;
    float edges = 0.f;    // loudest sample of the first and last millisecond
    float maxStep = 0.f;  // largest change between neighbouring samples
};

Shape Measure(const Audio::Buffer& b) {
    Shape s;
    s.peak = Audio::Peak(b);
    s.rms = Audio::Rms(b);
    if (b.empty()) return s;
    s.first = std::fabs(b.front());
    s.last = std::fabs(b.back());
    const size_t edge = std::min(Audio::SamplesOf(0.001f), b.size());
    for (size_t i = 0; i < edge; ++i) s.edges = std::max({s.edges, std::fabs(b[i]), std::fabs(b[b.size() - 1 - i])});
    for (size_t i = 1; i < b.size(); ++i) s.maxStep = std::max(s.maxStep, std::fabs(b[i] - b[i - 1]));
    return s;
}

// What every sound must be; music is held quieter than effects.
void ExpectClean(const std::string& name, const Audio::Buffer& b, float maxPeak) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(b.empty());
    const Shape s = Measure(b);
    EXPECT_GT(s.peak, 0.1f) << "silent";
    EXPECT_GT(s.rms, 0.03f) << "too quiet beside the others";
    EXPECT_LE(s.peak, maxPeak) << "too loud";
    EXPECT_LT(s.first, 1e-3f) << "does not start from silence";
    EXPECT_LT(s.last, 1e-3f) << "does not end in silence";
    EXPECT_LT(s.edges, 0.06f) << "starts or stops abruptly";
    EXPECT_LT(s.maxStep, 0.4f) << "jumps between samples";
    for (float x : b) ASSERT_TRUE(std::isfinite(x));
}

TEST(SoundRender, EveryEffectIsClean) {
    ASSERT_GE(Audio::EffectNames().size(), 16u);
    for (const std::string& name : Audio::EffectNames()) {
        const Audio::Buffer b = Audio::RenderEffect(name);
        ExpectClean(name, b, 0.6f);
        EXPECT_LT(b.size(), Audio::SamplesOf(3.f)) << name << " is an effect, not a piece";
    }
    EXPECT_TRUE(Audio::RenderEffect("no_such_sound").empty());
}

TEST(SoundRender, TheGamesEffectNamesAllHaveASound) {
    const char* names[] = {"block_scaleup", "block_split", "box_drop", "box_open", "coin", "continue", "countdown",
                           "fever_ready", "fever_start", "jump", "mission_completed", "mission_suggest", "new_record",
                           "page_transitions", "reload_error", "split", "dialog_open", "dialog_close", "button_click"};
    for (const char* name : names) EXPECT_FALSE(Audio::RenderEffect(name).empty()) << name;
}

TEST(SoundRender, RendersAreTheSameEveryRun) {
    for (const char* name : {"clap", "block_split", "coin"}) EXPECT_EQ(Audio::RenderEffect(name), Audio::RenderEffect(name)) << name;
}

// The fundamental of a note: the shortest period whose normalised autocorrelation comes close
// to the best one (longer periods, whole multiples of it, score as well).
float Pitch(const Audio::Buffer& b) {
    const size_t from = Audio::SamplesOf(0.01f);
    const size_t window = Audio::SamplesOf(0.06f);
    const int minLag = Audio::SAMPLE_RATE / 2500;
    const int maxLag = Audio::SAMPLE_RATE / 150;
    std::vector<double> score(static_cast<size_t>(maxLag) + 2, 0.0);
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag + 1; ++lag) {
        double sum = 0.0, e0 = 0.0, e1 = 0.0;
        for (size_t i = from; i < from + window; ++i) {
            const double a = b[i], c = b[i + static_cast<size_t>(lag)];
            sum += a * c;
            e0 += a * a;
            e1 += c * c;
        }
        score[static_cast<size_t>(lag)] = sum / std::sqrt(e0 * e1 + 1e-12);
        best = std::max(best, score[static_cast<size_t>(lag)]);
    }
    for (int lag = minLag + 1; lag <= maxLag; ++lag) {
        const double s = score[static_cast<size_t>(lag)];
        if (s >= 0.9 * best && s >= score[static_cast<size_t>(lag) - 1] && s >= score[static_cast<size_t>(lag) + 1]) {
            return static_cast<float>(Audio::SAMPLE_RATE) / static_cast<float>(lag);
        }
    }
    return 0.f;
}

TEST(SoundRender, ComboNotesClimbAtAnEvenLevel) {
    ASSERT_GE(Audio::ComboNoteCount(), 8);
    float previous = 0.f;
    float quietest = 1.f, loudest = 0.f;
    for (int i = 0; i < Audio::ComboNoteCount(); ++i) {
        const Audio::Buffer b = Audio::RenderComboNote(i);
        ExpectClean("combo " + std::to_string(i), b, 0.6f);
        const float pitch = Pitch(b);
        EXPECT_GT(pitch, previous * 1.04f) << "note " << i << " does not climb";
        previous = pitch;
        quietest = std::min(quietest, Audio::Rms(b));
        loudest = std::max(loudest, Audio::Rms(b));
    }
    EXPECT_LT(loudest / quietest, 1.5f);
    EXPECT_TRUE(Audio::RenderComboNote(-1).empty());
    EXPECT_TRUE(Audio::RenderComboNote(Audio::ComboNoteCount()).empty());
}

struct LoopCase {
    const char* name;
    float bpm;
};

TEST(SoundRender, MusicLoopsAreWholeBarsAndSeamless) {
    const LoopCase loops[] = {{"lobby", 90.f}, {"play", 120.f}, {"shop", 105.f}};
    ASSERT_EQ(Audio::MusicNames().size(), 3u);
    for (const LoopCase& loop : loops) {
        SCOPED_TRACE(loop.name);
        const Audio::Buffer b = Audio::RenderMusic(loop.name);
        ExpectClean(loop.name, b, 0.5f);
        const float bars = static_cast<float>(b.size()) / Audio::SAMPLE_RATE / (4.f * 60.f / loop.bpm);
        EXPECT_NEAR(bars, std::round(bars), 1e-3f);
        EXPECT_GE(std::round(bars), 4.f);
        // Played again from the start, the last sample leads into the first without a step.
        EXPECT_LT(std::fabs(b.back() - b.front()), 1e-3f);
        // The tail of the loop has died away, so nothing is cut at the seam.
        float tail = 0.f;
        for (size_t i = b.size() - Audio::SamplesOf(0.01f); i < b.size(); ++i) tail = std::max(tail, std::fabs(b[i]));
        EXPECT_LT(tail, 0.02f);
        // Music sits under the effects.
        EXPECT_LT(Audio::Rms(b), 0.1f);
    }
    EXPECT_TRUE(Audio::RenderMusic("none").empty());
}

}  // namespace
