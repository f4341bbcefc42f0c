// Texts, number forms and sounds on the paths a running round takes: looking a text up, writing
// the HUD's numbers into a reused string, playing a named effect. All must be allocation-free
// once warm. Also the one-time cost of rendering every sound at start-up.
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "framework/services/SoundManager.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundRecipes.h"
#include "game/audio/SoundTable.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/runtime/Format.h"

namespace {

// The helper turns a heap count taken before a loop into allocations per iteration, so it has to
// be called straight after the loop: anything allocated in between is counted as well. The text,
// number and sound-playing benchmarks all prepare their data, take the count, loop and then
// report. The two rendering benchmarks look at time instead and make every effect and combo note
// anew in each iteration, one of them with the music added. Language and sound option are
// process-wide settings, so the benchmarks that change them reset them at the end.
void ReportAllocations(benchmark::State& state, uint64_t before) {
    const uint64_t allocations = Bench::AllocCount() - before;
    state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_Texts_Localize(benchmark::State& state) {
    Platform::Debug::SetStderrEnabled(false);
    // Set before the table is loaded and initialised, so the result does not depend on the
    // language of the machine.
    Orvix::Table::TextTable::SetLanguageOverride("de");
    std::unique_ptr<Orvix::Table::TextTable> table = Orvix::Table::TextTableFile::LoadAll();
    table->Initialize();
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) {
        // The text is held in a std::string of its own, so one too long for the string's inline
        // buffer would show up in the allocation count.
        std::string text = Orvix::Table::TextTable::Localize("play");
        benchmark::DoNotOptimize(text);
    }
    ReportAllocations(state, before);
    Orvix::Table::TextTable::SetLanguageOverride("");
    Platform::Debug::SetStderrEnabled(true);
}
BENCHMARK(BM_Texts_Localize);

struct FormatCase {
    const char* culture;
    const char* format;
};

void BM_Format_HudNumbers(benchmark::State& state) {
    // The benchmark's argument picks the same position in cases, lists and counts, so the three
    // must stay in step. Argument 2 takes the three-part clock format, the values 1, 2 and 5, and
    // a count of 3.
    const FormatCase cases[] = {{"de-DE", "{0:n0}"}, {"fr-FR", "{0:p1}"}, {"en-US", "{0:00}:{1:00}:{2:00}"}, {"ko-KR", "{0:n0}/{1:n0}"}};
    const FormatCase& c = cases[state.range(0)];
    const Platform::Culture& culture = Platform::Culture::Get(c.culture);
    const Platform::FormatArg number[] = {Platform::FormatArg(1234567)};
    const Platform::FormatArg fraction[] = {Platform::FormatArg(0.5)};
    const Platform::FormatArg clock[] = {Platform::FormatArg(1), Platform::FormatArg(2), Platform::FormatArg(5)};
    const Platform::FormatArg progress[] = {Platform::FormatArg(120), Platform::FormatArg(1500)};
    const Platform::FormatArg* lists[] = {number, fraction, clock, progress};
    // The argument arrays have decayed to pointers and lost their length. A number too large here
    // would let the formatter read past the end of its array.
    const size_t counts[] = {1, 1, 3, 2};
    const Platform::FormatArg* args = lists[state.range(0)];
    const size_t count = counts[state.range(0)];
    std::string out;
    out.reserve(64);
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) {
        // Clearing keeps the capacity, so each iteration writes into the 64 characters reserved
        // above.
        out.clear();
        Platform::FormatTo(out, culture, c.format, args, count);
        benchmark::DoNotOptimize(out.data());
    }
    ReportAllocations(state, before);
    // Built after the report because joining strings allocates. The buffer still holds the last
    // iteration's text, so the label shows what was really written.
    state.SetLabel(std::string(c.culture) + " " + c.format + " -> " + out);
}
// Both ends are included; another case needs a higher upper bound to be run.
BENCHMARK(BM_Format_HudNumbers)->DenseRange(0, 3);

void BM_Sound_PlayByName(benchmark::State& state) {
    Platform::Debug::SetStderrEnabled(false);
    Platform::HeadlessHost host;
    auto* manager = Platform::Object::Create("Sound")->AddComponent<Orvix::Sound::SoundManager>();
    Orvix::Sound::SoundManager::SetSoundOptionQuery([] { return true; });
    // A silent mono clip of 4,410 samples at 44,100 per second, which is 0.1 s. It is listed
    // before Initialize is called.
    manager->m_uiSfx = {{"coin", 1.f, Platform::AudioClip::FromSamples("coin", std::vector<float>(4410, 0.f), 1, 44100)}};
    manager->Initialize(nullptr);
    auto& system = Platform::Engine::Current().System<Platform::AudioSystem>();
    Platform::AudioSource& effects = *manager->m_uiAudioSource.Get();
    // One play and stop before the count, so first-time work is not measured. The name is in
    // capitals while the clip is listed in lower case, so the lookup has a difference in case to
    // deal with.
    manager->Play("COIN");
    system.StopAll(effects);
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) {
        manager->Play("COIN");
        // Stopping in every iteration keeps sounds from piling up on the source, which would make
        // later iterations differ from earlier ones.
        system.StopAll(effects);
    }
    ReportAllocations(state, before);
    Orvix::Sound::SoundManager::SetSoundOptionQuery(nullptr);
    Platform::Debug::SetStderrEnabled(true);
}
BENCHMARK(BM_Sound_PlayByName);

// What the game pays once at start-up to make all of its sounds.
void BM_Sound_RenderEverything(benchmark::State& state) {
    for (auto _ : state) {
        size_t samples = 0;
        for (const std::string& name : Tavrin::Audio::EffectNames()) samples += Tavrin::Audio::RenderEffect(name).size();
        for (int i = 0; i < Tavrin::Audio::ComboNoteCount(); ++i) samples += Tavrin::Audio::RenderComboNote(i).size();
        for (const std::string& name : Tavrin::Audio::MusicNames()) samples += Tavrin::Audio::RenderMusic(name).size();
        // The sum restarts at zero in each iteration, so this is the length of one full set and
        // not of all three passes.
        state.counters["seconds_of_sound"] = static_cast<double>(samples) / Tavrin::Audio::SAMPLE_RATE;
    }
}
BENCHMARK(BM_Sound_RenderEverything)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Sound_RenderEffects(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& name : Tavrin::Audio::EffectNames()) benchmark::DoNotOptimize(Tavrin::Audio::RenderEffect(name));
        for (int i = 0; i < Tavrin::Audio::ComboNoteCount(); ++i) benchmark::DoNotOptimize(Tavrin::Audio::RenderComboNote(i));
    }
}
BENCHMARK(BM_Sound_RenderEffects)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
