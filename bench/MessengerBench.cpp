// One broadcast of a parameterless game event to ten listeners: the cost of announcing a change
// of game points, skin or pet. A broadcast takes its snapshot on a reused stack, so it does not
// allocate once warm.
#include <benchmark/benchmark.h>

#include <array>

#include "bench/AllocCounter.h"
#include "framework/core/EventMessenger.h"

namespace {

struct Counter {
    int heard = 0;
    void OnHear() { ++heard; }
};

void BM_Messenger_Broadcast(benchmark::State& state) {
    std::array<Counter, 10> listeners{};
    for (Counter& c : listeners) Tavrin::EventMessenger::AddListener(Tavrin::Message::UpdateGamePoints, MessengerAction::Bind<&Counter::OnHear>(&c));
    Tavrin::EventMessenger::Broadcast(Tavrin::Message::UpdateGamePoints);  // warm the snapshot stack
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) Tavrin::EventMessenger::Broadcast(Tavrin::Message::UpdateGamePoints);
    const uint64_t allocations = Bench::AllocCount() - before;
    state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(listeners[9].heard);
    for (Counter& c : listeners) Tavrin::EventMessenger::RemoveListener(Tavrin::Message::UpdateGamePoints, MessengerAction::Bind<&Counter::OnHear>(&c));
}
BENCHMARK(BM_Messenger_Broadcast)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
