// The one-time cost of generating every block skin's tile at start-up (the goal: at most 50 ms
// for all of them), on one thread and on the threads start-up uses; and each tile alone.
#include <benchmark/benchmark.h>

#include "game/progression/SkinTextures.h"
#include "platform/render/Texture.h"

namespace {

void BM_Skins_GenerateAll(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto all = Tavrin::SkinTextures::GenerateAll(threads);
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["skins"] = static_cast<double>(Tavrin::SkinTextures::Count());
}
BENCHMARK(BM_Skins_GenerateAll)->Arg(1)->Arg(Tavrin::SkinTextures::DefaultThreads())->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Skins_GenerateOne(benchmark::State& state) {
    const int id = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto texture = Tavrin::SkinTextures::Generate(id);
        benchmark::DoNotOptimize(texture.get());
    }
    state.SetLabel(Tavrin::SkinTextures::Names()[id]);
}
BENCHMARK(BM_Skins_GenerateOne)->DenseRange(0, Tavrin::SkinTextures::Count() - 1)->Unit(benchmark::kMillisecond);

}  // namespace
