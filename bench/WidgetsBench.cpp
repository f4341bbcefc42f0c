// A HUD frame with twenty acquisition icons in flight and a points label counting: the whole
// engine frame (routines, tweens, layout and the UI's quad plan), warm pools, no heap traffic.
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "framework/core/ObjectPoolManager.h"
#include "framework/core/Scene.h"
#include "framework/ui/AcquireDisplayer.h"
#include "framework/ui/ProgressivePoint.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UISystem.h"

namespace {

using namespace Platform;

constexpr int FLIGHTS = 20;

void BM_UI_Acquire20(benchmark::State& state) {
    HeadlessHost host;
    // Measured as a drawn frame, whose UI pass plans every quad.
    host.GetEngine().System<UISystem>().KeepStatistics();
    Orvix::Scene::InitializeSingleton();
    Object* canvas = UI::CreateCanvas("Canvas");
    Orvix::UI::AcquireDisplayer::RegisterRoundIcon("Bench/Coin", Color(1.f, 0.78f, 0.2f, 1.f));
    RectTransform* layer = UI::CreateRect(&canvas->GetTransform(), "Acquire", Vector2(0.f), true);
    auto* displayer = layer->GetObject().AddComponent<Orvix::UI::AcquireDisplayer>();
    displayer->m_items.push_back({"gamepoints", Templates::Find("Bench/Coin"), nullptr});
    Label* label = UI::CreateLabel(&canvas->GetTransform(), "0", 64.f, Vector2(400.f, 100.f));
    auto* points = label->GetObject().AddComponent<Orvix::UI::Helper::ProgressivePoint>();
    Orvix::Scene::InitializeSingleton();
    displayer->SetCollectPosition(Vector3(900.f, 1800.f, 0.f));

    int next = 0;
    const auto keepFlying = [&] {
        while (displayer->IconsInFlight() < FLIGHTS) {
            const float x = static_cast<float>(100 + (next * 37) % 500);
            displayer->Activate("gamepoints", Vector3(x, 400.f + static_cast<float>(next % 7) * 30.f, 0.f), 0.f, false);
            ++next;
        }
        // Up and down between two five-digit values, so the label's text keeps one length.
        if (!points->IsProgressing()) points->SetValue(points->CurrentValue() < 50000 ? 98765 : 12345, 1.f);
    };
    // Warm: every pool (icons, routine frames, tween slots, glyphs of the digits) has served a
    // full round of flights.
    for (int frame = 0; frame < 240; ++frame) {
        keepFlying();
        host.Step(1);
    }
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) {
        keepFlying();
        host.Step(1);
    }
    const uint64_t allocations = Bench::AllocCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["in_flight"] = static_cast<double>(displayer->IconsInFlight());
    state.counters["quads"] = static_cast<double>(host.GetEngine().System<UISystem>().LastStats().quads);
}
BENCHMARK(BM_UI_Acquire20)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
