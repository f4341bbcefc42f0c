// One headless frame of a busy scene: the cost of the engine's own frame walk.
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "platform/core/Behaviour.h"
#include "platform/core/HeadlessHost.h"

namespace {

// Steps a headless host with 1000 objects and reports the time and heap allocations per frame.
// Each object's component advances a number in its update and writes it to its transform in the
// late update, so both passes have work everywhere. A hundred of them also run a routine that
// alternates between waiting for a frame and for a time. Counting starts after the warm-up frames.
class Spinner : public Platform::Behaviour {
public:
    float angle = 0.f;
    void OnUpdate() override { angle += 1.f; }
    void OnLateUpdate() override {
        GetTransform().SetLocalPosition({angle, 0.f, 0.f});
    }
};

Platform::Routine Ticker(int& ticks) {
    for (;;) {
        co_await Platform::NextFrame();
        ++ticks;
        co_await Platform::WaitSeconds(0.05f);
    }
}

void BM_Frame_1000Objects(benchmark::State& state) {
    Platform::HeadlessHost host;
    int ticks = 0;
    std::vector<Spinner*> spinners;
    for (int i = 0; i < 1000; ++i) {
        auto* s = Platform::Object::Create("spinner")->AddComponent<Spinner>();
        spinners.push_back(s);
    }
    // The routines hold a reference to ticks, so it must stay alive while the host steps.
    for (int i = 0; i < 100; ++i) spinners[static_cast<size_t>(i)]->StartRoutine(Ticker(ticks));
    host.Step(10);  // warm: starts done, lists at their size
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) host.Step(1);
    const uint64_t allocations = Bench::AllocCount() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_Frame_1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
