// Spawning and returning one pooled object: the cost the round pays for every block, piece and
// effect once the caches are warm. Must stay allocation-free.
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "framework/core/ObjectPoolManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Templates.h"

namespace {

class Spin : public Platform::Behaviour {
public:
    void OnUpdate() override { GetTransform().SetLocalEulerAngles({0.f, 1.f, 0.f}); }
};

void BM_Pool_SpawnReturn(benchmark::State& state) {
    Platform::Debug::SetStderrEnabled(false);
    Platform::HeadlessHost host;
    Platform::Templates::Register("Bench/Block", [](Platform::Object& root) {
        root.AddComponent<Spin>();
        Platform::Object::Create("Face", &root.GetTransform());
    });
    const Platform::Template* recipe = Platform::Templates::Find("Bench/Block");
    // Warm: the cache, its one copy, the handed-out set and the lists at their working size.
    Orvix::ObjectPoolManager::DestroyWithPool(Orvix::ObjectPoolManager::InstantiateWithPool(recipe));
    host.Step(2);
    const Platform::Vector3 position(1.f, 2.f, 3.f);
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) {
        Platform::Object* o = Orvix::ObjectPoolManager::InstantiateWithPool(recipe, position);
        benchmark::DoNotOptimize(o);
        Orvix::ObjectPoolManager::DestroyWithPool(o);
    }
    const uint64_t allocations = Bench::AllocCount() - before;
    state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    Platform::Debug::SetStderrEnabled(true);
}
BENCHMARK(BM_Pool_SpawnReturn)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
