// Advancing a thousand running tweens of mixed kinds by one frame: the tween step's share of a
// busy frame, and proof that a warm pool advances without touching the heap.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocCounter.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace {

using namespace Platform;

// Each index starts one of eight kinds of tween, so a thousand objects give 125 of each. All of
// them loop without end, which keeps the load level however long the measurement runs. The
// benchmark steps the host a few times to get them going, then calls the tween manager's Advance
// directly, so the rest of a frame is not timed.
void StartMixedTween(int i, Transform& t, std::vector<float>& values) {
    // Runs from 0 to 1.6 in steps of 0.1; i = 20 gives 0.3. As 17 and 8 share no factor, every
    // kind meets every distance.
    const float f = static_cast<float>(i % 17) * 0.1f;
    switch (i % 8) {
        case 0: Tween::LocalMove(t, Vector3(f, 1.f, -f), 1.f).SetLoops(-1, LoopType::Yoyo); break;
        case 1: Tween::Scale(t, 1.f + f, 0.7f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo); break;
        case 2:
            Tween::LocalRotate(t, Vector3(0.f, 360.f, 0.f), 5.f, RotateMode::FastBeyond360)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Incremental);
            break;
        case 3: Tween::LocalJump(t, Vector3(f, 0.f, 0.f), 1.f, 2, 0.8f).SetLoops(-1, LoopType::Yoyo); break;
        case 4: Tween::PunchScale(t, Vector3(0.f, 0.1f, 0.f), 0.3f, 10, 1.f).SetLoops(-1); break;
        case 5: Tween::ShakePosition(t, 0.35f, 0.1f, 10, 90.f, true).SetLoops(-1); break;
        case 6: {
            // This address is the tween's id and the place it reads and writes. The vector must
            // therefore hold more than i values and must not be resized while the tween runs.
            float* v = &values[static_cast<size_t>(i)];
            Tween::To<float>(TweenTarget::Id(v), [v] { return *v; }, [v](float x) { *v = x; }, 1.f, 0.5f)
                .SetRealTime()
                .SetLoops(-1, LoopType::Yoyo);
            break;
        }
        default:
            // Takes the remainder 7. The loop is set on the sequence, so move and scale repeat
            // together every 0.6 s.
            Tween::Sequence()
                .Append(Tween::LocalMoveY(t, 1.f, 0.3f))
                .Append(Tween::ScaleX(t, 2.f, 0.3f).SetEase(Ease::InQuad))
                .SetLoops(-1, LoopType::Restart);
            break;
    }
}

void BM_Tween_1000Active(benchmark::State& state) {
    HeadlessHost host;
    std::vector<float> values(1000, 0.f);
    for (int i = 0; i < 1000; ++i) StartMixedTween(i, Object::Create("tweened")->GetTransform(), values);
    TweenManager& tweens = Tween::Manager();
    host.Step(5);  // warm: every tween has read its start and sequences have begun
    // Read once, as the host is not stepped again and its frame number stays put during the loop.
    const uint64_t frame = host.GetEngine().FrameCount();
    const float dt = 1.f / 60.f;
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) tweens.Advance(dt, dt, frame);
    const uint64_t allocations = Bench::AllocCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["active"] = static_cast<double>(tweens.ActiveCount());
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_Tween_1000Active)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
