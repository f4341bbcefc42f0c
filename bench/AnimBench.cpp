// Eight shipped pets animated for one frame: the animation step's share of a frame in the lobby
// or the shop (every pet cheering or idling, each channel of every part written), with proof
// that a warm step does not touch the heap.
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "game/progression/PetCatalog.h"
#include "game/progression/PetManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"

namespace {

using namespace Platform;

void BM_Anim_8Pets(benchmark::State& state) {
    Debug::SetStderrEnabled(false);
    HeadlessHost host;
    const Tavrin::PetCatalog catalog = Tavrin::PetCatalog::Load();
    auto* manager = Object::Create("Managers")->AddComponent<Tavrin::PetManager>();
    catalog.Configure(*manager);
    int channels = 0;
    for (int i = 0; i < 8; ++i) {
        Tavrin::Pet* pet = manager->InstantiatePet(i % manager->Count());
        pet->SetState(Tavrin::Pet::PetState::Show);
        if (i % 2 == 0) {
            pet->Rewarded();
        } else {
            pet->Standby();
        }
        channels += pet->GetAnimator()->BoundChannels();
    }
    host.Step(30);  // past the cross-fades into the looping states
    AnimationSystem& system = host.GetEngine().System<AnimationSystem>();
    const float dt = 1.f / 60.f;
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) system.Step(dt, dt);
    const uint64_t allocations = Bench::AllocCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["animators"] = static_cast<double>(system.Count());
    state.counters["channels"] = channels;
    Debug::SetStderrEnabled(true);
}

}  // namespace

BENCHMARK(BM_Anim_8Pets)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
