// The on-screen UI on a frame of a running round. BM_UI_Hud40: a HUD of 40 widgets (12 labels
// whose numbers change every frame, panels, icons, buttons, a gauge) laid out, its text rebuilt
// and its quads planned, as the UI pass does each frame without a GPU; the draw calls it needs
// are a counter. BM_UI_Dispatch: the pointer hit test over 200 rectangles.
#include <benchmark/benchmark.h>

#include <charconv>

#include "bench/AllocCounter.h"
#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UISystem.h"

namespace {

using namespace Platform;

HeadlessConfig PhoneScreen() {
    HeadlessConfig c;
    c.screenWidth = 1080;
    c.screenHeight = 1920;
    return c;
}

void BM_UI_Hud40(benchmark::State& state) {
    Debug::SetStderrEnabled(false);
    HeadlessHost host(PhoneScreen());
    Object* canvas = UI::CreateCanvas();
    Transform* root = &canvas->GetTransform();
    std::vector<Label*> numbers;
    int widgets = 0;
    // Top strip: three counters on rounded chips with icons.
    for (int i = 0; i < 3; ++i) {
        Image* chip = UI::CreateImage(root, Color(0.f, 0.f, 0.f, 0.25f), Vector2(300.f, 110.f));
        chip->SetRounded(55.f);
        chip->Rect().Place(Vector2(0.2f + 0.3f * static_cast<float>(i), 1.f), Vector2(0.f, -90.f), Vector2(300.f, 110.f));
        Label* icon = UI::CreateLabel(&chip->GetTransform(), UI::Icons::TROPHY, 60.f, Vector2(90.f), FontStyle::Icon);
        icon->Rect().SetAnchoredPosition(Vector2(-100.f, 0.f));
        Label* value = UI::CreateLabel(&chip->GetTransform(), "0", 56.f, Vector2(190.f, 90.f));
        value->Rect().SetAnchoredPosition(Vector2(40.f, 0.f));
        value->SetShadow(true);
        numbers.push_back(value);
        widgets += 3;
    }
    // The score, big, and nine small counters in a grid.
    Label* score = UI::CreateLabel(root, "0", 200.f, Vector2(800.f, 260.f));
    score->Rect().SetAnchoredPosition(Vector2(0.f, 560.f));
    score->SetShadow(true);
    numbers.push_back(score);
    ++widgets;
    for (int i = 0; i < 8; ++i) {
        Label* small = UI::CreateLabel(root, "0", 40.f, Vector2(220.f, 60.f), FontStyle::Body);
        small->Rect().SetAnchoredPosition(Vector2(-330.f + 220.f * static_cast<float>(i % 4), 300.f - 80.f * static_cast<float>(i / 4)));
        numbers.push_back(small);
        ++widgets;
    }
    // A fever gauge (radial), a progress bar, decorations, and buttons with labels.
    Image* gauge = UI::CreateImage(root, Color(1.f, 0.6f, 0.2f, 1.f), Vector2(200.f));
    gauge->SetSprite(SpriteAtlas::Shared().Ring());
    gauge->SetType(ImageType::Filled);
    gauge->Rect().SetAnchoredPosition(Vector2(380.f, 560.f));
    Slider* bar = UI::CreateSlider(root, Vector2(700.f, 40.f));
    bar->SetInteractable(false);
    bar->Rect().SetAnchoredPosition(Vector2(0.f, 140.f));
    widgets += 2 + 4;  // the slider is four images
    while (widgets < 34) {
        Image* dot = UI::CreateImage(root, Color(1.f, 1.f, 1.f, 0.6f), Vector2(30.f));
        dot->SetSprite(SpriteAtlas::Shared().Circle());
        dot->Rect().SetAnchoredPosition(Vector2(-450.f + 40.f * static_cast<float>(widgets), -200.f));
        ++widgets;
    }
    for (int i = 0; i < 3; ++i) {
        Button* b = UI::CreateButton(root, i == 0 ? "Pause" : (i == 1 ? "Shop" : "Share"), Vector2(280.f, 130.f));
        b->Rect().SetAnchoredPosition(Vector2(-320.f + 320.f * static_cast<float>(i), -760.f));
        widgets += 2;
    }
    host.Step(3);
    UISystem& ui = host.GetEngine().System<UISystem>();
    char text[16];
    int frame = 0;
    auto step = [&] {
        ++frame;
        for (size_t i = 0; i < numbers.size(); ++i) {
            const auto [end, ec] = std::to_chars(text, text + sizeof text, (frame * 7 + static_cast<int>(i) * 131) % 100000);
            numbers[i]->SetText(std::string_view(text, static_cast<size_t>(end - text)));
        }
        gauge->SetFillAmount(static_cast<float>(frame % 100) / 100.f);
        bar->SetValue(static_cast<float>(frame % 50) / 50.f, false);
        ui.Refresh();
        benchmark::DoNotOptimize(ui.PlanFrame());
    };
    for (int i = 0; i < 2000; ++i) step();  // every digit at every size in the atlas
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) step();
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(Bench::AllocCount() - before) / static_cast<double>(state.iterations()));
    state.counters["draw_calls"] = ui.LastStats().drawCalls;
    state.counters["widgets"] = widgets;
    state.counters["quads"] = ui.LastStats().quads;
    Debug::SetStderrEnabled(true);
}
BENCHMARK(BM_UI_Hud40);

void BM_UI_Dispatch(benchmark::State& state) {
    Debug::SetStderrEnabled(false);
    HeadlessHost host(PhoneScreen());
    Object* canvas = UI::CreateCanvas();
    for (int i = 0; i < 200; ++i) {
        Image* image = UI::CreateImage(&canvas->GetTransform(), Color(1.f), Vector2(90.f, 60.f));
        image->Rect().SetAnchoredPosition(Vector2(-480.f + 96.f * static_cast<float>(i % 10), -900.f + 90.f * static_cast<float>(i / 10)));
    }
    host.Step(2);
    UISystem& ui = host.GetEngine().System<UISystem>();
    ui.Refresh();
    std::vector<RaycastHit> hits;
    hits.reserve(16);
    float x = 0.f;
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) {
        hits.clear();
        x = x > 1000.f ? 0.f : x + 37.f;
        ui.Raycast(Vector2(x, 960.f), hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(Bench::AllocCount() - before) / static_cast<double>(state.iterations()));
    Debug::SetStderrEnabled(true);
}
BENCHMARK(BM_UI_Dispatch);

}  // namespace
